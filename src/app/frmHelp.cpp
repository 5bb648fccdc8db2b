// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmHelp.h"

#include "app/HelpBrowser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString readGuide(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<h1>Talvik User Guide</h1><p>The user guide was not found at %1 (%2). "
                              "Reinstalling the program brings it back.</p>")
            .arg(path.toHtmlEscaped(), file.errorString().toHtmlEscaped());
    return QString::fromUtf8(file.readAll());
}

void collectShortcuts(const QMenu *menu, const QString &path, QList<HelpShortcut> &out)
{
    for (const QAction *action : menu->actions()) {
        const QString caption = path + QStringLiteral(" > ") + QString(action->text()).remove(QLatin1Char('&')).trimmed();
        if (action->menu())
            collectShortcuts(action->menu(), caption, out);
        else if (!action->shortcut().isEmpty())
            out.append({caption, action->shortcut().toString(QKeySequence::NativeText)});
    }
}
} // namespace

frmHelp::frmHelp(const QString &guidePath, const QMenuBar *menus, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_guide(readGuide(guidePath))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Talvik Help"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_back->setText(QStringLiteral("Back"));
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("helpForward"));
    m_forward->setText(QStringLiteral("Forward"));
    auto *home = new QToolButton(this);
    home->setObjectName(QStringLiteral("helpContents"));
    home->setText(QStringLiteral("Contents"));
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("helpSearch"));
    m_searchBox->setPlaceholderText(QStringLiteral("Search the guide"));
    m_searchBox->setAccessibleName(QStringLiteral("Search the guide"));
    m_searchBox->setClearButtonEnabled(true);

    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("helpResults"));
    m_results->setAccessibleName(QStringLiteral("Sections"));
    m_browser = new HelpBrowser(this);
    m_browser->setAccessibleName(QStringLiteral("User guide"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(home);
    bar->addWidget(m_searchBox, 1);
    auto *split = new QSplitter(this);
    split->addWidget(m_results);
    split->addWidget(m_browser);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(860, 600);

    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(home, &QToolButton::clicked, this, &frmHelp::showContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_searchBox, &QLineEdit::textChanged, this, &frmHelp::search);
    connect(m_searchBox, &QLineEdit::returnPressed, this, [this] { openSection(m_results->item(0)); });
    connect(m_results, &QListWidget::itemActivated, this, &frmHelp::openSection);
    connect(m_results, &QListWidget::itemClicked, this, &frmHelp::openSection);

    m_browser->setGuide(QUrl::fromLocalFile(guidePath), m_guide.htmlWithShortcuts(shortcutsOf(menus)));
    search(QString());
}

frmHelp *frmHelp::forWindow(QMainWindow *main, const QString &programFolder)
{
    if (auto *open = main->findChild<frmHelp *>(QString(), Qt::FindDirectChildrenOnly))
        return open;
    return new frmHelp(guidePath(programFolder), main->menuBar(), main);
}

QString frmHelp::guidePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("doc/guide.html"));
}

QList<HelpShortcut> frmHelp::shortcutsOf(const QMenuBar *menus)
{
    QList<HelpShortcut> shortcuts;
    if (!menus)
        return shortcuts;
    for (const QAction *action : menus->actions()) {
        if (action->menu())
            collectShortcuts(action->menu(), QString(action->text()).remove(QLatin1Char('&')), shortcuts);
    }
    return shortcuts;
}

void frmHelp::showContents()
{
    if (m_browser->source() != m_browser->guideUrl())
        m_browser->setSource(m_browser->guideUrl());
    m_browser->verticalScrollBar()->setValue(0);
    show();
    raise();
    activateWindow();
}

void frmHelp::showSearch()
{
    show();
    raise();
    activateWindow();
    m_searchBox->setFocus();
    m_searchBox->selectAll();
}

void frmHelp::search(const QString &query)
{
    m_results->clear();
    for (const HelpSection &section : m_guide.search(query)) {
        auto *item = new QListWidgetItem(section.title, m_results);
        item->setData(Qt::UserRole, section.anchor);
    }
}

void frmHelp::openSection(QListWidgetItem *item)
{
    if (!item)
        return;
    QUrl url = m_browser->guideUrl();
    url.setFragment(item->data(Qt::UserRole).toString());
    m_browser->setSource(url);
}
