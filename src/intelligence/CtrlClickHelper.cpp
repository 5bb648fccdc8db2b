// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/CtrlClickHelper.h"

#include <Qsci/qsciscintilla.h>

#include <QMouseEvent>

namespace {
using Sci = QsciScintillaBase;
}

CtrlClickHelper::CtrlClickHelper(QsciScintilla &editor)
    : QObject(&editor)
    , m_editor(editor)
    , m_viewport(editor.viewport())
{
    m_viewport->installEventFilter(this);
}

bool CtrlClickHelper::eventFilter(QObject *watched, QEvent *event)
{
    // Compared with the viewport taken at the start: while the editor is being
    // destroyed its viewport still sends events, and asking the half-destroyed
    // editor for it would be a call on an object that is no longer one.
    if (watched != m_viewport)
        return false;
    if (event->type() == QEvent::MouseButtonRelease && m_swallowRelease) {
        m_swallowRelease = false;
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || mouse->modifiers() != Qt::ControlModifier)
        return false;
    const QPoint at = mouse->position().toPoint();
    const auto position = qsizetype(m_editor.SendScintilla(Sci::SCI_POSITIONFROMPOINTCLOSE,
                                                           static_cast<unsigned long>(at.x()), static_cast<long>(at.y())));
    if (position < 0)
        return false;
    m_swallowRelease = true;
    emit definitionRequested(position);
    return true;
}
