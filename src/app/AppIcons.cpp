// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppIcons.h"

#include "app/PaintedIconEngine.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace {
const QColor ember(0xd9, 0x6a, 0x1c);
const QColor ash(0x2b, 0x2b, 0x2e);
const QColor steel(0x9a, 0xa4, 0xad);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A rune-like "T" cut into a dark stone: the program's mark.
void drawMark(QPainter &p, const QRectF &r)
{
    const qreal s = r.width();
    QPainterPath stone;
    stone.addRoundedRect(r.adjusted(s * 0.04, s * 0.04, -s * 0.04, -s * 0.04), s * 0.16, s * 0.16);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, ash.lighter(140));
    fill.setColorAt(1, ash);
    p.fillPath(stone, fill);
    p.setPen(QPen(ember.darker(150), qMax<qreal>(1, s * 0.03)));
    p.drawPath(stone);

    QPolygonF rune;
    rune << QPointF(0.22, 0.24) << QPointF(0.78, 0.24) << QPointF(0.72, 0.36) << QPointF(0.57, 0.36)
         << QPointF(0.57, 0.80) << QPointF(0.50, 0.86) << QPointF(0.43, 0.80) << QPointF(0.43, 0.36)
         << QPointF(0.28, 0.36);
    for (QPointF &pt : rune)
        pt = QPointF(r.left() + pt.x() * s, r.top() + pt.y() * r.height());
    p.setPen(Qt::NoPen);
    p.setBrush(ember);
    p.drawPolygon(rune);
}
} // namespace

QImage AppIcons::programImage(int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(0, 0, size, size));
    return image;
}

QImage AppIcons::compileImage(int size)
{
    // A gear: building the mod.
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size / 2.0, size / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(steel.darker(130));
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-size * 0.08, -size * 0.47, size * 0.16, size * 0.2));
        p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), size * 0.33, size * 0.33);
    p.setBrush(ember);
    p.drawEllipse(QPointF(0, 0), size * 0.13, size * 0.13);
    return image;
}

QImage AppIcons::executeImage(int size)
{
    // A play triangle: start the engine.
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF play;
    play << QPointF(size * 0.22, size * 0.12) << QPointF(size * 0.86, size * 0.5) << QPointF(size * 0.22, size * 0.88);
    p.setPen(QPen(ember.darker(160), qMax(1.0, size / 16.0)));
    p.setBrush(QColor(0x3f, 0x9b, 0x4a));
    p.drawPolygon(play);
    return image;
}

QImage AppIcons::splashImage()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(160, 150), 150);
    glow.setColorAt(0, ember.darker(220));
    glow.setColorAt(1, Qt::black);
    p.fillRect(image.rect(), glow);
    // A line of hills under the mark.
    QPainterPath hills;
    hills.moveTo(0, 240);
    hills.cubicTo(60, 170, 120, 210, 170, 180);
    hills.cubicTo(220, 150, 270, 200, 320, 175);
    hills.lineTo(320, 240);
    hills.closeSubpath();
    p.fillPath(hills, ash.darker(150));
    drawMark(p, QRectF(110, 40, 100, 100));
    return image;
}

QIcon AppIcons::programIcon()
{
    return QIcon(new PaintedIconEngine(&AppIcons::programImage, {16, 32, 64}));
}

QIcon AppIcons::compileIcon()
{
    return QIcon(new PaintedIconEngine(&AppIcons::compileImage, {16, 24, 32}));
}

QIcon AppIcons::executeIcon()
{
    return QIcon(new PaintedIconEngine(&AppIcons::executeImage, {16, 24, 32}));
}
