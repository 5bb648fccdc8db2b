// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/NewProject.h"
#include "project/ToolDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TlvFuncs;
class MainWindowViews;
class ProjectManager;

// The new-project wizard: a name, where the code comes from, and the game
// to build for, on three pages; Finish works on any of them.
class frmNewProject : public ToolDialog
{
    Q_OBJECT
public:
    frmNewProject(TlvFuncs &tlv, MainWindowViews &views, ProjectManager &projects);

    static QString noQuakeFolderMessage();

    QStackedWidget *pages() const { return m_pages; }
    QLineEdit *projectName() const { return m_name; }
    QRadioButton *codeFrom(int index) const { return index == 0 ? m_defaultCode : m_emptyCode; }
    QComboBox *gameType() const { return m_gameType; }
    QPushButton *back() const { return m_back; }
    QPushButton *nextStep() const { return m_next; }
    QPushButton *finish() const { return m_finish; }
    // What the Quake folder lacks of the game data a mod needs, and what to
    // copy where; hidden when it lacks nothing (or is not set at all).
    QLabel *gameDataNote() const { return m_gameDataNote; }

    void ChangeTab(int step);
    void cmdFinish_Click();

    static QString defaultName() { return QStringLiteral("Text1"); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createNamePage();
    QWidget *createCodePage();
    QWidget *createGamePage();
    void updateButtons();
    NewProject::Existing askAboutExistingFiles(const NewProject::Outcome &outcome);
    QString gameDataAdvice() const;
    // The control the user works with on page.
    QWidget *pageControl(int page) const;
    static QString createdMessage(const QString &projectFile, const QString &advice);

    TlvFuncs &m_tlv;
    ProjectManager &m_projects;
    QStackedWidget *m_pages = nullptr;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_defaultCode = nullptr;
    QRadioButton *m_emptyCode = nullptr;
    QComboBox *m_gameType = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_finish = nullptr;
    QLabel *m_gameDataNote = nullptr;
};
