// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/OpenFilesBox.h"

#include <QFontMetrics>
#include <QtMath>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
constexpr int MinimumCharacters = 20;
constexpr QComboBox::SizeAdjustPolicy Sizing = QComboBox::AdjustToMinimumContentsLengthWithIcon;
constexpr int IconGap = 4;
constexpr int SmallestTextHeight = 14;
constexpr int TextMargin = 2;
}

OpenFilesBox::OpenFilesBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setMinimumContentsLength(MinimumCharacters);
    setAccessibleName(accessibleNameFor(QString()));
    // A chosen entry is shown at once, as in any selector.
    connect(this, &QComboBox::textActivated, this, &OpenFilesBox::setShownText);
}

void OpenFilesBox::setShownText(const QString &text)
{
    m_shown = text;
    setToolTip(text);
    // The box's own current entry is not what it shows, so a screen reader
    // hears the active document through the name.
    setAccessibleName(accessibleNameFor(text));
    update();
}

QString OpenFilesBox::accessibleNameFor(const QString &shown)
{
    return shown.isEmpty() ? QStringLiteral("Open files") : QStringLiteral("Open files: ") + shown;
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

QSize OpenFilesBox::sizeHint() const
{
    return sizeAdjustPolicy() == Sizing ? QComboBox::sizeHint() : widthForCharacters();
}

QSize OpenFilesBox::minimumSizeHint() const
{
    return sizeAdjustPolicy() == Sizing ? QComboBox::minimumSizeHint() : widthForCharacters();
}

void OpenFilesBox::showPopup()
{
    if (sizeAdjustPolicy() != Sizing)
        setSizeAdjustPolicy(Sizing);
    QComboBox::showPopup();
}

// The same room Qt gives a box sized by that policy, so nothing moves when
// the policy takes over at the first opening.
QSize OpenFilesBox::widthForCharacters() const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    const int textHeight = qMax(qCeil(QFontMetricsF(metrics).height()), SmallestTextHeight);
    QSize contents(minimumContentsLength() * metrics.horizontalAdvance(u'X') + icon.width() + IconGap,
                   qMax(textHeight + TextMargin, icon.height() + TextMargin));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}
