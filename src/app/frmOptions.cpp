// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmOptions.h"

#include "app/CompilerOptionsPage.h"
#include "app/EditorOptionsPage.h"
#include "common/TlvFuncs.h"
#include "documents/EditorPreferences.h"
#include "core/PathStyle.h"
#include "core/QuakeSetup.h"
#include "platform/Prompter.h"
#include "core/SettingsKeys.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

frmOptions::frmOptions(TlvFuncs &tlv, EditorPreferences *preferences, QWidget *parent)
    : QDialog(parent)
    , m_tlv(tlv)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    buildControls();
    loadFromSettings();
    // The first field has the keyboard; Return is OK, Escape Cancel.
    StartMax->setFocus(Qt::OtherFocusReason);
}

QString frmOptions::defaultQuakeFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\quake");
#else
    return QDir::homePath() + QStringLiteral("/quake");
#endif
}

QString frmOptions::defaultEngine()
{
#ifdef Q_OS_WIN
    return QStringLiteral("winquake.exe");
#else
    return QStringLiteral("quakespasm");
#endif
}

void frmOptions::buildControls()
{
    auto *frame2 = new QGroupBox(QStringLiteral("Program Options"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    StartMax = new QCheckBox(QStringLiteral("Start new windows Maximized"), frame2);
    StartMax->setObjectName(QStringLiteral("StartMax"));
    StartMax->setToolTip(QStringLiteral("All new windows start maximized"));
    nShowSplash = new QCheckBox(QStringLiteral("Show Splash Screen"), frame2);
    nShowSplash->setObjectName(QStringLiteral("nShowSplash"));
    nShowSplash->setToolTip(QStringLiteral("Show Splash Screen"));
    // Only on the user's word does the program take the desktop's default
    // for QuakeC files from whatever the user chose before.
    openQuakeCFiles = new QCheckBox(QStringLiteral("Open .qc files with Talvik"), frame2);
    openQuakeCFiles->setObjectName(QStringLiteral("openQuakeCFiles"));
    openQuakeCFiles->setToolTip(
        QStringLiteral("Make Talvik the program that opens .qc files and progs.src (from the next start)"));

    qfolder = new QLabel(frame2);
    qfolder->setObjectName(QStringLiteral("qfolder"));
    qfolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qfolder->setMinimumWidth(180);
    qfolder->setAccessibleName(QStringLiteral("Quake folder"));
    qfolderButton = new QPushButton(QStringLiteral("..."), frame2);
    qfolderButton->setObjectName(QStringLiteral("qfolderButton"));
    qfolderButton->setToolTip(QStringLiteral("Choose the Quake folder"));
    qfolderButton->setAccessibleName(QStringLiteral("Choose the Quake folder"));
#ifdef Q_OS_WIN
    qfolderButton->hide();
#endif
    nparams = new QLineEdit(frame2);
    nparams->setObjectName(QStringLiteral("nparams"));
    nparams->setToolTip(QStringLiteral("Always add these parameters to Execution"));
    nparams->setAccessibleName(QStringLiteral("Quake parameters"));
    qengine = new QLineEdit(frame2);
    qengine->setObjectName(QStringLiteral("qengine"));
    qengine->setToolTip(QStringLiteral("Use this executable to run your projects."));
    qengine->setAccessibleName(QStringLiteral("Engine"));
    Browse = new QPushButton(QStringLiteral("Browse"), frame2);
    Browse->setObjectName(QStringLiteral("Browse"));
    Browse->setAutoDefault(false);
    qfolderButton->setAutoDefault(false);

    auto *grid = new QGridLayout(frame2);
    grid->addWidget(StartMax, 0, 0, 1, 3);
    grid->addWidget(nShowSplash, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Quake Folder"), frame2), 2, 0);
    grid->addWidget(qfolder, 2, 1);
    grid->addWidget(qfolderButton, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Quake Params"), frame2), 3, 0);
    grid->addWidget(nparams, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Engine"), frame2), 4, 0);
    grid->addWidget(qengine, 4, 1);
    grid->addWidget(Browse, 4, 2);
    grid->addWidget(openQuakeCFiles, 5, 0, 1, 3);

    auto *frame3 = new QGroupBox(QStringLiteral("Compiler Options"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    frame3->setToolTip(QStringLiteral("Compiler warning level"));
    auto *warnLayout = new QVBoxLayout(frame3);
    m_warnGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        warn[i] = new QRadioButton(i == 0 ? QStringLiteral("No Warnings") : QStringLiteral("Warning Level %1").arg(i), frame3);
        warn[i]->setObjectName(QStringLiteral("warn%1").arg(i));
        m_warnGroup->addButton(warn[i], i);
        warnLayout->addWidget(warn[i]);
    }
    connect(m_warnGroup, &QButtonGroup::idClicked, this, [this](int id) { nwarning = id; });

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    connect(OK, &QPushButton::clicked, this, &frmOptions::accept);
    connect(Cancel, &QPushButton::clicked, this, &frmOptions::reject);
    connect(Browse, &QPushButton::clicked, this, &frmOptions::browseEngine);
    connect(qfolderButton, &QPushButton::clicked, this, &frmOptions::chooseQuakeFolder);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Cancel);
    auto *right = new QVBoxLayout;
    right->addWidget(frame3);
    right->addStretch();
    // The program's options keep their arrangement on the first page; the
    // editor's come second, and OK and Cancel answer for both.
    auto *program = new QWidget;
    program->setObjectName(QStringLiteral("ProgramPage"));
    auto *main = new QHBoxLayout(program);
    main->addWidget(frame2, 1);
    main->addLayout(right);
    editorPage = new EditorOptionsPage;
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addTab(program, QStringLiteral("Program"));
    pages->addTab(editorPage, QStringLiteral("Editor"));
    compilerPage = new CompilerOptionsPage(m_tlv.prompter());
    pages->addTab(compilerPage, QStringLiteral("Compiler"));

    m_guidance = new QLabel(this);
    m_guidance->setObjectName(QStringLiteral("guidance"));
    m_guidance->setAccessibleName(QStringLiteral("What a first project needs"));
    m_guidance->setWordWrap(true);
    m_guidance->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_guidance->hide();
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(m_guidance);
    outer->addWidget(pages);
    outer->addLayout(buttons);
}

void frmOptions::loadFromSettings()
{
    nShowSplash->setChecked(m_tlv.ReadSettingInt(SettingsKeys::ShowSplash, SettingsKeys::ShowSplashDefault) != 0);
    nparams->setText(m_tlv.ReadSetting(SettingsKeys::EngineParameters));
    // A level outside 0-4 has no button: none is selected and OK keeps it.
    nwarning = m_tlv.WarningLevel;
    m_warnGroup->setExclusive(false);
    for (QRadioButton *button : warn)
        button->setChecked(false);
    m_warnGroup->setExclusive(true);
    if (nwarning >= 0 && nwarning <= 4)
        warn[nwarning]->setChecked(true);
    StartMax->setChecked(m_tlv.ReadSettingInt(SettingsKeys::StartMax, SettingsKeys::StartMaxDefault) != 0);
    openQuakeCFiles->setChecked(
        m_tlv.ReadSettingInt(SettingsKeys::OpenQuakeCFiles, SettingsKeys::OpenQuakeCFilesDefault) != 0);
    qfolder->setText(m_tlv.ReadSetting(SettingsKeys::QuakeFolder, defaultQuakeFolder()));
    qengine->setText(m_tlv.ReadSetting(SettingsKeys::QuakeEngine, defaultEngine()));
    editorPage->load(editorOptions());
    compilerPage->load(m_tlv.ReadSetting(SettingsKeys::Compiler), m_tlv.ReadSetting(SettingsKeys::CompilerArguments));
}

EditorOptions frmOptions::editorOptions() const
{
    if (m_preferences)
        return m_preferences->options();
    return EditorOptions::read(m_tlv.settings());
}

void frmOptions::showFirstRunGuidance(const QString &home, const QString &searchPath, const QString &gamesFolder)
{
    const QString folder = QuakeSetup::proposeQuakeFolder(QuakeSetup::candidateFolders(home));
    const QStringList engines = QuakeSetup::enginesOnPath(searchPath, gamesFolder);
    const bool compiler = !QStandardPaths::findExecutable(QStringLiteral("fteqcc"),
                                                          searchPath.split(QDir::listSeparator(), Qt::SkipEmptyParts))
                               .isEmpty();
    if (!folder.isEmpty() && m_tlv.ReadSetting(SettingsKeys::QuakeFolder).isEmpty())
        qfolder->setText(folder);
    if (!engines.isEmpty() && m_tlv.ReadSetting(SettingsKeys::QuakeEngine).isEmpty())
        qengine->setText(engines.first());
    m_guidance->setText(QuakeSetup::guidance(folder, engines, compiler));
    m_guidance->show();
}

void frmOptions::browseEngine()
{
    const PathStyle style = PathStyle::native();
#ifdef Q_OS_WIN
    const QString chosen = m_tlv.prompter().openFile(QStringLiteral("Open"), QStringLiteral("Executable Files (*.exe)|*.exe"),
                                                     qfolder->text() + QStringLiteral("\\*.exe"));
#else
    const QString chosen = m_tlv.prompter().openFile(QStringLiteral("Open"), QStringLiteral("Executable Files|*"),
                                                     qfolder->text());
#endif
    if (chosen.isEmpty())
        return;
    const QString folder = style.folder(chosen);
    const QString name = QFileInfo(chosen).fileName();
#ifdef Q_OS_WIN
    qengine->setText(name);
    qfolder->setText(folder);
#else
    // Engines live apart from the game data here: the Quake folder stays
    // as chosen, and an engine outside it keeps its full path.
    const QString quakeFolder = QDir::cleanPath(qfolder->text());
    qengine->setText(QDir::cleanPath(folder) == quakeFolder ? name : chosen);
#endif
}

void frmOptions::chooseQuakeFolder()
{
    const QString chosen = m_tlv.prompter().chooseFolder(QStringLiteral("Quake Folder"), qfolder->text());
    if (!chosen.isEmpty())
        qfolder->setText(QDir::cleanPath(chosen));
}

void frmOptions::accept()
{
    m_tlv.WriteSetting(SettingsKeys::ShowSplash, nShowSplash->isChecked() ? 1 : 0);
    m_tlv.WriteSetting(SettingsKeys::EngineParameters, nparams->text());
    m_tlv.WriteSetting(SettingsKeys::StartMax, StartMax->isChecked() ? 1 : 0);
    m_tlv.WriteSetting(SettingsKeys::OpenQuakeCFiles, openQuakeCFiles->isChecked() ? 1 : 0);
    m_tlv.WriteSetting(SettingsKeys::QuakeEngine, qengine->text());
    m_tlv.WriteSetting(SettingsKeys::QuakeFolder, qfolder->text());
    m_tlv.WriteSetting(SettingsKeys::Compiler, compilerPage->chosen());
    m_tlv.WriteSetting(SettingsKeys::CompilerArguments, compilerPage->arguments());
    m_tlv.WarningLevel = nwarning;
    const EditorOptions options = editorPage->options(editorOptions());
    if (m_preferences)
        m_preferences->setOptions(options);
    else
        options.write(m_tlv.settings());
    QDialog::accept();
}
