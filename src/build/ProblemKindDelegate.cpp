// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/ProblemKindDelegate.h"

#include "core/ProblemsModel.h"

#include <QApplication>
#include <QStyle>

QIcon ProblemKindDelegate::iconOf(CompilerMessage::Kind kind)
{
    return QApplication::style()->standardIcon(kind == CompilerMessage::Kind::Error ? QStyle::SP_MessageBoxCritical
                                                                                     : QStyle::SP_MessageBoxWarning);
}

void ProblemKindDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->icon = iconOf(CompilerMessage::Kind(index.data(ProblemsModel::KindRole).toInt()));
    option->features |= QStyleOptionViewItem::HasDecoration;
}
