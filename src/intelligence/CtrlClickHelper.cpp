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
{
    m_editor.viewport()->installEventFilter(this);
}

bool CtrlClickHelper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_editor.viewport())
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
