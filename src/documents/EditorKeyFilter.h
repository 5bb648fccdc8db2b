// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class EditorPreferences;
class QKeyEvent;
class QsciScintilla;

// The zoom keys of an editor (Ctrl+= and Ctrl++ in, Ctrl+- out, Ctrl+0
// back to normal, main keyboard and keypad alike), and a guard so that no
// key combination with Ctrl, Alt or Meta types the character its key
// happens to carry: such a combination is a command or nothing.
class EditorKeyFilter : public QObject
{
    Q_OBJECT
public:
    enum class Action { None, ZoomIn, ZoomOut, ZoomReset, Swallow };

    EditorKeyFilter(QsciScintilla &editor, EditorPreferences *preferences);

    // What the editor does with a key press, before the editor sees it.
    Action actionFor(const QKeyEvent &event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static Action zoomAction(const QKeyEvent &event);
    bool boundToCommand(const QKeyEvent &event) const;
    void run(Action action);
    void styleToCaret();

    QsciScintilla &m_editor;
    EditorPreferences *m_preferences;
};
