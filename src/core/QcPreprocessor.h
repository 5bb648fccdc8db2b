// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcToken.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A macro as "#define" (in a source or in the project file) made it.
struct QcMacro
{
    QByteArray name;
    QString file; // empty for one the project file defines without a place
    int line = 0;
    int column = 0; // of the name
    bool functionLike = false;
    bool variadic = false;           // "(a, ...)": __VA_ARGS__ stands for the rest
    QList<QByteArray> parameters;
    QByteArray text;                 // the replacement, continuation lines joined, as written
    std::vector<QcToken> body;       // its tokens; positions count in text
    int bodyLine = 0;                // where text starts in file, to place its tokens
    int bodyColumn = 0;
    int bodyStart = 0;
};

// Defined macros by name. Values are shared and never changed, so a copy of
// the table is cheap: the model keeps one for the start of every source.
using QcMacroTable = QHash<QByteArray, std::shared_ptr<const QcMacro>>;

// One source after preprocessing: the tokens the parser reads, with where
// each came from, and what the directives said. Self-contained: it keeps
// alive every text its tokens point into.
struct QcPreprocessed
{
    // A use of a macro. The call site is in files[file] (or inside the
    // expansion parent, when a macro's text used another macro).
    struct Expansion
    {
        std::shared_ptr<const QcMacro> macro;
        int file = 0;
        int start = 0;
        int length = 0; // the name, or the name up to the closing ")"
        int line = 0;
        int column = 0;
        int parent = -1;
    };
    // Lines no compile reads: "#if 0" … "#endif", the untaken branches.
    struct InactiveLines
    {
        int file = 0;
        int firstLine = 0; // the line after the directive that opened it
        int lastLine = 0;  // the line before the directive that closed it
    };
    // "$frame a b c": a frame macro, numbered from 0 in each source.
    struct Frame
    {
        QByteArray name;
        int file = 0;
        int line = 0;
        int column = 0;
        int value = 0;
    };
    struct Directive
    {
        enum Kind : quint8 { Define, Undef, Include, Pragma, Message, Warning, Error, Conditional, Dollar, Other };
        Kind kind = Other;
        int file = 0;
        int line = 0;      // the line of its "#"
        int lastLine = 0;  // the last line it spans (continuations)
        QByteArray name;   // the macro, the pragma's first word, the $ word
        QByteArray text;   // the rest of the line, as written
    };
    struct Diagnostic
    {
        int file = 0;
        int line = 0;
        int column = 0;
        int length = 1;
        bool error = true;
        QString message;
    };

    QStringList files;                  // files[0] is the source; included ones follow
    std::vector<QcSourceToken> tokens;  // ends with one End token
    std::vector<Expansion> expansions;
    std::vector<InactiveLines> inactive;
    std::vector<Frame> frames;
    std::vector<Directive> directives;
    std::vector<std::shared_ptr<const QcMacro>> definitions; // "#define"s read here, in order
    std::vector<Diagnostic> diagnostics; // "#error", an unclosed "#if", a stray "#endif", a missing include
    std::vector<QByteArray> texts;       // keeps the bytes the tokens point into
};

// Runs the QuakeC preprocessor of the current compilers over one source at a
// time. Macros carry on from one source to the next, in the project's order,
// as a compile reads them.
class QcPreprocessor
{
public:
    // Reads an included file; nothing when it cannot be read.
    using IncludeReader = std::function<std::optional<QByteArray>(const QString &absolutePath)>;

    QcPreprocessor();

    void setIncludeReader(IncludeReader reader) { m_readInclude = std::move(reader); }
    // A "#define NAME value" of the project file, before any source.
    void define(const QByteArray &name, const QByteArray &value = QByteArray(), const QString &file = QString(),
                int line = 0);
    void undefine(const QByteArray &name);

    const QcMacroTable &macros() const { return m_macros; }
    void setMacros(QcMacroTable macros) { m_macros = std::move(macros); }

    // Preprocesses text, the source file names (absolute). Includes are read
    // relative to the including file's folder.
    QcPreprocessed run(const QString &file, const QByteArray &text);

    // Every token of text, no directive acted on: for a reader of one file alone.
    static QcPreprocessed tokensOnly(const QString &file, const QByteArray &text);

private:
    QcMacroTable m_macros;
    IncludeReader m_readInclude;
};
