// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/frmNewProject.h"

#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "core/NewProject.h"
#include "platform/Prompter.h"
#include "project/ProjectManager.h"
#include "core/SettingsKeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QString frmNewProject::noQuakeFolderMessage()
{
    return QStringLiteral("Quake folder not set up! Use the Options menu then reload the wizard!");
}

frmNewProject::frmNewProject(TlvFuncs &tlv, MainWindowViews &views, ProjectManager &projects)
    : ToolDialog(views, QStringLiteral("frmNewProject"), QStringLiteral("New Project Wizard"))
    , m_tlv(tlv)
    , m_projects(projects)
{
    if (m_tlv.ReadSetting(SettingsKeys::QuakeFolder, QString()).isEmpty()) {
        m_tlv.prompter().message(noQuakeFolderMessage());
        m_main.showOptions();
    }

    // The pages change only through the buttons, so they show no tabs.
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("SSTab1"));
    m_pages->addWidget(createNamePage());
    m_pages->addWidget(createCodePage());
    m_pages->addWidget(createGamePage());

    m_back = button(QStringLiteral("Back"), QStringLiteral("<<Back"), this);
    m_next = button(QStringLiteral("NextStep"), QStringLiteral("Next>>"), this);
    m_finish = button(QStringLiteral("cmdFinish"), QStringLiteral("Finish"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addStretch(1);
    buttons->addWidget(m_finish);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, [this] { ChangeTab(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { ChangeTab(1); });
    connect(m_finish, &QPushButton::clicked, this, &frmNewProject::cmdFinish_Click);

    m_pages->setCurrentIndex(0);
    updateButtons();
    fixSize(5640, 1455);
}

QWidget *frmNewProject::createNamePage()
{
    auto *page = new QWidget(m_pages);
    auto *label = new QLabel(QStringLiteral("Project Name"), page);
    label->setObjectName(QStringLiteral("GameDir"));
    m_name = new QLineEdit(QStringLiteral("Text1"), page);
    m_name->setObjectName(QStringLiteral("Text1"));
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(m_name, 1);
    return page;
}

QWidget *frmNewProject::createCodePage()
{
    auto *page = new QWidget(m_pages);
    m_defaultCode = new QRadioButton(QStringLiteral("Talvik Default Code (Vantor)"), page);
    m_defaultCode->setObjectName(QStringLiteral("CodeFrom0"));
    m_defaultCode->setChecked(true);
    m_emptyCode = new QRadioButton(QStringLiteral("Create all new code (Not reccomended!!)"), page);
    m_emptyCode->setObjectName(QStringLiteral("CodeFrom2"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_defaultCode);
    layout->addWidget(m_emptyCode);
    return page;
}

QWidget *frmNewProject::createGamePage()
{
    auto *page = new QWidget(m_pages);
    auto *label = new QLabel(QStringLiteral("Build for..."), page);
    label->setObjectName(QStringLiteral("Label2"));
    m_gameType = new QComboBox(page);
    m_gameType->setObjectName(QStringLiteral("GameType"));
    m_gameType->addItems({QStringLiteral("Normal Quake"), QStringLiteral("QuakeWorld")});
    m_gameType->setCurrentIndex(0);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(label);
    layout->addWidget(m_gameType, 1);
    return page;
}

void frmNewProject::ChangeTab(int step)
{
    const int page = m_pages->currentIndex() + step;
    if (page < 0 || page >= m_pages->count())
        return;
    m_pages->setCurrentIndex(page);
    updateButtons();
}

void frmNewProject::updateButtons()
{
    const int page = m_pages->currentIndex();
    m_back->setEnabled(page != 0);
    m_next->setEnabled(page < m_pages->count() - 1);
}

void frmNewProject::cmdFinish_Click()
{
    NewProject::Request request;
    request.quakeFolder = m_tlv.ReadSetting(SettingsKeys::QuakeFolder, QString());
    request.name = m_name->text();
    request.code = m_defaultCode->isChecked() ? NewProject::Code::DefaultBase : NewProject::Code::Empty;
    request.game = m_gameType->currentIndex() == 1 ? NewProject::Game::QuakeWorld : NewProject::Game::Quake;
    request.programFolder = m_tlv.programFolder();
    request.headerLine = m_tlv.ProjectHeaderLine;

    NewProject::Outcome outcome = NewProject::create(request);
    Prompter &prompter = m_tlv.prompter();
    if (outcome.result == NewProject::Result::FilesExist) {
        request.existing = askAboutExistingFiles(outcome);
        if (request.existing == NewProject::Existing::Refuse)
            return;
        outcome = NewProject::create(request);
    }
    switch (outcome.result) {
    case NewProject::Result::Created:
        prompter.message(QStringLiteral("Project Created..."));
        close();
        m_projects.LoadProject(outcome.projectFile);
        return;
    case NewProject::Result::GameExists:
        prompter.message(QStringLiteral("Game Exists! Aborting"));
        close();
        return;
    // The rest leave the wizard open, so the input can be put right.
    case NewProject::Result::BadName:
        prompter.message(QStringLiteral("The project name must name one folder: not empty, without \"/\" or \"\\\", "
                                        "and not \".\" or \"..\"."));
        return;
    case NewProject::Result::NoQuakeFolder:
        prompter.message(noQuakeFolderMessage());
        return;
    case NewProject::Result::NoCodeBase:
        prompter.message(QStringLiteral("The default code base was not found in ") + outcome.problemPath
                         + QStringLiteral(". Choose \"Create all new code\" or reinstall Talvik."));
        return;
    case NewProject::Result::FilesExist: // answered above
        return;
    case NewProject::Result::WriteFailed:
        prompter.message(QStringLiteral("There was a problem writing to ") + outcome.problemPath + QLatin1Char('.')
                         + (outcome.reason.isEmpty() ? QString() : QLatin1Char('\n') + outcome.reason));
        return;
    }
}

// One question for all of them: Yes replaces every listed file, No keeps
// the user's and copies the rest, Cancel makes nothing.
NewProject::Existing frmNewProject::askAboutExistingFiles(const NewProject::Outcome &outcome)
{
    const QString text = QStringLiteral("These files already exist in ") + outcome.problemPath + QStringLiteral(":\n\n")
                         + outcome.existingFiles.join(QLatin1Char('\n'))
                         + QStringLiteral("\n\nReplace them with the default code base's files?\n"
                                          "Yes replaces them all, No keeps yours, Cancel creates nothing.");
    switch (m_tlv.prompter().message(text, Prompter::Buttons::YesNoCancel)) {
    case Prompter::Answer::Yes:
        return NewProject::Existing::Replace;
    case Prompter::Answer::No:
        return NewProject::Existing::Keep;
    default:
        return NewProject::Existing::Refuse;
    }
}
