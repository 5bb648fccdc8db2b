#include "documents/QuakeCLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

QuakeCLexer::QuakeCLexer(QObject *parent)
    : QsciLexerCustom(parent)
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
    default:
        return QString();
    }
}

QColor QuakeCLexer::defaultColor(int style) const
{
    switch (style) {
    case QuakeCScanner::Comment:
    case QuakeCScanner::BlockComment:
        return QColor(0x00, 0x80, 0x00);
    case QuakeCScanner::Keyword:
        return QColor(0x00, 0x00, 0xc0);
    case QuakeCScanner::SecondWord:
        return QColor(0x80, 0x00, 0x80);
    case QuakeCScanner::String:
        return QColor(0xa0, 0x20, 0x20);
    case QuakeCScanner::Number:
        return QColor(0x00, 0x70, 0x80);
    default:
        return QColor(Qt::black);
    }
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
    m_scanner = std::make_unique<QuakeCScanner>(m_language);
    if (QsciScintilla *ed = editor()) {
        // Forget the colouring from the start; the editor asks again for
        // what it shows.
        ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0UL, 0L);
        ed->update();
        ed->viewport()->update();
    }
}

void QuakeCLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    if (!ed || end <= start)
        return;
    // Styling always starts at a line start; the end of the line before is
    // coloured as a block comment exactly when one is open across it.
    const bool inBlockComment = start > 0
        && ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, start - 1) == QuakeCScanner::BlockComment;
    const auto length = end - start;
    const auto *text = reinterpret_cast<const char *>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, long(length)));
    if (!text)
        return;
    QByteArray styles(length, char(QuakeCScanner::Default));
    m_scanner->scan(text, length, inBlockComment, styles.data());
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start), 0L);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(length), styles.constData());
}
