// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/ProblemsView.h"

#include "build/ProblemKindDelegate.h"
#include "core/CompilerMessagesModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

using Kind = CompilerMessage::Kind;

QToolButton *kindButton(Kind kind, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setChecked(true);
    button->setAutoRaise(true);
    button->setIcon(ProblemKindDelegate::iconOf(kind));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

ProblemsView::ProblemsView(const CompilerMessagesModel &messages, QWidget *parent)
    : QWidget(parent)
    , m_problems(messages)
    , m_filter(ProblemsModel::KindRole)
{
    setObjectName(QStringLiteral("ProblemsPage"));
    m_filter.setSourceModel(&m_problems);
    m_filter.setSortRole(Qt::DisplayRole);

    m_errors = kindButton(Kind::Error, QStringLiteral("ProblemsErrors"), this);
    m_warnings = kindButton(Kind::Warning, QStringLiteral("ProblemsWarnings"), this);
    connect(m_errors, &QToolButton::toggled, this, [this](bool on) { m_filter.setKindShown(Kind::Error, on); });
    connect(m_warnings, &QToolButton::toggled, this, [this](bool on) { m_filter.setKindShown(Kind::Warning, on); });

    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Problems"));
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setModel(&m_filter);
    m_tree->setItemDelegateForColumn(ProblemsModel::KindColumn, new ProblemKindDelegate(m_tree));
    // Log order until the user sorts by a column.
    m_tree->header()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tree->setSortingEnabled(true);
    m_tree->header()->setStretchLastSection(true);
    connect(m_tree, &QTreeView::clicked, this, &ProblemsView::choose);
    connect(m_tree, &QTreeView::activated, this, &ProblemsView::choose);

    // The kind buttons stand beside the table, not above it: the pane is
    // only a few lines high.
    auto *bar = new QVBoxLayout;
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setSpacing(0);
    bar->addWidget(m_errors);
    bar->addWidget(m_warnings);
    bar->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_tree, 1);

    connect(&m_problems, &QAbstractItemModel::modelReset, this, &ProblemsView::updateCounts);
    connect(&m_problems, &QAbstractItemModel::rowsInserted, this, &ProblemsView::updateCounts);
    updateCounts();
}

void ProblemsView::clearView()
{
    m_filter.clearView();
    updateCounts();
}

void ProblemsView::updateCounts()
{
    int errors = 0;
    int warnings = 0;
    for (int row = 0; row < m_problems.rowCount(); ++row) {
        if (m_filter.isCleared(row))
            continue;
        const auto kind = Kind(m_problems.index(row, 0).data(ProblemsModel::KindRole).toInt());
        ++(kind == Kind::Error ? errors : warnings);
    }
    m_errors->setText(QStringLiteral("Errors (%1)").arg(errors));
    m_warnings->setText(QStringLiteral("Warnings (%1)").arg(warnings));
}

void ProblemsView::choose(const QModelIndex &index)
{
    if (index.isValid())
        emit messageChosen(index.data(ProblemsModel::MessageRowRole).toInt());
}

void ProblemsView::selectMessage(int messageRow)
{
    const int row = m_problems.rowOfMessage(messageRow);
    const QModelIndex shown = row < 0 ? QModelIndex() : m_filter.mapFromSource(m_problems.index(row, 0));
    if (!shown.isValid())
        return;
    m_tree->setCurrentIndex(shown);
    m_tree->scrollTo(shown);
}
