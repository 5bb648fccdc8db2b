// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcPreprocessor.h"

#include "core/QcLexer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

using Tok = QcSourceToken;
using Out = QcPreprocessed;

// A name that must not expand again: it named a macro whose expansion was
// being read when it was met (C's "painted blue" token). Never leaves here.
constexpr quint8 NoExpand = 0x80;
constexpr quint8 PublicFlags = QcToken::LineStart | QcToken::SpaceBefore | QcToken::Unclosed | QcToken::IntegerForm;

// Bounds on hostile input.
constexpr int MaxIncludeDepth = 64;
constexpr int MaxIncludes = 4096;
constexpr qint64 MaxIncludedBytes = qint64(256) << 20;
constexpr int MaxNesting = 256;
constexpr qint64 MaxExpandedTokens = 1'000'000; // made by expansions in one source
constexpr qint64 MaxMadeBytes = qint64(64) << 20;  // of "#x", "a##b" texts in one source
constexpr qsizetype MaxPastedBytes = 4096;
constexpr qsizetype MaxStringBytes = qsizetype(1) << 20;
constexpr int MaxExpressionDepth = 256;
constexpr size_t MaxPooledVectors = 64;

// A large token list is written once, front to back: where the kernel
// gives huge pages on request, it takes one fault per 2 MB instead of one per
// 4 KB page (on a virtual machine a fault can cost 50 us: 0.6 s for the
// 48 MB of a 200,000-line source).
template<typename T>
void reserveLarge(std::vector<T> &v, size_t count)
{
    v.reserve(count);
#ifdef Q_OS_LINUX
    constexpr size_t HugePage = size_t(2) << 20;
    const size_t bytes = v.capacity() * sizeof(T);
    if (bytes < 4 * HugePage)
        return;
    const auto page = uintptr_t(4096);
    const auto begin = (reinterpret_cast<uintptr_t>(v.data()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(v.data()) + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

QByteArray key(QByteArrayView text)
{
    return QByteArray::fromRawData(text.data(), text.size());
}

bool isPunct(const Tok &t, char c)
{
    return t.kind == QcToken::Punct && t.text.size() == 1 && t.text[0] == c;
}

bool isPunct(const QcToken &t, QByteArrayView source, char c)
{
    return t.kind == QcToken::Punct && t.length == 1 && source[t.start] == c;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

Tok fromLexed(const QcToken &t, QByteArrayView source, int file)
{
    Tok s;
    s.text = source.sliced(t.start, t.length);
    s.file = file;
    s.start = t.start;
    s.line = t.line;
    s.column = t.column;
    s.kind = t.kind;
    s.flags = t.flags;
    return s;
}

// The words after "#" that make a line a directive.
enum class Word {
    Other, Define, Append, Undef, If, Ifdef, Ifndef, Elif, Elifdef, Elifndef, Else, Endif, Include, Pragma,
    Error, Warning, Message, Eof, IncludeList, EndList
};

Word wordOf(QByteArrayView w)
{
    static const struct {
        const char *text;
        Word word;
    } words[] = {
        {"define", Word::Define},   {"append", Word::Append},     {"undef", Word::Undef},
        {"if", Word::If},           {"ifdef", Word::Ifdef},       {"ifndef", Word::Ifndef},
        {"elif", Word::Elif},       {"elifdef", Word::Elifdef},   {"elifndef", Word::Elifndef},
        {"else", Word::Else},       {"endif", Word::Endif},       {"include", Word::Include},
        {"pragma", Word::Pragma},   {"error", Word::Error},       {"warning", Word::Warning},
        {"message", Word::Message}, {"eof", Word::Eof},           {"includelist", Word::IncludeList},
        {"endlist", Word::EndList},
    };
    for (const auto &entry : words) {
        if (w == QByteArrayView(entry.text))
            return entry.word;
    }
    return Word::Other;
}

bool opensConditional(Word w)
{
    return w == Word::If || w == Word::Ifdef || w == Word::Ifndef;
}

bool isElif(Word w)
{
    return w == Word::Elif || w == Word::Elifdef || w == Word::Elifndef;
}

// The "$" commands of the model and sprite tools that qcc and FTEQCC read.
enum class Dollar { NotACommand, Frame, FrameValue, Reset, FrameRestore, Ignored };

Dollar dollarOf(QByteArrayView word)
{
    if (word == "frame" || word == "framesave" || word == "framelist")
        return Dollar::Frame;
    if (word == "framevalue")
        return Dollar::FrameValue;
    if (word == "flush" || word == "frame_reset")
        return Dollar::Reset;
    if (word == "framerestore")
        return Dollar::FrameRestore;
    static const char *ignored[] = {"cd", "origin", "base", "flags", "scale", "skin", "modelname",
                                    "spritename", "type", "load", "eyeposition", "beamlength", "sync"};
    for (const char *w : ignored) {
        if (word == QByteArrayView(w))
            return Dollar::Ignored;
    }
    return Dollar::NotACommand;
}

// The builtin macros of FTEQCC that read the place they are used at.
enum class Builtin { None, File, Line, LineString, Date, Time };

Builtin builtinOf(QByteArrayView name)
{
    if (name.size() < 8 || name[0] != '_' || name[1] != '_')
        return Builtin::None;
    if (name == "__FILE__")
        return Builtin::File;
    if (name == "__LINE__")
        return Builtin::Line;
    if (name == "__LINESTR__")
        return Builtin::LineString;
    if (name == "__DATE__")
        return Builtin::Date;
    if (name == "__TIME__")
        return Builtin::Time;
    return Builtin::None;
}

const std::shared_ptr<const QcMacro> &builtinMacro(Builtin which)
{
    static const auto make = [](const char *name) {
        auto macro = std::make_shared<QcMacro>();
        macro->name = name;
        return std::shared_ptr<const QcMacro>(std::move(macro));
    };
    static const std::shared_ptr<const QcMacro> macros[] = {
        nullptr, make("__FILE__"), make("__LINE__"), make("__LINESTR__"), make("__DATE__"), make("__TIME__"),
    };
    return macros[int(which)];
}

// A leading integer, as atoi reads it.
int leadingInt(QByteArrayView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 value = 0;
    for (; i < text.size() && QcLexer::isDigit(text[i]); ++i)
        value = std::min<qint64>(value * 10 + (text[i] - '0'), std::numeric_limits<int>::max());
    return int(negative ? -value : value);
}

struct Params
{
    QList<QByteArray> names;
    bool variadic = false;
};

// The parameter list of a function-like macro, from just past its "(".
// Sets *end past the ")"; an error when it is malformed.
QString readParams(const QcToken *p, const QcToken *end, QByteArrayView source, Params &params,
                   const QcToken **after)
{
    bool wantName = true;
    for (; p < end; ++p) {
        const QByteArrayView text = p->text(source);
        if (wantName) {
            if (p->kind == QcToken::Punct && text == ")" && params.names.isEmpty() && !params.variadic) {
                *after = p + 1;
                return {};
            }
            if (p->kind == QcToken::Punct && text == "...") {
                params.variadic = true;
                wantName = false;
                continue;
            }
            if (p->kind != QcToken::Name || text == "__VA_ARGS__")
                return QStringLiteral("a parameter name is missing");
            if (params.names.contains(text))
                return QStringLiteral("the parameter %1 is named twice").arg(QString::fromLatin1(text));
            params.names.append(text.toByteArray());
            wantName = false;
            continue;
        }
        if (p->kind == QcToken::Punct && text == ")") {
            *after = p + 1;
            return {};
        }
        if (p->kind == QcToken::Punct && text == "," && !params.variadic) {
            wantName = true;
            continue;
        }
        return params.variadic ? QStringLiteral("\"...\" must be the last parameter")
                               : QStringLiteral("a \",\" or \")\" is missing in the parameters");
    }
    return QStringLiteral("the parameters have no closing \")\"");
}

// A macro from a "#define" line's tokens after "define". Null, with the
// reason in *error, when the line defines nothing.
std::shared_ptr<QcMacro> parseDefine(const QcToken *p, const QcToken *end, QByteArrayView source,
                                     const QString &file, QString *error)
{
    if (p == end || p->kind != QcToken::Name) {
        *error = QStringLiteral("#define needs a macro name");
        return nullptr;
    }
    auto macro = std::make_shared<QcMacro>();
    macro->name = p->text(source).toByteArray();
    macro->file = file;
    macro->line = p->line;
    macro->column = p->column;
    ++p;
    if (p < end && isPunct(*p, source, '(') && !(p->flags & QcToken::SpaceBefore)) {
        Params params;
        const QcToken *after = nullptr;
        const QString problem = readParams(p + 1, end, source, params, &after);
        if (!problem.isEmpty()) {
            *error = QStringLiteral("#define %1: %2").arg(QString::fromLatin1(macro->name), problem);
            return nullptr;
        }
        macro->functionLike = true;
        macro->variadic = params.variadic;
        macro->parameters = std::move(params.names);
        p = after;
    }
    if (p == end) {
        const QcToken &last = *(p - 1);
        macro->bodyLine = last.line;
        macro->bodyColumn = last.column + last.length;
        macro->bodyStart = last.start + last.length;
        return macro;
    }
    const QcToken &first = *p;
    const QcToken &last = *(end - 1);
    macro->bodyLine = first.line;
    macro->bodyColumn = first.column;
    macro->bodyStart = first.start;
    macro->text = source.sliced(first.start, last.start + last.length - first.start).toByteArray();
    macro->body.reserve(size_t(end - p));
    for (; p < end; ++p) {
        QcToken t = *p;
        t.start -= first.start;
        if (t.line == first.line)
            t.column -= first.column;
        t.line -= first.line;
        t.flags &= ~QcToken::LineStart;
        if (t.kind == QcToken::Directive)
            t.kind = QcToken::FrameMacro;
        macro->body.push_back(t);
    }
    return macro;
}

bool sameDefinition(const QcMacro &a, const QcMacro &b)
{
    if (a.functionLike != b.functionLike || a.variadic != b.variadic || a.parameters != b.parameters
        || a.body.size() != b.body.size())
        return false;
    for (size_t i = 0; i < a.body.size(); ++i) {
        const QcToken &x = a.body[i];
        const QcToken &y = b.body[i];
        if (QByteArrayView(a.text).sliced(x.start, x.length) != QByteArrayView(b.text).sliced(y.start, y.length))
            return false;
        if (i > 0 && (x.flags & QcToken::SpaceBefore) != (y.flags & QcToken::SpaceBefore))
            return false;
    }
    return true;
}

// The names of a "$frame" line: a run of tokens with nothing between them
// is one name ("1stand"), as the compilers read names up to a blank.
template<typename Visit>
void frameNames(const QcToken *p, const QcToken *end, QByteArrayView source, Visit visit)
{
    const auto separates = [&](const QcToken &t) {
        if (t.kind != QcToken::Punct)
            return false;
        const QByteArrayView text = t.text(source);
        return text == "," || text == ";" || text == "&" || text == "|" || text == "(" || text == ")"
            || text == "]" || text == "&&" || text == "||";
    };
    while (p < end) {
        if (separates(*p)) {
            ++p;
            continue;
        }
        const QcToken *first = p++;
        while (p < end && !(p->flags & QcToken::SpaceBefore) && !separates(*p))
            ++p;
        const QcToken &last = *(p - 1);
        visit(*first, source.sliced(first->start, last.start + last.length - first->start));
    }
}

// Reads a "#if" expression, C's integer arithmetic on 64 bits.
class Expression
{
public:
    using Defined = std::function<bool(QByteArrayView)>;

    Expression(const std::vector<Tok> &tokens, const Defined &defined)
        : m_tokens(tokens)
        , m_defined(defined)
    {
    }

    // The value; sets error when the expression is malformed.
    qint64 evaluate(QString *error)
    {
        const qint64 value = conditional();
        if (m_error.isEmpty() && m_at < m_tokens.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(m_tokens[m_at].text)));
        *error = m_error;
        return m_error.isEmpty() ? value : 0;
    }

private:
    const Tok *peek() const { return m_at < m_tokens.size() ? &m_tokens[m_at] : nullptr; }
    bool isOp(const char *op) const
    {
        const Tok *t = peek();
        return t && t->kind == QcToken::Punct && t->text == QByteArrayView(op);
    }
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        m_at = m_tokens.size();
    }
    bool deeper()
    {
        if (++m_depth > MaxExpressionDepth) {
            fail(QStringLiteral("the expression nests too deep"));
            return false;
        }
        return true;
    }

    qint64 conditional()
    {
        if (!deeper())
            return 0;
        const qint64 condition = binary(1);
        if (isOp("?")) {
            ++m_at;
            if (!condition)
                ++m_unevaluated;
            const qint64 yes = conditional();
            if (!condition)
                --m_unevaluated;
            if (!isOp(":")) {
                fail(QStringLiteral("a \":\" is missing"));
                --m_depth;
                return 0;
            }
            ++m_at;
            if (condition)
                ++m_unevaluated;
            const qint64 no = conditional();
            if (condition)
                --m_unevaluated;
            --m_depth;
            return condition ? yes : no;
        }
        --m_depth;
        return condition;
    }

    static int precedence(const Tok &t)
    {
        if (t.kind != QcToken::Punct)
            return 0;
        const QByteArrayView op = t.text;
        if (op == "||")
            return 1;
        if (op == "&&")
            return 2;
        if (op == "|")
            return 3;
        if (op == "^")
            return 4;
        if (op == "&")
            return 5;
        if (op == "==" || op == "!=")
            return 6;
        if (op == "<" || op == ">" || op == "<=" || op == ">=")
            return 7;
        if (op == "<<" || op == ">>")
            return 8;
        if (op == "+" || op == "-")
            return 9;
        if (op == "*" || op == "/" || op == "%")
            return 10;
        return 0;
    }

    qint64 binary(int minimum)
    {
        qint64 left = unary();
        for (;;) {
            const Tok *t = peek();
            const int level = t ? precedence(*t) : 0;
            if (level < minimum || level == 0)
                return left;
            const QByteArrayView op = t->text;
            ++m_at;
            const bool shortCircuit = (op == "&&" && !left) || (op == "||" && left);
            if (shortCircuit)
                ++m_unevaluated;
            const qint64 right = binary(level + 1);
            if (shortCircuit)
                --m_unevaluated;
            left = apply(op, left, right);
        }
    }

    qint64 apply(QByteArrayView op, qint64 a, qint64 b)
    {
        const auto ua = quint64(a);
        const auto ub = quint64(b);
        if (op == "||")
            return a || b;
        if (op == "&&")
            return a && b;
        if (op == "|")
            return qint64(ua | ub);
        if (op == "^")
            return qint64(ua ^ ub);
        if (op == "&")
            return qint64(ua & ub);
        if (op == "==")
            return a == b;
        if (op == "!=")
            return a != b;
        if (op == "<")
            return a < b;
        if (op == ">")
            return a > b;
        if (op == "<=")
            return a <= b;
        if (op == ">=")
            return a >= b;
        if (op == "<<")
            return b < 0 || b > 63 ? 0 : qint64(ua << b);
        if (op == ">>")
            return b < 0 || b > 63 ? (a < 0 ? -1 : 0) : (a >> b);
        if (op == "+")
            return qint64(ua + ub);
        if (op == "-")
            return qint64(ua - ub);
        if (op == "*")
            return qint64(ua * ub);
        if (b == 0) {
            if (!m_unevaluated)
                fail(QStringLiteral("division by zero"));
            return 0;
        }
        if (a == std::numeric_limits<qint64>::min() && b == -1)
            return op == "/" ? a : 0;
        return op == "/" ? a / b : a % b;
    }

    qint64 unary()
    {
        if (!deeper())
            return 0;
        qint64 value = 0;
        const Tok *t = peek();
        if (!t) {
            fail(QStringLiteral("a value is missing"));
        } else if (t->kind == QcToken::Punct && (t->text == "+" || t->text == "-" || t->text == "!"
                                                 || t->text == "~")) {
            ++m_at;
            const qint64 operand = unary();
            const char op = t->text[0];
            value = op == '+' ? operand
                : op == '-'   ? qint64(0 - quint64(operand))
                : op == '!'   ? !operand
                              : ~operand;
        } else if (isPunct(*t, '(')) {
            ++m_at;
            value = conditional();
            if (isOp(")"))
                ++m_at;
            else
                fail(QStringLiteral("a \")\" is missing"));
        } else {
            value = primary();
        }
        --m_depth;
        return value;
    }

    qint64 primary()
    {
        const Tok &t = m_tokens[m_at++];
        switch (t.kind) {
        case QcToken::Number:
            return number(t.text);
        case QcToken::Char:
            return character(t.text);
        case QcToken::Name:
            if (t.text == "defined") {
                // Left by a macro's text: read it here.
                const bool parenthesised = isOp("(");
                if (parenthesised)
                    ++m_at;
                const Tok *name = peek();
                if (!name || name->kind != QcToken::Name) {
                    fail(QStringLiteral("\"defined\" needs a macro name"));
                    return 0;
                }
                ++m_at;
                if (parenthesised) {
                    if (!isOp(")")) {
                        fail(QStringLiteral("a \")\" is missing after \"defined\""));
                        return 0;
                    }
                    ++m_at;
                }
                return m_defined(name->text) ? 1 : 0;
            }
            return 0; // a name no macro stands for
        default:
            fail(QStringLiteral("unexpected \"%1\"").arg(QString::fromLatin1(t.text)));
            return 0;
        }
    }

    static qint64 number(QByteArrayView text)
    {
        quint64 value = 0;
        if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            for (qsizetype i = 2; i < text.size(); ++i) {
                const char c = text[i];
                int digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else
                    break;
                value = value * 16 + quint64(digit);
            }
            return qint64(value);
        }
        const bool real = text.contains('.') || text.contains('e') || text.contains('E');
        if (real) {
            bool ok = false;
            QByteArray digits = text.toByteArray();
            while (!digits.isEmpty() && !QcLexer::isDigit(digits.back()) && digits.back() != '.')
                digits.chop(1);
            const double d = digits.toDouble(&ok);
            if (!ok || d != d)
                return 0;
            if (d >= 9.2e18)
                return std::numeric_limits<qint64>::max();
            if (d <= -9.2e18)
                return std::numeric_limits<qint64>::min();
            return qint64(d);
        }
        const int base = text.size() > 1 && text[0] == '0' ? 8 : 10;
        for (const char c : text) {
            if (c < '0' || c >= '0' + base)
                break;
            value = value * quint64(base) + quint64(c - '0');
        }
        return qint64(value);
    }

    static qint64 character(QByteArrayView text)
    {
        if (text.size() < 2)
            return 0;
        const auto c = static_cast<unsigned char>(text[1]);
        if (c != '\\' || text.size() < 3)
            return c;
        switch (text[2]) {
        case 'n': return '\n';
        case 'r': return '\r';
        case 't': return '\t';
        case '0': return 0;
        case 'a': return '\a';
        case 'v': return '\v';
        case 'f': return '\f';
        default: return static_cast<unsigned char>(text[2]);
        }
    }

    const std::vector<Tok> &m_tokens;
    const Defined &m_defined;
    size_t m_at = 0;
    int m_depth = 0;
    int m_unevaluated = 0;
    QString m_error;
};

class Expander;

// One source's preprocessing.
class Run
{
public:
    Run(QcMacroTable &macros, const QcPreprocessor::IncludeReader &reader, Out &out, bool passive)
        : m_macros(macros)
        , m_reader(reader)
        , m_out(out)
        , m_passive(passive)
    {
    }

    // tokensHint: how many tokens the source had last time, if known.
    void source(const QString &file, const QByteArray &text, qsizetype tokensHint = 0);

private:
    friend class Expander;

    // A file being read, lexed as it is read: no token list of its own.
    struct OpenFile
    {
        explicit OpenFile(QByteArrayView source)
            : text(source)
            , lexer(source)
        {
        }
        int index = 0; // in m_out.files
        QString path;
        QByteArrayView text;
        QcLexer lexer;
        QcToken ahead[2];
        int buffered = 0;
        size_t conditionBase = 0; // m_conditions.size() when it was opened
        bool includeList = false; // between "#includelist" and "#endlist"

        const QcToken &peek(int k)
        {
            while (buffered <= k)
                ahead[buffered++] = lexer.next();
            return ahead[k];
        }
        QcToken take()
        {
            const QcToken t = peek(0);
            ahead[0] = ahead[1];
            --buffered;
            return t;
        }
        bool atEnd() { return peek(0).kind == QcToken::End; }
        int lastLine() { return lexer.line(); } // once atEnd()
    };
    struct Condition
    {
        int file = 0;
        int line = 0;
        int column = 0;
        bool taken = false; // a branch was read
        bool sawElse = false;
    };
    // One preprocessor or "$" line of the top file: [begin, end) of its tokens.
    struct Line
    {
        Line() = default;
        Line(const Line &) = delete;
        Line(Line &&) = default; // the tokens stay where begin and end point

        std::vector<QcToken> tokens;
        const QcToken *begin = nullptr;
        const QcToken *end = nullptr;
        QByteArrayView source;
        int file = 0;

        int lastLine() const { return (end - 1)->line; }
        size_t size() const { return size_t(end - begin); }
        QByteArrayView textFrom(size_t k) const
        {
            if (k >= size())
                return {};
            const QcToken &last = *(end - 1);
            return trimmed(source.sliced(begin[k].start, last.start + last.length - begin[k].start));
        }
        QByteArrayView text(size_t k) const { return begin[k].text(source); }
    };

    // Files
    void openFile(const QString &path, const QByteArray &text);
    void closeFile();
    Tok fileNext(size_t floor);
    const Tok &filePeek(size_t floor);
    Tok fileRead(size_t floor);
    Tok endToken();
    size_t fileDepth() const { return m_files.size(); }
    static bool isDirectiveLine(OpenFile &f);

    // Directives
    Line takeLine();
    void directive();
    void record(Out::Directive::Kind kind, const Line &line, QByteArrayView name, size_t restFrom);
    void define(const Line &line, bool append);
    void conditional(Word word, const Line &line);
    void skipBranch(int fromLine);
    bool condition(Word word, const Line &line);
    void include(const Line &line);
    void includeFile(QByteArrayView name, const QcToken &at, int file);
    void includeListLine();
    bool dollarLine();
    void addInactive(int file, int first, int last);

    // Expansion
    bool isDefined(QByteArrayView name) const;
    int macroFile(const QcMacro &macro);
    bool disabled(const QcMacro *macro) const
    {
        return std::find(m_active.begin(), m_active.end(), macro) != m_active.end();
    }
    QByteArrayView keep(QByteArrayView text);
    std::vector<Tok> takeVector();
    void giveVector(std::vector<Tok> &&v);
    // Expands a list of tokens alone; in a condition "defined X" keeps X.
    void expandList(const Tok *begin, const Tok *end, std::vector<Tok> &out, bool condition = false);
    // Counts tokens an expansion makes; false, once told, past the bound.
    bool allow(size_t tokens, const Tok &at);
    void stop(const Tok &at);
    void tooDeep(const Tok &at);

    // Diagnostics
    void diagnose(int file, int line, int column, int length, const QString &message, bool error = true);
    void diagnose(const QcToken &at, int file, const QString &message, bool error = true)
    {
        diagnose(file, at.line, at.column, std::max(1, at.length), message, error);
    }
    void diagnoseAt(const Tok &at, const QString &message, bool error = true);

    QcMacroTable &m_macros;
    const QcPreprocessor::IncludeReader &m_reader;
    Out &m_out;
    const bool m_passive; // tokensOnly: record, act on nothing

    std::vector<OpenFile> m_files;
    std::vector<Condition> m_conditions;
    Tok m_peeked;
    bool m_hasPeeked = false;
    QSet<QString> m_once;
    int m_includes = 0;
    qint64 m_includedBytes = 0;
    int m_frameValue = 0;

    // Macros whose expansion is being read, innermost last: expansions end
    // in the order they began, the ones of an argument before their call's.
    std::vector<const QcMacro *> m_active;
    QHash<const QcMacro *, int> m_macroFiles;
    std::vector<std::vector<Tok>> m_pool;
    int m_nesting = 0;
    qint64 m_expanded = 0;
    qint64 m_made = 0;
    bool m_stopped = false;
    bool m_toldNesting = false;
    bool m_toldIncludes = false;

    QByteArray m_chunk; // made texts ("#x", "a##b", __LINE__); full ones move to m_out.texts
    qsizetype m_chunkUsed = 0;
    QByteArray m_scratch;
};

// Reads tokens from the files or from a list, expanding macros.
class Expander
{
public:
    // list null: the files, not past the end of the file at depth floor.
    Expander(Run &run, const Tok *begin, const Tok *end)
        : m_run(run)
        , m_begin(begin)
        , m_end(end)
    {
    }
    ~Expander()
    {
        while (!m_contexts.empty())
            popContext();
    }

    // The next token, expansions read through; false at the end.
    bool next(Tok &t, size_t floor = 1);
    // Expands the macro t names, if it does: its tokens are then next.
    bool expand(Tok &t);

private:
    struct Context
    {
        std::vector<Tok> tokens;
        size_t pos = 0;
        const QcMacro *macro = nullptr;
    };

    bool fromFiles() const { return m_begin == nullptr; }
    bool peekOpenParen();
    void pushContext(std::vector<Tok> &&tokens, const QcMacro *macro);
    void popContext();
    int newExpansion(const std::shared_ptr<const QcMacro> &macro, const Tok &name, const Tok *close);
    bool collectArguments(const QcMacro &macro, std::vector<Tok> &all, std::vector<std::pair<int, int>> &ranges,
                          Tok &close);
    void substitute(const QcMacro &macro, int expansion, const Tok &name, const std::vector<Tok> &all,
                    const std::vector<std::pair<int, int>> &ranges, std::vector<Tok> &out);
    Tok bodyToken(const QcMacro &macro, const QcToken &token, int expansion, const Tok &name);
    Tok madeToken(QByteArrayView text, QcToken::Kind kind, int expansion, const Tok &name);
    Tok stringify(const Tok *begin, const Tok *end, int expansion, const Tok &name);
    bool paste(Tok &left, const Tok &right, int expansion, const Tok &name);
    bool builtin(Tok &t, Builtin which);

    Run &m_run;
    const Tok *m_begin;
    const Tok *m_end;
    std::vector<Context> m_contexts;
};

// --- Files -----------------------------------------------------------------

void Run::openFile(const QString &path, const QByteArray &text)
{
    int index = -1;
    for (qsizetype i = 0; i < m_out.files.size(); ++i) {
        if (m_out.files[i] == path) {
            index = int(i);
            break;
        }
    }
    if (index < 0) {
        index = int(m_out.files.size());
        m_out.files.append(path);
    }
    m_out.texts.push_back(text);
    const QByteArrayView view(m_out.texts.back());
    OpenFile file(view);
    file.index = index;
    file.path = path;
    file.conditionBase = m_conditions.size();
    m_files.push_back(std::move(file));
    // Room for its tokens, about one in three bytes. A source that includes
    // files grows in large steps: each step copies the tokens so far to new
    // memory, and only what is written costs memory.
    const size_t wanted = m_out.tokens.size() + size_t(view.size() / 3) + 16;
    if (m_out.tokens.capacity() < wanted)
        reserveLarge(m_out.tokens, std::max(wanted, m_out.tokens.capacity() * 4));
}

void Run::closeFile()
{
    OpenFile &f = m_files.back();
    while (m_conditions.size() > f.conditionBase) {
        const Condition &c = m_conditions.back();
        diagnose(c.file, c.line, c.column, 1, QStringLiteral("#if has no #endif"));
        m_conditions.pop_back();
    }
    m_files.pop_back();
}

// "#" opening a line, and followed on it by a name or nothing: a line
// such as "#12;" is a builtin's number, as FTEQCC reads it.
bool Run::isDirectiveLine(OpenFile &f)
{
    const QcToken &hash = f.peek(0);
    if (hash.kind != QcToken::Hash || hash.length != 1 || !(hash.flags & QcToken::LineStart))
        return false;
    const QcToken &next = f.peek(1);
    return next.kind == QcToken::End || (next.flags & QcToken::LineStart) || next.kind == QcToken::Name;
}

Tok Run::endToken()
{
    OpenFile &f = m_files.back();
    Tok end = fromLexed(f.peek(0), f.text, f.index);
    end.kind = QcToken::End;
    end.text = {};
    return end;
}

const Tok &Run::filePeek(size_t floor)
{
    if (!m_hasPeeked) {
        m_peeked = fileRead(floor);
        m_hasPeeked = m_peeked.kind != QcToken::End;
    }
    return m_peeked;
}

Tok Run::fileNext(size_t floor)
{
    if (m_hasPeeked) {
        m_hasPeeked = false;
        return m_peeked;
    }
    return fileRead(floor);
}

Tok Run::fileRead(size_t floor)
{
    for (;;) {
        OpenFile &f = m_files.back();
        const QcToken &t = f.peek(0);
        if (t.kind == QcToken::End) {
            if (m_files.size() <= floor)
                return endToken();
            closeFile();
            continue;
        }
        if (t.flags & QcToken::LineStart) {
            if (f.includeList && !m_passive) {
                includeListLine();
                continue;
            }
            if (t.kind == QcToken::Hash && isDirectiveLine(f)) {
                directive();
                continue;
            }
            if (t.kind == QcToken::Directive && dollarLine())
                continue;
        }
        Tok s = fromLexed(f.take(), f.text, f.index);
        if (s.kind == QcToken::Directive)
            s.kind = QcToken::FrameMacro; // "$word" that is no command: a frame
        return s;
    }
}

// --- Directives ------------------------------------------------------------

Run::Line Run::takeLine()
{
    OpenFile &f = m_files.back();
    Line line;
    line.source = f.text;
    line.file = f.index;
    line.tokens.push_back(f.take());
    while (!f.atEnd() && !(f.peek(0).flags & QcToken::LineStart))
        line.tokens.push_back(f.take());
    line.begin = line.tokens.data();
    line.end = line.begin + line.tokens.size();
    return line;
}

void Run::record(Out::Directive::Kind kind, const Line &line, QByteArrayView name, size_t restFrom)
{
    Out::Directive d;
    d.kind = kind;
    d.file = line.file;
    d.line = line.begin->line;
    d.lastLine = line.lastLine();
    d.name = name.toByteArray();
    d.text = line.textFrom(restFrom).toByteArray();
    m_out.directives.push_back(std::move(d));
}

void Run::addInactive(int file, int first, int last)
{
    if (first <= last)
        m_out.inactive.push_back({file, first, last});
}

void Run::directive()
{
    const Line line = takeLine();
    if (line.size() < 2)
        return; // "#" alone: nothing
    const QByteArrayView wordText = line.text(1);
    const Word word = wordOf(wordText);
    using Kind = Out::Directive::Kind;
    switch (word) {
    case Word::Define:
    case Word::Append:
        define(line, word == Word::Append);
        return;
    case Word::Undef: {
        const QByteArrayView name = line.size() > 2 && line.begin[2].kind == QcToken::Name ? line.text(2)
                                                                                          : QByteArrayView();
        record(Kind::Undef, line, name, 3);
        if (m_passive)
            return;
        if (name.isEmpty())
            diagnose(line.begin[1], line.file, QStringLiteral("#undef needs a macro name"));
        else
            m_macros.remove(key(name));
        return;
    }
    case Word::If:
    case Word::Ifdef:
    case Word::Ifndef:
    case Word::Elif:
    case Word::Elifdef:
    case Word::Elifndef:
    case Word::Else:
    case Word::Endif:
        conditional(word, line);
        return;
    case Word::Include:
        include(line);
        return;
    case Word::Pragma: {
        // "#pragma name rest" or "#pragma name(rest)"
        const QByteArrayView rest = line.textFrom(2);
        qsizetype cut = 0;
        while (cut < rest.size() && !isBlank(rest[cut]) && rest[cut] != '(')
            ++cut;
        Out::Directive d;
        d.kind = Kind::Pragma;
        d.file = line.file;
        d.line = line.begin->line;
        d.lastLine = line.lastLine();
        d.name = rest.first(cut).toByteArray();
        d.text = trimmed(rest.sliced(cut)).toByteArray();
        const bool once = d.name.compare("once", Qt::CaseInsensitive) == 0;
        m_out.directives.push_back(std::move(d));
        if (once && !m_passive)
            m_once.insert(m_files.back().path);
        return;
    }
    case Word::Error:
    case Word::Warning:
    case Word::Message: {
        const Kind kind = word == Word::Error ? Kind::Error : word == Word::Warning ? Kind::Warning : Kind::Message;
        record(kind, line, {}, 2);
        if (!m_passive && word != Word::Message) {
            const QByteArrayView text = line.textFrom(2);
            QString message = QStringLiteral("#%1").arg(QString::fromLatin1(wordText));
            if (!text.isEmpty())
                message += QLatin1Char(' ') + QString::fromLatin1(text);
            const QcToken &last = *(line.end - 1);
            const int length = last.line == line.begin->line ? last.start + last.length - line.begin->start : 1;
            diagnose(line.file, line.begin->line, line.begin->column, length, message, word == Word::Error);
        }
        return;
    }
    case Word::Eof:
        record(Kind::Other, line, wordText, 2);
        if (!m_passive) {
            // The rest of the file is not read, its open "#if"s with it.
            OpenFile &f = m_files.back();
            while (!f.atEnd())
                f.take();
            addInactive(f.index, line.lastLine() + 1, f.lastLine());
            m_conditions.resize(f.conditionBase);
        }
        return;
    case Word::IncludeList:
        record(Kind::Other, line, wordText, 2);
        m_files.back().includeList = true;
        return;
    case Word::EndList:
    case Word::Other:
        record(Kind::Other, line, wordText, 2);
        return;
    }
}

void Run::define(const Line &line, bool append)
{
    const QString path = m_files.back().path;
    QString error;
    std::shared_ptr<QcMacro> macro = parseDefine(line.begin + 2, line.end, line.source, path, &error);
    const QByteArrayView name = line.size() > 2 && line.begin[2].kind == QcToken::Name ? line.text(2)
                                                                                      : QByteArrayView();
    record(Out::Directive::Define, line, name, 3);
    if (!macro) {
        if (!m_passive)
            diagnose(line.size() > 2 ? line.begin[2] : line.begin[1], line.file, error);
        return;
    }
    if (m_passive) {
        m_out.definitions.push_back(std::move(macro));
        return;
    }
    const auto old = m_macros.constFind(macro->name);
    if (old != m_macros.constEnd()) {
        const QcMacro &before = **old;
        if (append && before.functionLike == macro->functionLike && before.variadic == macro->variadic
            && before.parameters == macro->parameters) {
            // FTEQCC's "#append": the old text, then the new. The joined
            // text has no one place, so its tokens take their call site's.
            QByteArray text = before.text;
            if (!text.isEmpty() && !macro->text.isEmpty())
                text += ' ';
            text += macro->text;
            macro->text = text;
            macro->body = QcLexer::tokenize(macro->text).tokens;
            macro->body.pop_back();
            for (QcToken &t : macro->body) {
                t.flags &= ~QcToken::LineStart;
                if (t.kind == QcToken::Directive)
                    t.kind = QcToken::FrameMacro;
            }
            macro->file.clear();
            macro->bodyLine = macro->bodyColumn = macro->bodyStart = 0;
        } else if (!append && !sameDefinition(before, *macro)) {
            QString where;
            if (!before.file.isEmpty())
                where = QStringLiteral(" (it was defined at %1:%2)")
                            .arg(QDir::toNativeSeparators(before.file))
                            .arg(before.line + 1);
            diagnose(line.begin[2], line.file,
                     QStringLiteral("%1 is defined again, differently%2").arg(QString::fromLatin1(name), where),
                     false);
        }
    }
    std::shared_ptr<const QcMacro> shared = std::move(macro);
    m_macros.insert(shared->name, shared);
    m_out.definitions.push_back(std::move(shared));
}

void Run::conditional(Word word, const Line &line)
{
    record(Out::Directive::Conditional, line, line.text(1), 2);
    if (m_passive)
        return;
    if (opensConditional(word)) {
        Condition c;
        c.file = line.file;
        c.line = line.begin->line;
        c.column = line.begin->column;
        c.taken = condition(word, line);
        m_conditions.push_back(c);
        if (!c.taken)
            skipBranch(line.lastLine());
        return;
    }
    // "#elif", "#else", "#endif" after a branch that was read
    const QString directive = QStringLiteral("#") + QString::fromLatin1(line.text(1));
    if (m_conditions.size() <= m_files.back().conditionBase) {
        diagnose(*line.begin, line.file, QStringLiteral("%1 has no #if").arg(directive));
        return;
    }
    Condition &c = m_conditions.back();
    if (word == Word::Endif) {
        m_conditions.pop_back();
        return;
    }
    if (c.sawElse)
        diagnose(*line.begin, line.file, QStringLiteral("%1 after #else").arg(directive));
    if (word == Word::Else)
        c.sawElse = true;
    skipBranch(line.lastLine());
}

// Passes over the lines of an untaken branch, to the "#elif", "#else" or
// "#endif" of its "#if" that ends it.
void Run::skipBranch(int fromLine)
{
    OpenFile &f = m_files.back();
    int first = fromLine + 1;
    int depth = 0;
    // Only a line's first token is looked at: the rest of a line goes by.
    for (;;) {
        const QcToken &t = f.peek(0);
        if (t.kind == QcToken::End) {
            addInactive(f.index, first, f.lastLine());
            return; // closing the file reports the "#if"
        }
        if (!(t.flags & QcToken::LineStart) || !isDirectiveLine(f) || f.peek(1).kind != QcToken::Name
            || (f.peek(1).flags & QcToken::LineStart)) {
            f.take();
            continue;
        }
        const Word word = wordOf(f.peek(1).text(f.text));
        if (opensConditional(word)) {
            ++depth;
            f.take();
            continue;
        }
        if (word != Word::Endif && word != Word::Else && !isElif(word)) {
            f.take();
            continue;
        }
        if (depth > 0) {
            if (word == Word::Endif)
                --depth;
            f.take();
            continue;
        }
        addInactive(f.index, first, t.line - 1);
        const Line line = takeLine();
        record(Out::Directive::Conditional, line, line.text(1), 2);
        Condition &c = m_conditions.back();
        if (word == Word::Endif) {
            m_conditions.pop_back();
            return;
        }
        const QString directive = QStringLiteral("#") + QString::fromLatin1(line.text(1));
        if (c.sawElse)
            diagnose(*line.begin, line.file, QStringLiteral("%1 after #else").arg(directive));
        if (word == Word::Else) {
            c.sawElse = true;
            if (!c.taken) {
                c.taken = true;
                return;
            }
        } else if (!c.taken && condition(word, line)) {
            c.taken = true;
            return;
        }
        first = line.lastLine() + 1;
    }
}

bool Run::condition(Word word, const Line &line)
{
    if (word == Word::Ifdef || word == Word::Ifndef || word == Word::Elifdef || word == Word::Elifndef) {
        if (line.size() < 3 || line.begin[2].kind != QcToken::Name) {
            diagnose(line.begin[1], line.file,
                     QStringLiteral("#%1 needs a macro name").arg(QString::fromLatin1(line.text(1))));
            return false;
        }
        const bool defined = isDefined(line.text(2));
        return (word == Word::Ifdef || word == Word::Elifdef) ? defined : !defined;
    }
    if (line.size() < 3) {
        diagnose(line.begin[1], line.file,
                 QStringLiteral("#%1 needs an expression").arg(QString::fromLatin1(line.text(1))));
        return false;
    }
    // "defined X" and "defined(X)": X is not expanded, even when a macro
    // gave the "defined".
    std::vector<Tok> tokens;
    tokens.reserve(line.size());
    for (const QcToken *p = line.begin + 2; p < line.end; ++p)
        tokens.push_back(fromLexed(*p, line.source, line.file));
    std::vector<Tok> expanded;
    expandList(tokens.data(), tokens.data() + tokens.size(), expanded, true);
    const Expression::Defined defined = [this](QByteArrayView name) { return isDefined(name); };
    Expression expression(expanded, defined);
    QString error;
    const qint64 value = expression.evaluate(&error);
    if (!error.isEmpty()) {
        diagnose(line.begin[1], line.file, QStringLiteral("#%1: %2").arg(QString::fromLatin1(line.text(1)), error));
        return false;
    }
    return value != 0;
}

void Run::include(const Line &line)
{
    QByteArray name;
    bool named = false;
    if (line.size() > 2) {
        const QcToken &first = line.begin[2];
        const QByteArrayView text = line.text(2);
        if (first.kind == QcToken::String) {
            name = text.sliced(1, text.size() - ((first.flags & QcToken::Unclosed) ? 1 : 2)).toByteArray();
            named = true;
        } else if (isPunct(first, line.source, '<')) {
            for (const QcToken *p = line.begin + 3; p < line.end; ++p) {
                if (p->kind == QcToken::Punct && p->text(line.source).startsWith('>')) {
                    name = trimmed(line.source.sliced(first.start + 1, p->start - first.start - 1)).toByteArray();
                    named = true;
                    break;
                }
            }
        } else if (first.kind == QcToken::Name && !m_passive) {
            // "#include NAME": a macro that gives the string
            std::vector<Tok> tokens;
            for (const QcToken *p = line.begin + 2; p < line.end; ++p)
                tokens.push_back(fromLexed(*p, line.source, line.file));
            std::vector<Tok> expanded;
            expandList(tokens.data(), tokens.data() + tokens.size(), expanded);
            if (!expanded.empty() && expanded.front().kind == QcToken::String && expanded.front().text.size() >= 2) {
                const QByteArrayView text = expanded.front().text;
                name = text.sliced(1, text.size() - 2).toByteArray();
                named = true;
            }
        }
    }
    record(Out::Directive::Include, line, name, 2);
    if (m_passive)
        return;
    if (!named || trimmed(name).isEmpty()) {
        diagnose(line.begin[1], line.file, QStringLiteral("#include needs a file name in quotes"));
        return;
    }
    includeFile(name, line.begin[2], line.file); // named: there is a third token
}

// Reads the file name names and reads on in it; a problem is told at "at".
void Run::includeFile(QByteArrayView name, const QcToken &at, int file)
{
    const QString shown = QString::fromLatin1(name);
    if (int(m_files.size()) >= MaxIncludeDepth) {
        diagnose(at, file, QStringLiteral("%1 is not read: includes nest over %2 deep").arg(shown).arg(MaxIncludeDepth));
        return;
    }
    if (m_includes >= MaxIncludes || m_includedBytes > MaxIncludedBytes) {
        if (!m_toldIncludes)
            diagnose(at, file, QStringLiteral("%1 is not read: this source includes too much").arg(shown));
        m_toldIncludes = true;
        return;
    }
    QString relative = QFile::decodeName(name.toByteArray());
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString path = relative;
    if (!QDir::isAbsolutePath(relative)) {
        const QString &from = m_files.back().path;
        const qsizetype slash = from.lastIndexOf(QLatin1Char('/'));
        path = slash >= 0 ? from.left(slash + 1) + relative : relative;
    }
    path = QDir::cleanPath(path);
    for (const OpenFile &f : m_files) {
        if (f.path == path) {
            diagnose(at, file, QStringLiteral("%1 is not read again: it includes itself").arg(shown));
            return;
        }
    }
    if (m_once.contains(path))
        return;
    std::optional<QByteArray> text;
    if (m_reader)
        text = m_reader(path);
    if (!text) {
        diagnose(at, file, QStringLiteral("Cannot read %1 to include it").arg(QDir::toNativeSeparators(path)));
        return;
    }
    ++m_includes;
    m_includedBytes += text->size();
    openFile(path, *text);
}

// A line between "#includelist" and "#endlist": a file to include.
void Run::includeListLine()
{
    OpenFile &f = m_files.back();
    if (isDirectiveLine(f) && f.peek(1).kind == QcToken::Name && !(f.peek(1).flags & QcToken::LineStart)
        && wordOf(f.peek(1).text(f.text)) == Word::EndList) {
        f.includeList = false;
        const Line line = takeLine();
        record(Out::Directive::Other, line, line.text(1), 2);
        return;
    }
    const Line line = takeLine();
    const QByteArrayView rest = line.textFrom(0);
    qsizetype cut = 0;
    while (cut < rest.size() && !isBlank(rest[cut]))
        ++cut;
    Out::Directive d;
    d.kind = Out::Directive::Include;
    d.file = line.file;
    d.line = line.begin->line;
    d.lastLine = line.lastLine();
    d.name = rest.first(cut).toByteArray();
    m_out.directives.push_back(d);
    includeFile(d.name, line.begin[0], line.file);
}

// A "$" line opening with a command: consumed, its frames numbered.
bool Run::dollarLine()
{
    OpenFile &f = m_files.back();
    const QByteArrayView word = f.peek(0).text(f.text).sliced(1);
    const Dollar command = dollarOf(word);
    if (command == Dollar::NotACommand)
        return false;
    const Line line = takeLine();
    record(Out::Directive::Dollar, line, word, 1);
    switch (command) {
    case Dollar::Frame:
        frameNames(line.begin + 1, line.end, line.source, [&](const QcToken &at, QByteArrayView name) {
            m_out.frames.push_back({name.toByteArray(), line.file, at.line, at.column, m_frameValue});
            // "$framevalue 2147483647" and one more frame: the count stops, it does not wrap.
            if (m_frameValue < std::numeric_limits<int>::max())
                ++m_frameValue;
        });
        break;
    case Dollar::FrameValue:
        if (line.size() > 1)
            m_frameValue = leadingInt(line.textFrom(1));
        break;
    case Dollar::Reset:
        m_frameValue = 0;
        break;
    case Dollar::FrameRestore: {
        bool first = true;
        frameNames(line.begin + 1, line.end, line.source, [&](const QcToken &, QByteArrayView name) {
            for (auto it = m_out.frames.rbegin(); first && it != m_out.frames.rend(); ++it) {
                if (it->name == name) {
                    m_frameValue = it->value;
                    break;
                }
            }
            first = false;
        });
        break;
    }
    case Dollar::Ignored:
    case Dollar::NotACommand:
        break;
    }
    return true;
}

// --- Expansion -------------------------------------------------------------

bool Run::isDefined(QByteArrayView name) const
{
    return m_macros.contains(key(name)) || builtinOf(name) != Builtin::None;
}

int Run::macroFile(const QcMacro &macro)
{
    if (macro.file.isEmpty())
        return -1;
    const auto cached = m_macroFiles.constFind(&macro);
    if (cached != m_macroFiles.constEnd())
        return *cached;
    int index = int(m_out.files.indexOf(macro.file));
    if (index < 0) {
        index = int(m_out.files.size());
        m_out.files.append(macro.file);
    }
    m_macroFiles.insert(&macro, index);
    return index;
}

// Keeps a made text alive in m_out.texts; the view stays valid.
QByteArrayView Run::keep(QByteArrayView text)
{
    constexpr qsizetype ChunkSize = 16 * 1024;
    m_made += text.size();
    if (text.size() > ChunkSize / 4) {
        m_out.texts.push_back(text.toByteArray());
        return m_out.texts.back();
    }
    if (m_chunk.isEmpty() || m_chunkUsed + text.size() > m_chunk.size()) {
        if (!m_chunk.isEmpty()) {
            m_chunk.truncate(m_chunkUsed);
            m_out.texts.push_back(std::move(m_chunk));
        }
        m_chunk = QByteArray(ChunkSize, '\0');
        m_chunkUsed = 0;
    }
    char *at = m_chunk.data() + m_chunkUsed;
    if (!text.isEmpty())
        std::memcpy(at, text.data(), size_t(text.size()));
    m_chunkUsed += text.size();
    return QByteArrayView(at, text.size());
}

std::vector<Tok> Run::takeVector()
{
    if (m_pool.empty())
        return {};
    std::vector<Tok> v = std::move(m_pool.back());
    m_pool.pop_back();
    return v;
}

void Run::giveVector(std::vector<Tok> &&v)
{
    if (m_pool.size() < MaxPooledVectors && v.capacity() <= 65536) {
        v.clear();
        m_pool.push_back(std::move(v));
    }
}

void Run::expandList(const Tok *begin, const Tok *end, std::vector<Tok> &out, bool condition)
{
    if (m_nesting >= MaxNesting) {
        // Too deep to expand: the tokens as they are.
        if (begin != end)
            tooDeep(*begin);
        out.insert(out.end(), begin, end);
        return;
    }
    ++m_nesting;
    {
        Expander expander(*this, begin, end);
        Tok t;
        int afterDefined = 0; // 1: after "defined", 2: after "defined ("
        while (expander.next(t)) {
            if (condition) {
                if (afterDefined && t.kind == QcToken::Name) {
                    afterDefined = 0;
                    out.push_back(t);
                    continue;
                }
                if (afterDefined == 1 && isPunct(t, '(')) {
                    afterDefined = 2;
                    out.push_back(t);
                    continue;
                }
                afterDefined = t.kind == QcToken::Name && t.text == "defined" ? 1 : 0;
            }
            if (!expander.expand(t))
                out.push_back(t);
        }
    }
    --m_nesting;
}

bool Run::allow(size_t tokens, const Tok &at)
{
    if (m_stopped)
        return false;
    m_expanded += qint64(tokens);
    if (m_expanded <= MaxExpandedTokens)
        return true;
    stop(at);
    return false;
}

void Run::stop(const Tok &at)
{
    if (m_stopped)
        return;
    m_stopped = true;
    diagnoseAt(at, QStringLiteral("Macros stop expanding here: they made over %1 tokens or %2 MB of text")
                       .arg(MaxExpandedTokens)
                       .arg(MaxMadeBytes >> 20));
}

void Run::tooDeep(const Tok &at)
{
    if (m_toldNesting)
        return;
    m_toldNesting = true;
    diagnoseAt(at, QStringLiteral("Macros nest over %1 deep here: the deeper ones are not expanded").arg(MaxNesting));
}

void Run::diagnose(int file, int line, int column, int length, const QString &message, bool error)
{
    if (m_passive)
        return;
    Out::Diagnostic d;
    d.file = file;
    d.line = line;
    d.column = column;
    d.length = std::max(1, length);
    d.error = error;
    d.message = message;
    m_out.diagnostics.push_back(std::move(d));
}

// At the place the user wrote: a token a macro gave is reported at the
// outermost call site.
void Run::diagnoseAt(const Tok &at, const QString &message, bool error)
{
    int expansion = at.expansion;
    if (expansion < 0) {
        diagnose(at.file, at.line, at.column, int(at.text.size()), message, error);
        return;
    }
    while (m_out.expansions[size_t(expansion)].parent >= 0)
        expansion = m_out.expansions[size_t(expansion)].parent;
    const Out::Expansion &e = m_out.expansions[size_t(expansion)];
    diagnose(e.file, e.line, e.column, e.length, message, error);
}

bool Expander::next(Tok &t, size_t floor)
{
    while (!m_contexts.empty()) {
        Context &c = m_contexts.back();
        if (c.pos < c.tokens.size()) {
            t = c.tokens[c.pos++];
            return true;
        }
        popContext();
    }
    if (fromFiles()) {
        t = m_run.fileNext(floor);
        return t.kind != QcToken::End;
    }
    if (m_begin == m_end)
        return false;
    t = *m_begin++;
    return true;
}

bool Expander::peekOpenParen()
{
    for (auto it = m_contexts.rbegin(); it != m_contexts.rend(); ++it) {
        if (it->pos < it->tokens.size())
            return isPunct(it->tokens[it->pos], '(');
    }
    if (fromFiles())
        return isPunct(m_run.filePeek(m_run.fileDepth()), '(');
    return m_begin != m_end && isPunct(*m_begin, '(');
}

void Expander::pushContext(std::vector<Tok> &&tokens, const QcMacro *macro)
{
    ++m_run.m_nesting;
    if (macro)
        m_run.m_active.push_back(macro);
    m_contexts.push_back(Context{std::move(tokens), 0, macro});
}

void Expander::popContext()
{
    Context &c = m_contexts.back();
    if (c.macro) {
        // The last one, as expansions nest; searched all the same.
        auto &active = m_run.m_active;
        const auto last = std::find(active.rbegin(), active.rend(), c.macro);
        if (last != active.rend())
            active.erase(std::next(last).base());
    }
    --m_run.m_nesting;
    m_run.giveVector(std::move(c.tokens));
    m_contexts.pop_back();
}

int Expander::newExpansion(const std::shared_ptr<const QcMacro> &macro, const Tok &name, const Tok *close)
{
    Out::Expansion e;
    e.macro = macro;
    e.file = name.file;
    e.start = name.start;
    e.line = name.line;
    e.column = name.column;
    e.parent = name.expansion;
    e.length = int(name.text.size());
    if (close && close->file == name.file && close->expansion == name.expansion && close->start > name.start)
        e.length = close->start + int(close->text.size()) - name.start;
    m_run.m_out.expansions.push_back(std::move(e));
    return int(m_run.m_out.expansions.size() - 1);
}

bool Expander::expand(Tok &t)
{
    if (t.kind != QcToken::Name || (t.flags & NoExpand) || m_run.m_stopped)
        return false;
    const auto found = m_run.m_macros.constFind(key(t.text));
    if (found == m_run.m_macros.constEnd()) {
        const Builtin which = builtinOf(t.text);
        return which != Builtin::None && builtin(t, which);
    }
    const std::shared_ptr<const QcMacro> macro = *found; // kept: a directive met below may drop it
    if (m_run.disabled(macro.get())) {
        t.flags |= NoExpand;
        return false;
    }
    if (m_run.m_nesting >= MaxNesting) {
        m_run.tooDeep(t);
        t.flags |= NoExpand;
        return false;
    }
    std::vector<Tok> out = m_run.takeVector();
    if (!macro->functionLike) {
        const int expansion = newExpansion(macro, t, nullptr);
        static const std::vector<Tok> none;
        static const std::vector<std::pair<int, int>> noRanges;
        substitute(*macro, expansion, t, none, noRanges, out);
    } else {
        if (!peekOpenParen()) {
            m_run.giveVector(std::move(out));
            return false;
        }
        Tok open;
        next(open);
        std::vector<Tok> all;
        std::vector<std::pair<int, int>> ranges;
        Tok close;
        const bool closed = collectArguments(*macro, all, ranges, close);
        const size_t named = size_t(macro->parameters.size());
        const size_t wanted = named + (macro->variadic ? 1 : 0);
        const bool emptyCall = ranges.size() == 1 && ranges[0].first == ranges[0].second;
        const bool fits = ranges.size() == wanted || (wanted == 0 && emptyCall)
            || (macro->variadic && ranges.size() == named);
        if (!closed || !fits) {
            const QString name = QString::fromLatin1(t.text);
            if (!closed)
                m_run.diagnoseAt(t, QStringLiteral("%1( has no closing \")\"").arg(name));
            else
                m_run.diagnoseAt(t, QStringLiteral("%1 takes %2 argument(s), not %3")
                                        .arg(name)
                                        .arg(wanted)
                                        .arg(emptyCall ? 0 : ranges.size()));
            // Not expanded: the name, then what followed it, read again
            // (and counted: a run of unclosed calls reads them each time).
            out.push_back(open);
            out.insert(out.end(), all.begin(), all.end());
            if (closed)
                out.push_back(close);
            m_run.allow(out.size(), t);
            pushContext(std::move(out), nullptr);
            t.flags |= NoExpand;
            return false;
        }
        const int expansion = newExpansion(macro, t, &close);
        substitute(*macro, expansion, t, all, ranges, out);
    }
    if (!out.empty()) {
        constexpr quint8 placed = QcToken::LineStart | QcToken::SpaceBefore;
        out.front().flags = quint8((out.front().flags & ~placed) | (t.flags & placed));
    }
    pushContext(std::move(out), macro.get());
    return true;
}

bool Expander::collectArguments(const QcMacro &macro, std::vector<Tok> &all, std::vector<std::pair<int, int>> &ranges,
                                Tok &close)
{
    const size_t floor = m_run.fileDepth(); // not past the end of the file the "(" is in
    const size_t named = size_t(macro.parameters.size());
    int depth = 0;
    int begin = 0;
    Tok t;
    while (next(t, floor)) {
        if (t.kind == QcToken::Name && !(t.flags & NoExpand)) {
            const auto found = m_run.m_macros.constFind(key(t.text));
            if (found != m_run.m_macros.constEnd() && m_run.disabled(found->get()))
                t.flags |= NoExpand;
        }
        if (isPunct(t, '(')) {
            ++depth;
        } else if (isPunct(t, ')')) {
            if (depth == 0) {
                ranges.emplace_back(begin, int(all.size()));
                close = t;
                return true;
            }
            --depth;
        } else if (isPunct(t, ',') && depth == 0 && !(macro.variadic && ranges.size() == named)) {
            ranges.emplace_back(begin, int(all.size()));
            all.push_back(t);
            begin = int(all.size());
            continue;
        }
        all.push_back(t);
    }
    return false;
}

Tok Expander::bodyToken(const QcMacro &macro, const QcToken &token, int expansion, const Tok &name)
{
    Tok t;
    if (token.start >= 0 && token.length >= 0 && qsizetype(token.start) + token.length <= macro.text.size())
        t.text = QByteArrayView(macro.text).sliced(token.start, token.length);
    t.kind = token.kind == QcToken::Directive ? QcToken::FrameMacro : token.kind;
    t.flags = token.flags & (QcToken::SpaceBefore | QcToken::Unclosed | QcToken::IntegerForm);
    t.expansion = expansion;
    const int file = m_run.macroFile(macro);
    if (file < 0) {
        t.file = name.file;
        t.start = name.start;
        t.line = name.line;
        t.column = name.column;
    } else {
        t.file = file;
        t.start = macro.bodyStart + token.start;
        t.line = macro.bodyLine + token.line;
        t.column = token.line == 0 ? macro.bodyColumn + token.column : token.column;
    }
    return t;
}

Tok Expander::madeToken(QByteArrayView text, QcToken::Kind kind, int expansion, const Tok &name)
{
    Tok t;
    t.text = m_run.keep(text);
    t.kind = kind == QcToken::Directive ? QcToken::FrameMacro : kind;
    t.expansion = expansion;
    t.file = name.file;
    t.start = name.start;
    t.line = name.line;
    t.column = name.column;
    return t;
}

Tok Expander::stringify(const Tok *begin, const Tok *end, int expansion, const Tok &name)
{
    QByteArray &s = m_run.m_scratch;
    s.clear();
    s += '"';
    for (const Tok *p = begin; p < end; ++p) {
        if (p != begin && (p->flags & QcToken::SpaceBefore))
            s += ' ';
        if (p->kind == QcToken::String || p->kind == QcToken::Char || p->kind == QcToken::Vector) {
            for (const char c : p->text) {
                if (c == '"' || c == '\\')
                    s += '\\';
                s += c;
            }
        } else {
            s += p->text;
        }
    }
    s += '"';
    if (s.size() > MaxStringBytes || m_run.m_made + s.size() > MaxMadeBytes) {
        m_run.stop(name);
        s = "\"\"";
    }
    return madeToken(s, QcToken::String, expansion, name);
}

bool Expander::paste(Tok &left, const Tok &right, int expansion, const Tok &name)
{
    if (left.text.size() + right.text.size() > MaxPastedBytes || m_run.m_made > MaxMadeBytes) {
        m_run.diagnoseAt(name, QStringLiteral("## would make a token over %1 bytes").arg(MaxPastedBytes), false);
        return false;
    }
    QByteArray &s = m_run.m_scratch;
    s.clear();
    s += left.text;
    s += right.text;
    QcLexer lexer(s);
    const QcToken first = lexer.next();
    const QcToken second = lexer.next();
    if (first.kind == QcToken::End || first.start != 0 || first.length != s.size() || second.kind != QcToken::End) {
        m_run.diagnoseAt(name, QStringLiteral("\"%1\" and \"%2\" pasted by ## give no single token")
                                   .arg(QString::fromLatin1(left.text), QString::fromLatin1(right.text)),
                         false);
        return false;
    }
    const quint8 spaced = left.flags & QcToken::SpaceBefore;
    left = madeToken(s, first.kind, expansion, name);
    left.flags = quint8(spaced | (first.flags & (QcToken::Unclosed | QcToken::IntegerForm)));
    return true;
}

void Expander::substitute(const QcMacro &macro, int expansion, const Tok &name, const std::vector<Tok> &all,
                          const std::vector<std::pair<int, int>> &ranges, std::vector<Tok> &out)
{
    const QByteArrayView text(macro.text);
    const auto spelling = [&](const QcToken &t) {
        return qsizetype(t.start) + t.length <= text.size() ? text.sliced(t.start, t.length) : QByteArrayView();
    };
    const auto parameter = [&](const QcToken &t) -> int {
        if (!macro.functionLike || t.kind != QcToken::Name)
            return -1;
        const QByteArrayView word = spelling(t);
        for (qsizetype i = 0; i < macro.parameters.size(); ++i) {
            if (macro.parameters[i] == word)
                return int(i);
        }
        if (macro.variadic && word == "__VA_ARGS__")
            return int(macro.parameters.size());
        return -1;
    };
    const auto isPaste = [&](const QcToken &t) { return t.kind == QcToken::Hash && t.length == 2; };
    const auto argument = [&](int p) -> std::pair<const Tok *, const Tok *> {
        if (size_t(p) >= ranges.size())
            return {nullptr, nullptr};
        return {all.data() + ranges[size_t(p)].first, all.data() + ranges[size_t(p)].second};
    };
    // Each parameter's argument with its macros expanded, made when first needed.
    std::vector<std::vector<Tok>> expanded;
    std::vector<char> made;
    const auto expandedArgument = [&](int p) -> const std::vector<Tok> & {
        if (expanded.empty()) {
            expanded.resize(size_t(macro.parameters.size()) + 1);
            made.resize(expanded.size());
        }
        if (!made[size_t(p)]) {
            made[size_t(p)] = 1;
            const auto [b, e] = argument(p);
            if (b)
                m_run.expandList(b, e, expanded[size_t(p)]);
        }
        return expanded[size_t(p)];
    };
    const auto append = [&](const Tok *b, const Tok *e, quint8 spaced) {
        if (b == e || !m_run.allow(size_t(e - b), name))
            return;
        const size_t at = out.size();
        out.insert(out.end(), b, e);
        constexpr quint8 placed = QcToken::LineStart | QcToken::SpaceBefore;
        out[at].flags = quint8((out[at].flags & ~placed) | (spaced & QcToken::SpaceBefore));
    };

    const size_t n = macro.body.size();
    bool leftEmpty = false; // the last operand was an empty argument (C's placemarker)
    for (size_t i = 0; i < n; ++i) {
        const QcToken &bt = macro.body[i];
        // "#param": the argument as a string
        if (macro.functionLike && bt.kind == QcToken::Hash && bt.length == 1 && i + 1 < n) {
            const int p = parameter(macro.body[i + 1]);
            if (p >= 0) {
                const auto [b, e] = argument(p);
                if (!m_run.allow(1, name))
                    return;
                Tok s = stringify(b, e, expansion, name);
                s.flags = bt.flags & QcToken::SpaceBefore;
                out.push_back(s);
                leftEmpty = false;
                ++i;
                continue;
            }
        }
        // "left ## right": one token of the two
        if (isPaste(bt) && i > 0 && i + 1 < n) {
            const QcToken &rt = macro.body[++i];
            const int p = parameter(rt);
            Tok single;
            const Tok *rb = nullptr;
            const Tok *re = nullptr;
            if (p >= 0) {
                std::tie(rb, re) = argument(p);
            } else {
                single = bodyToken(macro, rt, expansion, name);
                rb = &single;
                re = rb + 1;
            }
            // ", ## __VA_ARGS__" with no variable arguments drops the comma.
            if (p == int(macro.parameters.size()) && macro.variadic && rb == re && !leftEmpty && !out.empty()
                && isPunct(out.back(), ',')) {
                out.pop_back();
                continue;
            }
            if (leftEmpty || out.empty()) {
                append(rb, re, bt.flags);
                leftEmpty = rb == re;
                continue;
            }
            if (rb != re) {
                if (paste(out.back(), *rb, expansion, name))
                    ++rb;
                if (rb != re)
                    append(rb, re, rb->flags);
            }
            leftEmpty = false;
            continue;
        }
        const int p = parameter(bt);
        if (p >= 0) {
            if (i + 1 < n && isPaste(macro.body[i + 1])) {
                const auto [b, e] = argument(p);
                append(b, e, bt.flags);
                leftEmpty = b == e;
            } else {
                const std::vector<Tok> &arg = expandedArgument(p);
                append(arg.data(), arg.data() + arg.size(), bt.flags);
                leftEmpty = arg.empty();
            }
            continue;
        }
        if (!m_run.allow(1, name))
            return;
        out.push_back(bodyToken(macro, bt, expansion, name));
        leftEmpty = false;
    }
}

bool Expander::builtin(Tok &t, Builtin which)
{
    // The outermost call site: where the user wrote it.
    int file = t.file;
    int line = t.line;
    for (int e = t.expansion; e >= 0; e = m_run.m_out.expansions[size_t(e)].parent) {
        file = m_run.m_out.expansions[size_t(e)].file;
        line = m_run.m_out.expansions[size_t(e)].line;
    }
    QByteArray text;
    QcToken::Kind kind = QcToken::String;
    switch (which) {
    case Builtin::File: {
        const QString path = m_run.m_out.files.value(file);
        text = '"' + QFile::encodeName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)) + '"';
        break;
    }
    case Builtin::Line:
        text = QByteArray::number(line + 1);
        kind = QcToken::Number;
        break;
    case Builtin::LineString:
        text = '"' + QByteArray::number(line + 1) + '"';
        break;
    case Builtin::Date:
        text = '"' + QLocale::c().toString(QDate::currentDate(), QStringLiteral("ddd dd MMM yyyy")).toLatin1() + '"';
        break;
    case Builtin::Time:
        text = '"' + QTime::currentTime().toString(QStringLiteral("HH:mm")).toLatin1() + '"';
        break;
    case Builtin::None:
        return false;
    }
    const int expansion = newExpansion(builtinMacro(which), t, nullptr);
    Tok made = madeToken(text, kind, expansion, t);
    made.flags = t.flags & (QcToken::LineStart | QcToken::SpaceBefore);
    if (kind == QcToken::Number)
        made.flags |= QcToken::IntegerForm;
    std::vector<Tok> out = m_run.takeVector();
    out.push_back(made);
    pushContext(std::move(out), builtinMacro(which).get());
    return true;
}

// --- The source ----------------------------------------------------------------

void Run::source(const QString &file, const QByteArray &text, qsizetype tokensHint)
{
    if (tokensHint > 0)
        reserveLarge(m_out.tokens, size_t(tokensHint) + size_t(tokensHint) / 8 + 16);
    openFile(file, text);
    {
        Expander expander(*this, nullptr, nullptr);
        Tok t;
        while (expander.next(t)) {
            if (!m_passive && expander.expand(t))
                continue;
            t.flags &= PublicFlags;
            m_out.tokens.push_back(t);
        }
    }
    Tok end = endToken();
    while (!m_files.empty())
        closeFile();
    m_out.tokens.push_back(end);
    if (!m_chunk.isEmpty()) {
        m_chunk.truncate(m_chunkUsed);
        m_out.texts.push_back(std::move(m_chunk));
    }
}

} // namespace

QcPreprocessor::QcPreprocessor() = default;

void QcPreprocessor::define(const QByteArray &name, const QByteArray &value, const QString &file, int line)
{
    // "NAME" or "NAME(a, b)", read as a "#define" line would be.
    const QByteArray head = name.trimmed();
    const QcLexer::Result lexed = QcLexer::tokenize(head);
    QString error;
    std::shared_ptr<QcMacro> macro = parseDefine(lexed.tokens.data(), lexed.tokens.data() + lexed.tokens.size() - 1,
                                                 head, file, &error);
    if (!macro || !macro->body.empty() || macro->name.isEmpty())
        return; // not a name, or a value given in the name
    macro->line = line;
    macro->column = 0;
    macro->text = value.trimmed();
    macro->body = QcLexer::tokenize(macro->text).tokens;
    macro->body.pop_back();
    for (QcToken &t : macro->body) {
        t.flags &= ~QcToken::LineStart;
        if (t.kind == QcToken::Directive)
            t.kind = QcToken::FrameMacro;
    }
    macro->bodyLine = line;
    macro->bodyColumn = 0;
    macro->bodyStart = 0;
    const QByteArray key = macro->name;
    m_macros.insert(key, std::shared_ptr<const QcMacro>(std::move(macro)));
}

void QcPreprocessor::undefine(const QByteArray &name)
{
    m_macros.remove(name);
}

QcPreprocessed QcPreprocessor::run(const QString &file, const QByteArray &text)
{
    QcPreprocessed out;
    Run run(m_macros, m_readInclude, out, false);
    run.source(file, text, m_tokenCounts.value(file));
    m_tokenCounts.insert(file, qsizetype(out.tokens.size()));
    return out;
}

QcPreprocessed QcPreprocessor::tokensOnly(const QString &file, const QByteArray &text)
{
    QcPreprocessed out;
    QcMacroTable none;
    const IncludeReader noReader;
    Run run(none, noReader, out, true);
    run.source(file, text);
    return out;
}
