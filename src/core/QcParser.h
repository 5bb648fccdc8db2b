// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcSyntax.h"
#include "core/QcToken.h"

#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <span>
#include <vector>

// Parses preprocessed QuakeC tokens, of the 1996 dialect and the current
// one, to a syntax tree. It recovers from errors: a broken declaration or
// statement becomes an Error node, reading picks up at the next one, and one
// slip gives one error, not a cascade.
class QcParser
{
public:
    // tokens ends with an End token.
    static QcSyntaxTree parse(std::span<const QcSourceToken> tokens);

private:
    // Where a declaration stands: it decides what a name may start and where
    // reading picks up after a slip.
    enum class Scope : quint8 { File, Members, Block };
    enum class NameRule : quint8 { Required, Optional, None };

    // The end of a node's child list, so appending does not walk it.
    struct Children
    {
        int parent = -1;
        int last = -1;
    };

    struct Declarator
    {
        int name = -1;
        int scope = -1; // "X" of "X::name"
        int type = -1;
        bool cStyle = false;
    };

    explicit QcParser(std::span<const QcSourceToken> tokens);

    // Declarations
    void parseFile();
    void parseTopLevel(Children &file);
    bool beginsStrayStatement(int index) const;
    void parseStrayStatements(Children &file);
    void parseDeclaration(Scope scope, Children &list);
    void parseDeclarators(Scope scope, Children &list, int first, quint32 flags, int base);
    void parseTypedef(Scope scope, Children &list, int first);
    quint32 parseModifiers();
    bool parseFunctionRest(int function, bool cStyle);
    bool parseFunctionBody(int function, bool cStyle);
    void parseFrameState(Children &children);
    int parseBuiltin();
    void parseInitialiser(int variable);
    int parseAggregate();
    bool membersFollow() const;
    void parseMembers(int aggregate);
    int parseEnum();
    void parseEnumMembers(int enumNode);

    // Types
    int parseType();
    int parseTypeName();
    void parseParameters(int functionType, Children &children);
    int parseParameter();
    bool endsOpenList() const;
    Declarator parseDeclarator(int base, NameRule rule);
    int wrapType(QcNode::Kind kind, int inner, int first);
    int useType(int type);
    int cloneTree(int node);
    void own(int type, int owner);
    void makeFieldReturn(int fieldType);
    bool isFunctionType(int type) const;
    bool isDefinition(int node) const;

    // Statements
    int parseBlock();
    void parseStatements(int block);
    bool bodyFollows(bool cStyle) const;
    bool bodyLacksBrace(int index, bool afterEquals) const;
    int parseBraceLessBody();
    void parseStatement(Children &list);
    void parseSubStatement(Children &children);
    int parseIf();
    int parseWhile();
    int parseDoWhile();
    int parseFor();
    void parseForInit(Children &children);
    void skipForHeader();
    int parseSwitch();
    int parseCase();
    int parseJump(QcNode::Kind kind);
    int parseReturn();
    int parseExpressionStatement();
    void parseCondition(Children &children);
    void endStatement(int node);

    // Expressions
    int parseExpression();
    int parseAssignment();
    int parseConditional();
    int parseBinary(int minLevel);
    int parseUnary();
    int parseCast();
    int parseSizeof();
    int parsePostfix();
    int parseCall(int callee, int first);
    int parseMember(int object, int first);
    int parsePrimary();
    int parseInitList();
    int parseVectorExpression();
    int missing(const char *what);
    int operatorNode(QcNode::Kind kind, int op, int left, int right, int first);
    int gap(QcNode::Kind kind);

    // Recovery
    int skipToStatementEnd(Scope scope);
    void skipPastStatement(Scope scope);
    int skipNested(bool braces);
    void skipInList(const char *close, bool stopAtComma);
    void skipOne(Children &list);
    int abandon(int first, Scope scope, int orphan);
    int expectSemicolon(Scope scope, int since);
    bool expectClose(const char *close);
    bool resumesAt(int index, Scope scope) const;
    bool beginsDeclaration(int index) const;
    bool beginsTopLevel(int index) const;
    bool looksLikeFunctionDefinition(int index) const;
    int nextTopLevel(int index);
    void matchBraces();
    bool bodyLeftOpen(int index) const;
    int nextColumnZeroDeclaration(int index) const;
    int skipParentheses(int index, int limit) const;
    bool looksLikeCast() const;
    bool startsType(int index) const;
    bool startsOperand(int index) const;
    bool startsStatement(int index) const;
    bool isKnownType(int index) const;
    bool canBeName(int index) const;
    bool canBeDeclaratorName(int index) const;

    // Nodes and tokens
    int add(QcNode::Kind kind, int first);
    QcNode &node(int index) { return m_tree.nodes[size_t(index)]; }
    const QcNode &node(int index) const { return m_tree.nodes[size_t(index)]; }
    void close(int index) { node(index).lastToken = m_at - 1; }
    void append(Children &list, int child);
    void appendLast(int parent, int child);
    int errorNode(int first, int last);
    const QcSourceToken &token(int index) const { return index < m_barrier ? m_tokens[size_t(index)] : m_endToken; }
    const QcSourceToken &current() const { return token(m_at); }
    quint8 word(int index) const { return index < m_barrier ? m_words[size_t(index)] : 0; }
    bool isPunct(int index, QByteArrayView op) const { return token(index).isPunct(op); }
    bool at(QByteArrayView op) const { return current().isPunct(op); }
    bool accept(QByteArrayView op);
    bool atEnd() const { return m_at >= m_barrier; }
    void error(int index, const QString &message);
    void expected(const QString &what);
    QString describe(int index) const;

    std::span<const QcSourceToken> m_tokens;
    QcSourceToken m_endToken;
    int m_end = 0;
    int m_at = 0;
    int m_depth = 0;
    int m_lastError = -1;
    int m_copiedNodes = 0; // type nodes copied for declarators that share a type
    int m_previousTopLevel = 0; // where the top-level declaration before the current one began
    int m_quiet = 0; // above 0, errors are consequences of one already given
    int m_barrier = 0; // reading stops here: m_end, or the next function while a body is read
    int m_thenBrace = -1; // the "{" of the then-branch being read, which an "else" may close
    bool m_blockClosed = false; // whether the block read last ended with its "}"
    int m_topLevelFrom = -1; // the last answer of nextTopLevel, and where it was asked from
    int m_nextTopLevel = -1;
    std::vector<bool> m_braceClosed; // by token: a "{" that has its "}"

    std::vector<quint8> m_words;
    QSet<QByteArrayView> m_typeNames;
    QcSyntaxTree m_tree;
};
