// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/SymbolPictures.h"

#include <QPainter>

namespace {
QPixmap draw(const QColor &colour, QChar letter)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString(letter));
    return pixmap;
}
} // namespace

QPixmap SymbolPictures::picture(CompletionList::Image image)
{
    switch (image) {
    case CompletionList::FunctionImage:
        return draw(QColor(0x6a, 0x3d, 0x9a), QLatin1Char('f'));
    case CompletionList::FieldImage:
        return draw(QColor(0x1f, 0x78, 0xb4), QLatin1Char('.'));
    case CompletionList::GlobalImage:
        return draw(QColor(0x33, 0xa0, 0x2c), QLatin1Char('g'));
    case CompletionList::ConstantImage:
        return draw(QColor(0xb1, 0x59, 0x28), QLatin1Char('c'));
    case CompletionList::FrameImage:
        return draw(QColor(0x80, 0x80, 0x80), QLatin1Char('$'));
    case CompletionList::LocalImage:
        return draw(QColor(0x00, 0x80, 0x80), QLatin1Char('l'));
    case CompletionList::KeywordImage:
        break;
    }
    return draw(QColor(0x40, 0x40, 0x40), QLatin1Char('k'));
}

QIcon SymbolPictures::icon(QuakeCSymbol::Kind kind)
{
    return QIcon(picture(CompletionList::imageFor(kind)));
}

QString SymbolPictures::kindName(QuakeCSymbol::Kind kind)
{
    return QString::fromLatin1(QuakeCSymbol::kindName(kind));
}
