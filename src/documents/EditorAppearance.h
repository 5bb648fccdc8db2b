// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorOptions.h"
#include "core/EditorScheme.h"

#include <QObject>
#include <QPointer>

class EditorPreferences;
class QsciScintilla;
class QuakeCLexer;

// Dresses one editor the way the shared preferences say: margins with line
// numbers and folding, brace matching, the current line, indentation,
// whitespace, colours and zoom. It follows later changes of the preferences,
// and passes this editor's own zoom (Ctrl+wheel) on to all the others.
class EditorAppearance : public QObject
{
    Q_OBJECT
public:
    // Without preferences the editor gets the defaults.
    EditorAppearance(QsciScintilla &editor, QuakeCLexer &lexer, EditorPreferences *preferences);

    void apply(const EditorOptions &options, const EditorScheme &scheme);

    static constexpr int numberMargin = 0;
    static constexpr int foldMargin = 2;

private:
    void applyPreferences();
    void applyScheme(const EditorScheme &scheme);
    void setZoom(int zoom);
    void editorZoomed();
    void updateNumberMarginWidth();

    QsciScintilla &m_editor;
    QuakeCLexer &m_lexer;
    QPointer<EditorPreferences> m_preferences;
    int m_marginKey = 0;
};
