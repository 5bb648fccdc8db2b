// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditorAppearance.h"

#include "documents/EditorPreferences.h"
#include "documents/QuakeCLexer.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>

namespace {
QColor colour(EditorScheme::Rgb rgb)
{
    return QColor(QRgb(rgb));
}
} // namespace

EditorAppearance::EditorAppearance(QsciScintilla &editor, QuakeCLexer &lexer, EditorPreferences *preferences)
    : QObject(&editor)
    , m_editor(editor)
    , m_lexer(lexer)
    , m_preferences(preferences)
{
    m_editor.setMarginType(numberMargin, QsciScintilla::NumberMargin);
    m_editor.setMarginLineNumbers(numberMargin, true);
    m_editor.setFolding(QsciScintilla::BoxedTreeFoldStyle, foldMargin);
    m_editor.setBraceMatching(QsciScintilla::SloppyBraceMatch);
    m_editor.setCaretLineVisible(true);
    m_editor.setIndentationGuides(true);
    m_editor.setAutoIndent(true);
    connect(&m_editor, &QsciScintilla::linesChanged, this, &EditorAppearance::updateNumberMarginWidth);
    connect(&m_editor, &QsciScintillaBase::SCN_ZOOM, this, &EditorAppearance::editorZoomed);
    if (m_preferences) {
        connect(m_preferences, &EditorPreferences::optionsChanged, this, &EditorAppearance::applyPreferences);
        connect(m_preferences, &EditorPreferences::zoomChanged, this, &EditorAppearance::setZoom);
        applyPreferences();
    } else {
        apply(EditorOptions(), EditorScheme::light());
    }
}

void EditorAppearance::applyPreferences()
{
    apply(m_preferences->options(), m_preferences->scheme());
}

void EditorAppearance::apply(const EditorOptions &options, const EditorScheme &scheme)
{
    m_editor.setTabWidth(options.tabWidth);
    m_editor.setWhitespaceVisibility(options.showWhitespace ? QsciScintilla::WsVisible : QsciScintilla::WsInvisible);
    applyScheme(scheme);
    setZoom(options.zoom);
    updateNumberMarginWidth();
}

void EditorAppearance::applyScheme(const EditorScheme &scheme)
{
    m_lexer.setScheme(scheme);
    m_editor.setPaper(colour(scheme.paper));
    m_editor.setColor(colour(scheme.text[QuakeCScanner::Default]));
    m_editor.setMarginsForegroundColor(colour(scheme.marginText));
    m_editor.setMarginsBackgroundColor(colour(scheme.margin));
    m_editor.setFoldMarginColors(colour(scheme.foldMargin), colour(scheme.foldMargin));
    m_editor.setSelectionBackgroundColor(colour(scheme.selection));
    m_editor.resetSelectionForegroundColor();
    m_editor.setCaretForegroundColor(colour(scheme.caret));
    m_editor.setCaretLineBackgroundColor(colour(scheme.currentLine));
    m_editor.setMatchedBraceForegroundColor(colour(scheme.braceText));
    m_editor.setMatchedBraceBackgroundColor(colour(scheme.brace));
    m_editor.setUnmatchedBraceForegroundColor(colour(scheme.unmatchedBraceText));
    m_editor.setUnmatchedBraceBackgroundColor(colour(scheme.paper));
    m_editor.setIndentationGuidesForegroundColor(colour(scheme.guides));
    m_editor.setIndentationGuidesBackgroundColor(colour(scheme.paper));
    m_editor.setWhitespaceForegroundColor(colour(scheme.whitespace));
}

void EditorAppearance::setZoom(int zoom)
{
    if (m_editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM) != zoom)
        m_editor.zoomTo(zoom);
    updateNumberMarginWidth();
}

void EditorAppearance::editorZoomed()
{
    const int zoom = int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    if (m_preferences)
        m_preferences->setZoom(zoom);
    updateNumberMarginWidth();
}

void EditorAppearance::updateNumberMarginWidth()
{
    // Room for one more digit than the line count has, so the margin does
    // not jump at every tenfold.
    const int digits = QString::number(std::max(1, m_editor.lines())).size() + 1;
    const int zoom = int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    const int key = digits * 100 + zoom;
    if (key == m_marginKey)
        return;
    m_marginKey = key;
    m_editor.setMarginWidth(numberMargin, QString(digits, QLatin1Char('9')));
}
