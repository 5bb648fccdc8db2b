// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompilerMessage.h"

#include <QIcon>
#include <QStyledItemDelegate>

// Draws a problem's kind with its icon beside the name; the model itself
// stays free of pictures.
class ProblemKindDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QIcon iconOf(CompilerMessage::Kind kind);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
