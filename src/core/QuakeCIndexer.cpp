// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCIndexer.h"

#include "core/QcModel.h"

QList<QuakeCSymbol> indexQuakeC(const QByteArray &text, const QString &file)
{
    QcModel model;
    model.setProject(QString(), {file}, {});
    model.setText(file, text);
    model.update();
    const QcModel::Source *source = model.source(file);
    return source ? source->symbols : QList<QuakeCSymbol>();
}
