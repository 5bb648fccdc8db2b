// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditorKeyFilter.h"

#include "documents/EditorPreferences.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

EditorKeyFilter::EditorKeyFilter(QsciScintilla &editor, EditorPreferences *preferences)
    : QObject(&editor)
    , m_editor(editor)
    , m_preferences(preferences)
{
    m_editor.installEventFilter(this);
}

EditorKeyFilter::Action EditorKeyFilter::zoomAction(const QKeyEvent &event)
{
    // Shift may be needed for "+" and the keypad adds its own flag; any
    // other modifier makes it a different combination.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::ControlModifier)
        return Action::None;
    switch (event.key()) {
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return Action::ZoomIn;
    case Qt::Key_Minus:
        return Action::ZoomOut;
    case Qt::Key_0:
        return (event.modifiers() & Qt::ShiftModifier) ? Action::None : Action::ZoomReset;
    default:
        return Action::None;
    }
}

bool EditorKeyFilter::boundToCommand(const QKeyEvent &event) const
{
    const int modifiers = int(event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
                                                   | Qt::MetaModifier));
    return m_editor.standardCommands()->boundTo(event.key() | modifiers) != nullptr;
}

EditorKeyFilter::Action EditorKeyFilter::actionFor(const QKeyEvent &event) const
{
    const Action zoom = zoomAction(event);
    if (zoom != Action::None)
        return zoom;
    const Qt::KeyboardModifiers chord = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+Alt is AltGr on Windows keyboards, which types characters.
    if (chord == Qt::NoModifier || chord == (Qt::ControlModifier | Qt::AltModifier))
        return Action::None;
    if (event.text().isEmpty() || !event.text().front().isPrint() || boundToCommand(event))
        return Action::None;
    return Action::Swallow;
}

bool EditorKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_editor)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The editor takes its zoom keys before any menu shortcut does.
        auto *key = static_cast<QKeyEvent *>(event);
        if (zoomAction(*key) != Action::None) {
            key->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        styleToCaret();
    const Action action = actionFor(*static_cast<QKeyEvent *>(event));
    if (action == Action::None)
        return false;
    run(action);
    event->accept();
    return true;
}

void EditorKeyFilter::styleToCaret()
{
    // The new line's indent depends on whether the line ends in a brace of
    // code or of a comment: colour it now, not at the next paint.
    const long caret = m_editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    m_editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, caret);
}

void EditorKeyFilter::run(Action action)
{
    const int zoom = int(m_editor.SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    int wanted = zoom;
    if (action == Action::ZoomIn)
        wanted = zoom + 1;
    else if (action == Action::ZoomOut)
        wanted = zoom - 1;
    else if (action == Action::ZoomReset)
        wanted = 0;
    if (wanted == zoom)
        return;
    if (m_preferences)
        m_preferences->setZoom(wanted);
    else
        m_editor.zoomTo(wanted);
}
