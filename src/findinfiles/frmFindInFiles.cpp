// SPDX-License-Identifier: GPL-3.0-or-later
#include "findinfiles/frmFindInFiles.h"

#include "common/TlvFuncs.h"
#include "findinfiles/FindInFiles.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStorageInfo>
#include <QTreeView>

#include <cmath>

namespace {
// Searches shorter than this finish without the progress flashing up.
const int progressDelayMs = 400;
} // namespace

frmFindInFiles::frmFindInFiles(TlvFuncs &tlv, FindInFiles &findInFiles, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_tlv(tlv)
    , m_findInFiles(findInFiles)
{
    setObjectName(QStringLiteral("frmFindInFiles"));
    setWindowTitle(QStringLiteral("Find in Files"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_startFolder = m_findInFiles.startFolder();
    createControls();
    fillDrives();
    setCurrentFolder(m_startFolder);

    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(progressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, &frmFindInFiles::showProgress);
    FindInFilesJob &job = m_findInFiles.job();
    connect(&job, &FindInFilesJob::foldersListed, this, &frmFindInFiles::onFoldersListed);
    connect(&job, &FindInFilesJob::progress, this, &frmFindInFiles::onProgress);
    connect(&job, &FindInFilesJob::finished, this, &frmFindInFiles::onFinished);
}

void frmFindInFiles::createControls()
{
    const auto twipsX = [this](double twips) { return int(std::lround(twips * logicalDpiX() / 1440.0)); };
    const auto twipsY = [this](double twips) { return int(std::lround(twips * logicalDpiY() / 1440.0)); };

    m_label1 = new QLabel(QStringLiteral("Search for"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->setAccessibleName(QStringLiteral("Search for"));
    m_txtSearch->setMinimumWidth(twipsX(3735));
    m_label1->setBuddy(m_txtSearch);

    m_chkSubFolders = new QCheckBox(QStringLiteral("Search Subfolders"), this);
    m_chkSubFolders->setObjectName(QStringLiteral("chkSubFolders"));
    m_chkSubFolders->setChecked(true);
    m_chkCaseSensitive = new QCheckBox(QStringLiteral("Case Sensitive"), this);
    m_chkCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
    m_cmdSearch = new QPushButton(QStringLiteral("Search"), this);
    m_cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    m_cmdSearch->setDefault(true);
    m_cmdSearch->setMinimumSize(twipsX(2055), twipsY(375));
    connect(m_cmdSearch, &QPushButton::clicked, this, &frmFindInFiles::cmdSearch_Click);
    for (int i = 0; i < 2; ++i) {
        m_FIFTarg[i] = new QRadioButton(QStringLiteral("Find in Files %1").arg(i + 1), this);
        m_FIFTarg[i]->setObjectName(QStringLiteral("FIFTarg%1").arg(i));
        connect(m_FIFTarg[i], &QRadioButton::clicked, this, [this, i] { FIFTarget = i; });
    }
    m_FIFTarg[0]->setChecked(true);
    FIFTarget = 0;

    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName(QStringLiteral("Drive1"));
    m_drive1->setAccessibleName(QStringLiteral("Drive"));
    m_drive1->setMinimumWidth(twipsX(2295));
    connect(m_drive1, &QComboBox::activated, this, &frmFindInFiles::Drive1_Change);

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    m_folders->setRootPath(QString());
    m_dir1 = new QTreeView(this);
    m_dir1->setObjectName(QStringLiteral("Dir1"));
    m_dir1->setAccessibleName(QStringLiteral("Folder to search"));
    m_dir1->setModel(m_folders);
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_dir1->hideColumn(column);
    m_dir1->header()->hide();
    m_dir1->setMinimumSize(twipsX(2295), twipsY(1215));
    // The tree fills and sorts itself in the background: keep the current
    // folder in sight as the folders around it arrive, until the user
    // scrolls or picks something himself.
    auto follow = [this] {
        if (m_followCurrent)
            QTimer::singleShot(0, m_dir1, [this] {
                if (m_followCurrent)
                    m_dir1->scrollTo(m_dir1->currentIndex());
            });
    };
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, follow);
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, follow);
    auto stopFollowing = [this] { m_followCurrent = false; };
    connect(m_dir1, &QAbstractItemView::pressed, this, stopFollowing);
    connect(m_dir1, &QTreeView::expanded, this, stopFollowing);
    connect(m_dir1->verticalScrollBar(), &QScrollBar::actionTriggered, this, stopFollowing);

    m_progressRow = new QWidget(this);
    m_progressRow->setObjectName(QStringLiteral("progressRow"));
    m_progressText = new QLabel(m_progressRow);
    m_progressText->setObjectName(QStringLiteral("lblProgress"));
    m_progressBar = new QProgressBar(m_progressRow);
    m_progressBar->setObjectName(QStringLiteral("prgSearch"));
    m_progressBar->setAccessibleName(QStringLiteral("Search progress"));
    m_progressBar->setTextVisible(false);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), m_progressRow);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmFindInFiles::cmdCancel_Click);
    auto *progressLayout = new QGridLayout(m_progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(m_progressText, 0, 0, 1, 2);
    progressLayout->addWidget(m_progressBar, 1, 0);
    progressLayout->addWidget(m_cmdCancel, 1, 1);
    m_progressRow->hide();

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_label1);
    searchRow->addWidget(m_txtSearch, 1);

    auto *layout = new QGridLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(searchRow, 0, 0, 1, 2);
    layout->addWidget(m_chkSubFolders, 1, 0);
    layout->addWidget(m_chkCaseSensitive, 2, 0);
    layout->addWidget(m_cmdSearch, 3, 0);
    layout->addWidget(m_FIFTarg[0], 4, 0);
    layout->addWidget(m_FIFTarg[1], 5, 0);
    layout->addWidget(m_drive1, 1, 1);
    layout->addWidget(m_dir1, 2, 1, 4, 1);
    layout->addWidget(m_progressRow, 6, 0, 1, 2);
    layout->setRowStretch(5, 1);
    // The text to search for has the keyboard; Return searches, Escape closes.
    m_txtSearch->setFocus(Qt::OtherFocusReason);
}

// The mounted volumes stand for the drives; the one holding the start
// folder is chosen.
void frmFindInFiles::fillDrives()
{
    int chosen = -1;
    qsizetype longest = -1;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        m_drive1->addItem(root, root);
        const QString start = QDir::toNativeSeparators(m_startFolder);
        const bool holds = start == root || start.startsWith(root.endsWith(QDir::separator()) ? root : root + QDir::separator());
        if (holds && root.size() > longest) {
            longest = root.size();
            chosen = m_drive1->count() - 1;
        }
    }
    if (chosen >= 0)
        m_drive1->setCurrentIndex(chosen);
}

void frmFindInFiles::Drive1_Change(int index)
{
    const QString root = m_drive1->itemData(index).toString();
    if (!root.isEmpty())
        setCurrentFolder(root);
}

QString frmFindInFiles::currentFolder() const
{
    const QModelIndex current = m_dir1->currentIndex();
    if (!current.isValid())
        return m_startFolder;
    return QDir::toNativeSeparators(m_folders->filePath(current));
}

void frmFindInFiles::setCurrentFolder(const QString &folder)
{
    const QModelIndex index = m_folders->index(folder);
    if (!index.isValid())
        return;
    m_dir1->setCurrentIndex(index);
    m_dir1->scrollTo(index);
    m_followCurrent = true;
}

bool frmFindInFiles::isProgressShown() const
{
    return !m_progressRow->isHidden();
}

void frmFindInFiles::cmdSearch_Click()
{
    if (m_searching)
        return;
    const FindRequest request{currentFolder(), m_txtSearch->text(), m_chkSubFolders->isChecked(),
                              m_chkCaseSensitive->isChecked()};
    if (!m_findInFiles.search(request, FIFTarget))
        return;
    if (!m_findInFiles.isSearching()) {
        close();
        return;
    }
    setSearching(true);
}

void frmFindInFiles::cmdCancel_Click()
{
    if (m_searching)
        m_findInFiles.cancelSearch();
}

void frmFindInFiles::setSearching(bool searching)
{
    m_searching = searching;
    for (QWidget *control : std::initializer_list<QWidget *>{m_txtSearch, m_chkSubFolders, m_chkCaseSensitive,
                                                             m_cmdSearch, m_FIFTarg[0], m_FIFTarg[1], m_drive1, m_dir1})
        control->setEnabled(!searching);
    if (searching) {
        m_progressText->setText(QStringLiteral("Listing folders..."));
        m_progressBar->setRange(0, 0);
        m_progressDelay.start();
    } else {
        m_progressDelay.stop();
        m_progressRow->hide();
    }
}

void frmFindInFiles::showProgress()
{
    if (m_searching)
        m_progressRow->show();
}

void frmFindInFiles::onFoldersListed(qsizetype folders)
{
    if (m_searching)
        m_progressText->setText(QStringLiteral("Listing folders... %1").arg(folders));
}

void frmFindInFiles::onProgress(qsizetype searched, qsizetype total)
{
    if (!m_searching)
        return;
    m_progressText->setText(QStringLiteral("%1 of %2 files searched").arg(searched).arg(total));
    // The bar counts in thousandths, so any number of files fits its int range.
    m_progressBar->setRange(0, 1000);
    m_progressBar->setValue(total > 0 ? int(searched * 1000 / total) : 1000);
}

void frmFindInFiles::onFinished(bool cancelled)
{
    if (!m_searching)
        return;
    setSearching(false);
    // A cancelled search keeps the dialog, so the search can be changed and run again.
    if (!cancelled)
        close();
}

// Closing the dialog in any way (its close box, Escape) stops a running search.
void frmFindInFiles::closeEvent(QCloseEvent *event)
{
    if (m_searching)
        m_findInFiles.cancelSearch();
    QDialog::closeEvent(event);
}

void frmFindInFiles::done(int result)
{
    if (m_searching)
        m_findInFiles.cancelSearch();
    QDialog::done(result);
}
