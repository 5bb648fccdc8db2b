// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PaintedIconEngine.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QGuiApplication>

#include <algorithm>

PaintedIconEngine::PaintedIconEngine(Drawing drawing, const QList<int> &sizes)
    : m_drawing(drawing)
    , m_sizes(sizes)
{
    std::sort(m_sizes.begin(), m_sizes.end());
}

QIconEngine *PaintedIconEngine::clone() const
{
    return new PaintedIconEngine(*this);
}

QString PaintedIconEngine::key() const
{
    return QStringLiteral("PaintedIconEngine");
}

int PaintedIconEngine::bestSize(const QSize &size) const
{
    if (m_sizes.isEmpty())
        return 0;
    const qint64 wanted = qint64(size.width()) * size.height();
    for (int side : m_sizes) {
        if (qint64(side) * side >= wanted)
            return side;
    }
    return m_sizes.last();
}

// An icon holding pictures of some sizes chooses, by the rule of bestSize,
// the same one among them as among all: the best of all is among them.
const QIcon &PaintedIconEngine::drawnFor(const QSize &size)
{
    const int side = bestSize(size);
    if (side > 0 && !m_drawnSizes.contains(side)) {
        m_drawn.addPixmap(QPixmap::fromImage(m_drawing(side)));
        m_drawnSizes.append(side);
    }
    return m_drawn;
}

QPixmap PaintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    // The caller has already taken the screen's pixel ratio into size.
    return drawnFor(size).pixmap(size, 1.0, mode, state);
}

void PaintedIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    const QSize pixmapSize = rect.size() * ratio;
    painter->drawPixmap(rect, scaledPixmap(pixmapSize, mode, state, ratio));
}

QSize PaintedIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    const int side = bestSize(size);
    QSize actual(side, side);
    if (actual.isNull())
        return actual;
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QList<QSize> PaintedIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    // Only normal pictures are drawn; the other modes are made from them.
    QList<QSize> sizes;
    if (mode != QIcon::Normal || state != QIcon::Off)
        return sizes;
    for (int side : m_sizes)
        sizes.append(QSize(side, side));
    return sizes;
}
