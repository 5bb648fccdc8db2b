// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ToolDialog.h"

#include "common/MainWindowViews.h"

#include <QKeyEvent>
#include <QPushButton>

#include <cmath>

ToolDialog::ToolDialog(MainWindowViews &views, const QString &name, const QString &title)
    : QDialog(views.dialogParent(), Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_main(views)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setModal(false);
}

QPushButton *ToolDialog::button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void ToolDialog::keyPressEvent(QKeyEvent *event)
{
    // The buttons here are no automatic defaults (a list's Return would
    // press one as well); the one the keyboard is on answers Return itself.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto *focused = qobject_cast<QPushButton *>(focusWidget());
    if (enter && focused && focused->isEnabled() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focused->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ToolDialog::fixSize(double widthTwips, double heightTwips)
{
    // Twips at the screen's logical resolution, which the dialog shares with its window.
    const QSize wanted(int(std::lround(widthTwips * logicalDpiX() / 1440.0)),
                       int(std::lround(heightTwips * logicalDpiY() / 1440.0)));
    setFixedSize(wanted.expandedTo(sizeHint()));
}
