// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/RecentFiles.h"

#include "common/ActionIds.h"
#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"

#include <QAction>
#include <QMenu>

RecentFiles::RecentFiles(TlvFuncs &tlv, MainWindowViews &views)
    : m_tlv(tlv)
    , m_main(views)
    , m_list(tlv.settings())
{
    QAction *first = m_main.action(ActionIds::RecentFile1);
    m_items.append(first);
    connect(first, &QAction::triggered, this, [this, first] { itemChosen(first); });
    syncMenu();
}

void RecentFiles::LoadRecentFiles()
{
    m_list.LoadRecentFiles();
    syncMenu();
}

void RecentFiles::AddRecentFile(const QString &path)
{
    m_list.AddRecentFile(path);
    syncMenu();
}

QString RecentFiles::caption(int index) const
{
    return m_list.captions().value(index - 1);
}

void RecentFiles::syncMenu()
{
    const QStringList &captions = m_list.captions();
    QMenu *file = m_main.menu(ActionIds::FileMenu);
    QAction *below = m_main.action(ActionIds::FileBar1);
    while (m_items.size() < captions.size()) {
        auto *item = new QAction(file);
        item->setObjectName(ActionIds::recentFile(m_items.size() + 1));
        file->insertAction(below, item);
        connect(item, &QAction::triggered, this, [this, item] { itemChosen(item); });
        m_items.append(item);
    }
    while (m_items.size() > captions.size())
        delete m_items.takeLast();
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QString shown = captions[i];
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        m_items[i]->setText(shown);
        m_items[i]->setData(captions[i]);
    }
    // The placeholder of an empty list leads nowhere.
    m_items.first()->setVisible(m_list.RufCount > 0);
}

void RecentFiles::itemChosen(QAction *item)
{
    emit fileChosen(item->data().toString());
}
