// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/QuakeCLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// A line's state in the editor is one int: the fold depth in the low 16
// bits, the open "#if"s in the next 12, the scanner's flags above them.
constexpr int depthBits = 16;
constexpr int conditionalBits = 12;
constexpr int flagBits = 3;
static_assert(depthBits + conditionalBits + flagBits < 32);

int packLineState(const QuakeCScanner::Carry &carry)
{
    const int depth = std::clamp(carry.depth, 0, (1 << depthBits) - 1);
    const int conditionals = std::clamp(carry.conditionals, 0, (1 << conditionalBits) - 1);
    return depth | (conditionals << depthBits) | (int(carry.flags) << (depthBits + conditionalBits));
}

QuakeCScanner::Carry unpackLineState(int state)
{
    QuakeCScanner::Carry carry;
    carry.depth = state & ((1 << depthBits) - 1);
    carry.conditionals = (state >> depthBits) & ((1 << conditionalBits) - 1);
    carry.flags = quint8((state >> (depthBits + conditionalBits)) & ((1 << flagBits) - 1));
    return carry;
}

} // namespace

QuakeCLexer::QuakeCLexer(QObject *parent)
    : QsciLexerCustom(parent)
    , m_scheme(EditorScheme::light())
    , m_scanner(std::make_unique<QuakeCScanner>(m_language))
{
    setDefaultFont(editorFont());
    setFont(editorFont(), -1);
}

const char *QuakeCLexer::language() const
{
    return "QuakeC";
}

QString QuakeCLexer::description(int style) const
{
    switch (style) {
    case QuakeCScanner::Default:
        return QStringLiteral("Default");
    case QuakeCScanner::Comment:
        return QStringLiteral("Comment");
    case QuakeCScanner::BlockComment:
        return QStringLiteral("Block comment");
    case QuakeCScanner::Keyword:
        return QStringLiteral("Keyword");
    case QuakeCScanner::SecondWord:
        return QStringLiteral("Model directive");
    case QuakeCScanner::String:
        return QStringLiteral("String");
    case QuakeCScanner::Number:
        return QStringLiteral("Number");
    case QuakeCScanner::Builtin:
        return QStringLiteral("Builtin function");
    case QuakeCScanner::Preprocessor:
        return QStringLiteral("Preprocessor line");
    case QuakeCScanner::Inactive:
        return QStringLiteral("Inactive code");
    default:
        return QString();
    }
}

QColor QuakeCLexer::defaultColor(int style) const
{
    if (style >= 0 && style < QuakeCScanner::StyleCount)
        return QColor(QRgb(m_scheme.text[size_t(style)]));
    return QColor(QRgb(m_scheme.text[QuakeCScanner::Default]));
}

QColor QuakeCLexer::defaultPaper(int) const
{
    return QColor(QRgb(m_scheme.paper));
}

const char *QuakeCLexer::blockStart(int *style) const
{
    if (style)
        *style = QuakeCScanner::Default;
    return "{";
}

const char *QuakeCLexer::blockEnd(int *style) const
{
    if (style)
        *style = QuakeCScanner::Default;
    return "}";
}

int QuakeCLexer::braceStyle() const
{
    return QuakeCScanner::Default;
}

QFont QuakeCLexer::defaultFont(int) const
{
    return editorFont();
}

QFont QuakeCLexer::editorFont()
{
    // Resolving the family asks the font database; once is enough.
    static const QFont resolved = resolveEditorFont();
    return resolved;
}

QFont QuakeCLexer::resolveEditorFont()
{
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setWeight(QFont::Normal);
    if (!QFontInfo(font).fixedPitch())
        font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setFamily(QFontInfo(font).family());
    // The editor takes sizes in points only: 12 pixels at this screen's resolution.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    font.setPointSizeF(12.0 * 72.0 / dpi);
    return font;
}

void QuakeCLexer::setLanguage(const QuakeCLanguage &language)
{
    if (language == m_language)
        return;
    m_language = language;
    const QList<QPair<int, int>> inactive = m_scanner->inactiveLines();
    m_scanner = std::make_unique<QuakeCScanner>(m_language);
    m_scanner->setInactiveLines(inactive);
    restyleFrom(0);
}

void QuakeCLexer::setInactiveLines(const QList<QPair<int, int>> &lines)
{
    const QList<QPair<int, int>> before = m_scanner->inactiveLines();
    m_scanner->setInactiveLines(lines);
    const QList<QPair<int, int>> &after = m_scanner->inactiveLines();
    // Both lists are sorted and merged: the first range they differ in
    // starts the first line whose colouring changes.
    qsizetype i = 0;
    while (i < before.size() && i < after.size() && before[i] == after[i])
        ++i;
    if (i < before.size() || i < after.size()) {
        const int fromBefore = i < before.size() ? before[i].first : INT_MAX;
        const int fromAfter = i < after.size() ? after[i].first : INT_MAX;
        restyleFrom(std::min(fromBefore, fromAfter));
    }
}

void QuakeCLexer::restyleFrom(int line)
{
    QsciScintilla *ed = editor();
    if (!ed)
        return;
    const auto position = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    if (position < 0 || position >= ed->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED))
        return;
    // Forget the colouring from there; the editor asks again for what it shows.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(position), 0L);
    ed->update();
    ed->viewport()->update();
}

void QuakeCLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || end <= start)
        return;
    const auto length = end - start;
    const auto *text = reinterpret_cast<const char *>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, long(length)));
    if (!text)
        return;
    QByteArray styles(length, char(QuakeCScanner::Default));
    // Styling always starts at a line start, and each line keeps what it
    // leaves open at its end, so styling can start anywhere.
    const long firstLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    const QuakeCScanner::Carry carry = firstLine > 0
        ? unpackLineState(int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                static_cast<unsigned long>(firstLine - 1))))
        : QuakeCScanner::Carry();
    QList<QuakeCScanner::LineFold> folds;
    m_scanner->scan(text, length, int(firstLine), carry, styles.data(), &folds);
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(length), styles.constData());
    setFoldLevels(*ed, firstLine, folds);
}

void QuakeCLexer::setFoldLevels(QsciScintilla &ed, long firstLine, const QList<QuakeCScanner::LineFold> &folds)
{
    long line = firstLine;
    for (const QuakeCScanner::LineFold &fold : folds) {
        const int level = (QsciScintillaBase::SC_FOLDLEVELBASE + std::min(fold.level, 0xFFF - 0x400))
            | (fold.header ? QsciScintillaBase::SC_FOLDLEVELHEADERFLAG : 0);
        ed.SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, static_cast<unsigned long>(line),
                         long(packLineState(fold.end())));
        ed.SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, static_cast<unsigned long>(line), long(level));
        ++line;
    }
}

void QuakeCLexer::setScheme(const EditorScheme &scheme)
{
    m_scheme = scheme;
    auto colour = [](EditorScheme::Rgb rgb) { return QColor(QRgb(rgb)); };
    setDefaultPaper(colour(scheme.paper));
    setDefaultColor(colour(scheme.text[QuakeCScanner::Default]));
    setPaper(colour(scheme.paper), -1);
    for (int style = 0; style < QuakeCScanner::StyleCount; ++style)
        setColor(colour(scheme.text[size_t(style)]), style);
}
