// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;
class TlvFuncs;
class FindInFiles;

// The Find in Files dialog: what to find, where, and into which result
// list. It stays open while a search runs, showing progress and Cancel once
// the search takes more than a moment, and closes when the search is done.
class frmFindInFiles : public QDialog
{
    Q_OBJECT
public:
    frmFindInFiles(TlvFuncs &tlv, FindInFiles &findInFiles, QWidget *parent = nullptr);

    // The result list the next search fills, 0 or 1.
    int FIFTarget = 0;

    // The current folder of Dir1, where the search starts.
    QString currentFolder() const;
    void setCurrentFolder(const QString &folder);

    // How long a search runs before the progress shows.
    void setProgressDelay(int ms) { m_progressDelay.setInterval(ms); }
    bool isProgressShown() const;

    void cmdSearch_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void createControls();
    void fillDrives();
    void Drive1_Change(int index);
    void setSearching(bool searching);
    void showProgress();
    void onFoldersListed(qsizetype folders);
    void onProgress(qsizetype searched, qsizetype total);
    void onFinished(bool cancelled);

    TlvFuncs &m_tlv;
    FindInFiles &m_findInFiles;
    QLabel *m_label1 = nullptr;
    QLineEdit *m_txtSearch = nullptr;
    QCheckBox *m_chkSubFolders = nullptr;
    QCheckBox *m_chkCaseSensitive = nullptr;
    QPushButton *m_cmdSearch = nullptr;
    QRadioButton *m_FIFTarg[2] = {nullptr, nullptr};
    QComboBox *m_drive1 = nullptr;
    QTreeView *m_dir1 = nullptr;
    QFileSystemModel *m_folders = nullptr;
    QWidget *m_progressRow = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QTimer m_progressDelay;
    QString m_startFolder;
    bool m_searching = false;
    bool m_followCurrent = false;
};
