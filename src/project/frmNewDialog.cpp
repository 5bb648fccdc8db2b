// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/frmNewDialog.h"

#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "core/ProjectPaths.h"
#include "core/RecentProjects.h"
#include "core/SettingsStore.h"
#include "documents/DocumentManager.h"
#include "project/ProjectManager.h"
#include "core/SettingsKeys.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

frmNewDialog::frmNewDialog(TlvFuncs &tlv, MainWindowViews &views, ProjectManager &projects,
                           DocumentManager &documents)
    : ToolDialog(views, QStringLiteral("frmNewDialog"), QStringLiteral("Recent Projects"))
    , m_tlv(tlv)
    , m_projects(projects)
    , m_documents(documents)
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(createNewTab(), QStringLiteral("New"));
    m_tabs->addTab(createExistingTab(), QStringLiteral("Existing"));
    m_tabs->addTab(createRecentTab(), QStringLiteral("Recent Projects"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    loadSettings();
    m_tabs->setCurrentIndex(0);
    fixSize(6870, 3615);
    // The first choice has the keyboard: Return makes a QuakeC file.
    m_firstChoice->setFocus(Qt::OtherFocusReason);
}

QWidget *frmNewDialog::createNewTab()
{
    auto *page = new QWidget(m_tabs);
    auto *layout = new QGridLayout(page);
    auto *newQC = button(QStringLiteral("cmdNewQC"), QStringLiteral("QuakeC File"), page);
    m_firstChoice = newQC;
    auto *newProject = button(QStringLiteral("cmdNewProject"), QStringLiteral("New Project"), page);
    auto *label = new QLabel(QStringLiteral("Show this window.."), page);
    label->setObjectName(QStringLiteral("Label1"));
    m_showWhen = new QComboBox(page);
    m_showWhen->setObjectName(QStringLiteral("ShowWhen"));
    m_showWhen->addItems({QStringLiteral("At Startup"), QStringLiteral("When nothing is loading"), QStringLiteral("Never")});
    m_showWhen->setAccessibleName(QStringLiteral("Show this window"));
    label->setBuddy(m_showWhen);
    auto *closeWindow = button(QStringLiteral("cmdCloseWindow"), QStringLiteral("Close Window"), page);

    layout->addWidget(newQC, 0, 0, 1, 2);
    layout->addWidget(newProject, 1, 0, 1, 2);
    layout->setRowStretch(2, 1);
    layout->addWidget(label, 3, 0);
    layout->addWidget(m_showWhen, 3, 1);
    layout->addWidget(closeWindow, 4, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    connect(newQC, &QPushButton::clicked, this, &frmNewDialog::newQuakeCFile);
    connect(newProject, &QPushButton::clicked, this, &frmNewDialog::newProject);
    connect(closeWindow, &QPushButton::clicked, this, &frmNewDialog::closeWindow);
    return page;
}

QWidget *frmNewDialog::createExistingTab()
{
    auto *page = new QWidget(m_tabs);
    m_files = new QListWidget(page);
    m_files->setObjectName(QStringLiteral("File1"));
    m_files->setAccessibleName(QStringLiteral("Project files in the folder"));
    m_folderModel = new QFileSystemModel(this);
    m_folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_folderModel->setRootPath(QString());
    m_folders = new QTreeView(page);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->setAccessibleName(QStringLiteral("Folders"));
    m_folders->setModel(m_folderModel);
    m_folders->setHeaderHidden(true);
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        m_folders->hideColumn(column);
    m_drives = new QComboBox(page);
    m_drives->setObjectName(QStringLiteral("Drive1"));
    m_drives->setAccessibleName(QStringLiteral("Drive"));
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && m_drives->findText(volume.rootPath()) < 0)
            m_drives->addItem(volume.rootPath());
    }

    auto *layout = new QGridLayout(page);
    layout->addWidget(m_files, 0, 0, 2, 1);
    layout->addWidget(m_folders, 0, 1);
    layout->addWidget(m_drives, 1, 1);

    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    listFiles(m_folderModel->filePath(current));
            });
    connect(m_drives, &QComboBox::activated, this,
            [this](int index) { setCurrentFolder(m_drives->itemText(index)); });
    // A double-click, or Return on the file the keyboard is on.
    connect(m_files, &QListWidget::itemActivated, this, &frmNewDialog::openFile);
    return page;
}

QWidget *frmNewDialog::createRecentTab()
{
    auto *page = new QWidget(m_tabs);
    m_recent = new QListWidget(page);
    m_recent->setObjectName(QStringLiteral("RecentProjects"));
    m_recent->setAccessibleName(QStringLiteral("Recent projects"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_recent);
    connect(m_recent, &QListWidget::itemClicked, this, &frmNewDialog::openRecent);
    connect(m_recent, &QListWidget::itemActivated, this, &frmNewDialog::openRecent);
    return page;
}

int frmNewDialog::showWhenIndex(const QString &stored)
{
    int value = 0;
    // Read the way the start procedure reads it: text that is no number
    // counts as 0, any other number as never.
    if (!SettingsStore::toInt(stored, &value))
        return 0;
    return (value == 0 || value == 1) ? value : 2;
}

void frmNewDialog::loadSettings()
{
    m_showWhen->setCurrentIndex(showWhenIndex(m_tlv.ReadSetting(SettingsKeys::ShowNewDialog, SettingsKeys::ShowNewDialogDefault)));
    m_recent->addItems(RecentProjects::all(m_tlv.settings()));
    setCurrentFolder(initialFolder());
}

QString frmNewDialog::initialFolder() const
{
    const int count = RecentProjects::count(m_tlv.settings());
    const QString last = count > 0 ? RecentProjects::entry(m_tlv.settings(), count) : QString();
    // The project's folder without any Quake folder to check against.
    const ProjectLocation location = ProjectPaths::locate(last, QString(), PathStyle::native());
    if (location.ok && QDir(location.folder).exists())
        return location.folder;
    return QDir::currentPath();
}

void frmNewDialog::setCurrentFolder(const QString &folder)
{
    const QModelIndex index = m_folderModel->index(folder);
    if (index.isValid()) {
        m_folders->setCurrentIndex(index);
        m_folders->expand(index);
        m_folders->scrollTo(index);
    }
    listFiles(folder);
    const QString root = QStorageInfo(folder).rootPath();
    const int drive = m_drives->findText(root);
    if (drive >= 0)
        m_drives->setCurrentIndex(drive);
}

void frmNewDialog::listFiles(const QString &folder)
{
    m_folder = folder;
    m_files->clear();
    m_files->addItems(QDir(folder).entryList({QStringLiteral("progs.src")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void frmNewDialog::newQuakeCFile()
{
    m_documents.NewDocument();
    close();
}

void frmNewDialog::newProject()
{
    m_projects.ShowNewProjectWizardAfterSetup();
    close();
}

void frmNewDialog::closeWindow()
{
    m_tlv.WriteSetting(SettingsKeys::ShowNewDialog, m_showWhen->currentIndex());
    close();
}

void frmNewDialog::openRecent(QListWidgetItem *item)
{
    const QString path = item->text();
    close();
    m_projects.LoadProject(path);
}

void frmNewDialog::openFile(QListWidgetItem *item)
{
    const QString path = QDir(m_folder).filePath(item->text());
    close();
    m_projects.LoadProject(path);
}
