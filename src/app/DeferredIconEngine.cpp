// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeferredIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make)
    : m_make(std::move(make))
{
}

QIconEngine *DeferredIconEngine::clone() const
{
    return new DeferredIconEngine(*this);
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

QIcon &DeferredIconEngine::icon()
{
    if (m_make) {
        m_icon = m_make();
        m_make = nullptr;
    }
    return m_icon;
}

// The sizes given here are the engine's, in device pixels: the made icon is
// asked at a pixel ratio of one, so that it does not scale them again.
QPixmap DeferredIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, 1.0, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    if (!(scale > 1.0))
        return pixmap(size, mode, state);
    return icon().pixmap(size / scale, scale, mode, state);
}

void DeferredIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // As the pixmap and theme icon engines paint: the picture for the
    // rectangle's device pixels, into the rectangle. Going through the made
    // icon's own paint() would fit a picture that is not square a second time.
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

QSize DeferredIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    if (!(qApp->devicePixelRatio() > 1.0))
        return icon().actualSize(size, mode, state);
    // The made icon would scale size by the ratio; its picture at size has
    // the size its engine would answer.
    return icon().pixmap(size, 1.0, mode, state).size();
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return icon().availableSizes(mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state)
{
    icon().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    icon().addFile(fileName, size, mode, state);
}

QString DeferredIconEngine::iconName()
{
    return icon().name();
}

bool DeferredIconEngine::isNull()
{
    return icon().isNull();
}
