// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>

// An icon as it is painted at size in mode, with a margin around it, so two
// icons can be compared pixel for pixel whatever sizes they were made at.
inline QImage paintedIcon(const QIcon &icon, const QSize &size, QIcon::Mode mode)
{
    QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 3), size), Qt::AlignCenter, mode);
    return image;
}
