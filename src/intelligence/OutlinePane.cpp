// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/OutlinePane.h"

#include "intelligence/SymbolPictures.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

OutlinePane::OutlinePane(QWidget *parent)
    : QWidget(parent)
    , m_filter(new QLineEdit(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("Outline"));
    m_filter->setObjectName(QStringLiteral("OutlineFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setAccessibleName(QStringLiteral("Filter the outline"));
    m_filter->setClearButtonEnabled(true);
    m_list->setObjectName(QStringLiteral("OutlineList"));
    m_list->setAccessibleName(QStringLiteral("Outline"));
    m_list->setUniformItemSizes(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    connect(m_filter, &QLineEdit::textChanged, this, &OutlinePane::applyFilter);
    connect(m_filter, &QLineEdit::returnPressed, this, [this] {
        QListWidgetItem *item = m_list->currentItem();
        if (!item || item->isHidden()) {
            for (int row = 0; row < m_list->count() && (!item || item->isHidden()); ++row)
                item = m_list->item(row);
        }
        if (item && !item->isHidden())
            choose(item);
    });
    connect(m_list, &QListWidget::itemClicked, this, &OutlinePane::choose);
    connect(m_list, &QListWidget::itemActivated, this, &OutlinePane::choose);
}

void OutlinePane::setSymbols(const QList<QuakeCSymbol> &symbols)
{
    m_symbols = symbols;
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (int i = 0; i < m_symbols.size(); ++i) {
        const QuakeCSymbol &symbol = m_symbols.at(i);
        // A member stands indented under its struct, union or class.
        const bool member = symbol.kind == QuakeCSymbol::Kind::Member;
        const QString label = (member ? QStringLiteral("    ") : QString()) + QString::fromLatin1(symbol.name);
        auto *item = new QListWidgetItem(SymbolPictures::icon(symbol.kind), label, m_list);
        item->setToolTip(QString::fromLatin1(symbol.declaration));
        item->setData(Qt::UserRole, i);
    }
    applyFilter();
    if (m_caretLine >= 0)
        followCaret(m_caretLine);
}

void OutlinePane::applyFilter()
{
    const QString text = m_filter->text().trimmed();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

void OutlinePane::followCaret(int line)
{
    m_caretLine = line;
    QListWidgetItem *found = nullptr;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item->isHidden())
            continue;
        if (m_symbols.at(item->data(Qt::UserRole).toInt()).line > line)
            break;
        found = item;
    }
    const QSignalBlocker blocker(m_list);
    m_list->setCurrentItem(found);
    if (found)
        m_list->scrollToItem(found);
}

QList<QByteArray> OutlinePane::shownNames() const
{
    QList<QByteArray> names;
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isHidden())
            names << m_symbols.at(m_list->item(row)->data(Qt::UserRole).toInt()).name;
    }
    return names;
}

void OutlinePane::choose(QListWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index >= 0 && index < m_symbols.size())
        emit symbolChosen(m_symbols.at(index));
}
