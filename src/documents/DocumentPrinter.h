// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciprinter.h>

#include <QString>

// The printer of a document: a header line with the document's name and
// the page number above the text of every page.
class DocumentPrinter : public QsciPrinter
{
public:
    explicit DocumentPrinter(const QString &documentName);

    void formatPage(QPainter &painter, bool drawing, QRect &area, int pageNumber) override;

private:
    QString m_documentName;
};
