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
// A token of body is placed in file at line bodyLine + token.line, column
// (token.line == 0 ? bodyColumn : 0) + token.column, offset bodyStart +
// token.start.
struct QcMacro
{
    QByteArray name;
    QString file; // empty for one the project file defines without a place,
                  // for FTEQCC's builtins (__LINE__, __FILE__, ...) and for
                  // one "#append" joined
    int line = 0;
    int column = 0; // of the name
    bool functionLike = false;
    bool variadic = false;           // "(a, ...)": __VA_ARGS__ stands for the rest
    QList<QByteArray> parameters;    // the named ones; "..." is variadic, not a name here
    QByteArray text;                 // the replacement as written, from its first token to its
                                     // last: a "\" line splice or a comment inside stays
    std::vector<QcToken> body;       // its tokens (none with LineStart); positions count in text
    int bodyLine = 0;                // where text starts in file, to place its tokens
    int bodyColumn = 0;
    int bodyStart = 0;
};

// Defined macros by name. Values are shared and never changed, so a copy of
// the table is cheap: the model keeps one for the start of every source.
using QcMacroTable = QHash<QByteArray, std::shared_ptr<const QcMacro>>;

// One source after preprocessing: the tokens the parser reads, with where
// each came from, and what the directives said. Self-contained: it keeps
// alive every text its tokens point into (texts, and the macros of its
// expansions).
struct QcPreprocessed
{
    // A use of a macro. The call site is in files[file] (or inside the
    // expansion parent, when a macro's text used another macro). A use in an
    // argument that was written at the call has the parent of the name it
    // was written as (-1 in the source): it stands where it was written.
    // Uses in "#if" lines are listed too, though no token comes of them.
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
    // "$frame a b c": a frame macro, numbered from 0 in each source, on
    // through its includes; "$framevalue N" sets the next number, "$flush"
    // and "$frame_reset" set it to 0, "$framerestore a" to a's. A name given
    // twice is listed twice.
    struct Frame
    {
        QByteArray name;
        int file = 0;
        int line = 0;
        int column = 0;
        int value = 0;
    };
    // A "#" line, or a "$" line of the model tools. name and text by kind:
    //   Define, Undef   the macro; text: what follows it ("(a) a + 1")
    //   Include         the file as written, quotes left out; text: the rest, quotes and all
    //   Pragma          its first word ("once", "target"); text: the rest
    //   Message, Warning, Error   empty; text: the message
    //   Conditional     "if", "ifdef", "ifndef", "elif", "elifdef",
    //                   "elifndef", "else" or "endif"; text: the condition
    //   Dollar          the word without "$" ("frame", "cd"); text: the rest
    //   Other           the word ("line", "eof", "includelist"); text: the rest
    // Lines of an untaken branch are not read, so not listed, but the
    // "#elif", "#else" and "#endif" that end one are.
    struct Directive
    {
        enum Kind : quint8 { Define, Undef, Include, Pragma, Message, Warning, Error, Conditional, Dollar, Other };
        Kind kind = Other;
        int file = 0;
        int line = 0;      // the line of its "#"
        int lastLine = 0;  // the line of its last token (continuations)
        QByteArray name;
        QByteArray text;   // as written up to the last token, comments left out at the end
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

    // files[0] is the source; then the files it included and the files of
    // the macros whose tokens it has, in the order met; each once.
    QStringList files;
    std::vector<QcSourceToken> tokens;  // ends with one End token
    std::vector<Expansion> expansions;
    std::vector<InactiveLines> inactive;
    std::vector<Frame> frames;
    std::vector<Directive> directives;
    std::vector<std::shared_ptr<const QcMacro>> definitions; // "#define"s read here, in order
    std::vector<Diagnostic> diagnostics; // "#error", an unclosed "#if", a stray "#endif", a missing include
    std::vector<QByteArray> texts;       // keeps the bytes the tokens point into

    // The use in the source that an expansion, however nested, stems from.
    const Expansion &outermost(int expansion) const
    {
        const Expansion *at = &expansions[size_t(expansion)];
        while (at->parent >= 0)
            at = &expansions[size_t(at->parent)];
        return *at;
    }
};

// Runs the QuakeC preprocessor of the current compilers over one source at a
// time. Macros carry on from one source to the next, in the project's order,
// as a compile reads them.
//
// As FTEQCC reads it: a line whose first token is "#" followed by a name (or
// by nothing) is a directive; "#12;" opening a line is a builtin's number, for
// the parser. Beyond C's directives: "#append" (adds to a macro), "#eof"
// (ends the file), "#includelist" ... "#endlist" (a file name per line),
// "#pragma once" (an included file is read once per source), __FILE__,
// __LINE__, __LINESTR__, __DATE__ and __TIME__; other words ("#copyright",
// "#datafile", ...) are listed, not acted on. A "$" line is one whose first
// token is a "$" command of the model tools ("$frame", "$cd", "$flush", ...);
// "$name" opening a line with no such command is a frame for the parser.
//
// It never fails and its work is bounded on any input: past 1,000,000 tokens
// or 64 MB of text made by macros in one source they stop expanding, past 256
// nested expansions the deeper ones are not expanded, and a source reads at
// most 64 nested and 4,096 included files; each with a Diagnostic.
class QcPreprocessor
{
public:
    // Reads an included file; nothing when it cannot be read.
    using IncludeReader = std::function<std::optional<QByteArray>(const QString &absolutePath)>;

    QcPreprocessor();

    void setIncludeReader(IncludeReader reader) { m_readInclude = std::move(reader); }
    // A "#define NAME value" of the project file, before any source. name may
    // be "NAME(a, b)"; one that is no name is left out. With a file, the
    // value's tokens are placed on that line of it, columns counted from the
    // value's start; without, at each call site.
    void define(const QByteArray &name, const QByteArray &value = QByteArray(), const QString &file = QString(),
                int line = 0);
    void undefine(const QByteArray &name);

    const QcMacroTable &macros() const { return m_macros; }
    void setMacros(QcMacroTable macros) { m_macros = std::move(macros); }

    // Preprocesses text, the source file names (absolute). Includes are read
    // relative to the including file's folder.
    QcPreprocessed run(const QString &file, const QByteArray &text);

    // Every token of text, no directive acted on: for a reader of one file
    // alone. The "#" and "$" lines are left out and listed in directives (with
    // the definitions and frames they give); nothing is expanded, every branch
    // is kept, no diagnostics.
    static QcPreprocessed tokensOnly(const QString &file, const QByteArray &text);

private:
    QcMacroTable m_macros;
    IncludeReader m_readInclude;
    // Tokens each source had last time: a source read again (after an edit)
    // gets its room at once, not step by step through its includes.
    QHash<QString, qsizetype> m_tokenCounts;
};
