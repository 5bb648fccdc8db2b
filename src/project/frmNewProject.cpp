// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/frmNewProject.h"

#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "core/NewProject.h"
#include "core/QuakeSetup.h"
#include "platform/Prompter.h"
#include "project/ProjectManager.h"
#include "core/SettingsKeys.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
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
    // Said while the user goes on: a mod can be written without the data,
    // only not run.
    m_gameDataNote = new QLabel(gameDataAdvice(), this);
    m_gameDataNote->setObjectName(QStringLiteral("gameDataNote"));
    m_gameDataNote->setWordWrap(true);
    m_gameDataNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_gameDataNote->setVisible(!m_gameDataNote->text().isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_gameDataNote);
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
    m_name = new QLineEdit(defaultName(), page);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setAccessibleName(QStringLiteral("Project name"));
    label->setBuddy(m_name);
    m_name->installEventFilter(this);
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
    m_gameType->setAccessibleName(QStringLiteral("Build for"));
    label->setBuddy(m_gameType);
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
    const bool last = page >= m_pages->count() - 1;
    m_back->setEnabled(page != 0);
    m_next->setEnabled(!last);
    // Return steps on, and finishes on the last page.
    m_next->setDefault(!last);
    m_finish->setDefault(last);
    // The page's own control takes the keys, so the user need not reach
    // for the mouse between pages.
    pageControl(page)->setFocus(Qt::OtherFocusReason);
}

QWidget *frmNewProject::pageControl(int page) const
{
    switch (page) {
    case 0:
        return m_name;
    case 1:
        return m_emptyCode->isChecked() ? m_emptyCode : m_defaultCode;
    default:
        return m_gameType;
    }
}

void frmNewProject::showEvent(QShowEvent *event)
{
    ToolDialog::showEvent(event);
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

bool frmNewProject::eventFilter(QObject *watched, QEvent *event)
{
    // Until the user has changed it, the default name is there to be typed
    // over, however the field got the focus; a click would otherwise put
    // the caret into it after the selection was made.
    if (watched == m_name && event->type() == QEvent::FocusIn && m_name->text() == defaultName())
        QTimer::singleShot(0, m_name, [this] {
            if (m_name->hasFocus() && m_name->text() == defaultName())
                m_name->selectAll();
        });
    return ToolDialog::eventFilter(watched, event);
}

QString frmNewProject::gameDataAdvice() const
{
    const QString quakeFolder = m_tlv.ReadSetting(SettingsKeys::QuakeFolder, QString());
    if (quakeFolder.isEmpty() || !QFileInfo(quakeFolder).isDir())
        return QString();
    return QuakeSetup::gameDataAdvice(quakeFolder, QuakeSetup::missingGameData(quakeFolder, true));
}

QString frmNewProject::createdMessage(const QString &projectFile, const QString &advice)
{
    const QDir sources = QFileInfo(projectFile).absoluteDir();
    QDir game = sources;
    game.cdUp();
    QString text = QStringLiteral("Project Created...\n\nThe mod's folder is %1; its sources are in %2.")
                       .arg(QDir::toNativeSeparators(game.path()), QDir::toNativeSeparators(sources.path()));
    if (!advice.isEmpty())
        text += QStringLiteral("\n\n") + advice;
    return text;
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
        prompter.message(createdMessage(outcome.projectFile, gameDataAdvice()));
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
