// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorScheme.h"
#include "core/QuakeCLanguage.h"
#include "core/QuakeCScanner.h"

#include <Qsci/qscilexercustom.h>

#include <QList>
#include <QPair>

#include <memory>

// The QuakeC colouring language for one editor. It colours only the range
// the editor asks for (what is shown), so a very long file opens as fast as
// an uncoloured one.
class QuakeCLexer : public QsciLexerCustom
{
    Q_OBJECT
public:
    explicit QuakeCLexer(QObject *parent = nullptr);

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;
    // A new line after "{" is indented one step more, and a typed "}" goes
    // back a step; braces in comments and strings neither indent nor match.
    const char *blockStart(int *style = nullptr) const override;
    const char *blockEnd(int *style = nullptr) const override;
    int braceStyle() const override;

    // Takes a freshly built definition; text already coloured is coloured
    // again only when the definition differs from the one in use.
    void setLanguage(const QuakeCLanguage &language);
    const QuakeCLanguage &languageDefinition() const { return m_language; }

    // Lines no compile reads (0-based as the editor shows them, first and
    // last inclusive), greyed; the lines whose colouring changes are
    // coloured again.
    void setInactiveLines(const QList<QPair<int, int>> &lines);
    const QList<QPair<int, int>> &inactiveLines() const { return m_scanner->inactiveLines(); }

    // Colours every style from the scheme; the editor repaints at once.
    void setScheme(const EditorScheme &scheme);
    const EditorScheme &scheme() const { return m_scheme; }

    // "Courier" 12 pixels high, or the system's monospace font where Courier
    // resolves to a proportional one.
    static QFont editorFont();

private:
    static QFont resolveEditorFont();
    // Colours again from line on, as far as the editor shows.
    void restyleFrom(int line);
    static void setFoldLevels(QsciScintilla &ed, long firstLine, const QList<QuakeCScanner::LineFold> &folds);

    EditorScheme m_scheme;
    QuakeCLanguage m_language;
    std::unique_ptr<QuakeCScanner> m_scanner;
};
