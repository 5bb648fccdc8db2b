// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentPrinter.h"

#include <QPainter>

DocumentPrinter::DocumentPrinter(const QString &documentName)
    : m_documentName(documentName)
{
    setWrapMode(QsciScintilla::WrapCharacter);
    setMagnification(0);
}

void DocumentPrinter::formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber)
{
    const QFontMetrics metrics = painter.fontMetrics();
    if (drawing) {
        const QString page = QStringLiteral("Page ") + QString::number(pageNumber);
        const int pageWidth = metrics.horizontalAdvance(page);
        const QString name = metrics.elidedText(m_documentName, Qt::ElideMiddle, area.width() - pageWidth - metrics.height());
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(area.left(), area.top() + metrics.ascent(), name);
        painter.drawText(area.right() - pageWidth, area.top() + metrics.ascent(), page);
        painter.restore();
    }
    area.setTop(area.top() + metrics.height() * 2);
}
