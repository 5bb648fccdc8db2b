// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OpenFilesBox.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

OpenFilesBox::OpenFilesBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // A chosen entry is shown at once, as in any selector.
    connect(this, &QComboBox::textActivated, this, &OpenFilesBox::setShownText);
}

void OpenFilesBox::setShownText(const QString &text)
{
    m_shown = text;
    setToolTip(text);
    update();
}

void OpenFilesBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = m_shown;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
