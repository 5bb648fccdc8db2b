// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QList>

// An icon drawn in code at a few square sizes, each size drawn the first time
// something asks for it. Drawing every size of every icon while the main
// window is built costs more than the rest of its toolbar, and most sizes
// are never shown. Sizes are chosen, scaled and greyed exactly as for an
// icon that holds all the drawn pictures from the start.
class PaintedIconEngine : public QIconEngine
{
public:
    using Drawing = QImage (*)(int size);
    PaintedIconEngine(Drawing drawing, const QList<int> &sizes);

    QIconEngine *clone() const override;
    QString key() const override;
    bool isNull() override { return m_sizes.isEmpty(); }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

    // The drawn size that stands for size: the smallest covering its area,
    // else the largest.
    int bestSize(const QSize &size) const;

private:
    // The pictures drawn so far, with the one for size among them.
    const QIcon &drawnFor(const QSize &size);

    Drawing m_drawing;
    QList<int> m_sizes; // ascending
    QList<int> m_drawnSizes;
    QIcon m_drawn;
};
