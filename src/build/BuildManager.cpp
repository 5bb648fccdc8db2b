// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/BuildManager.h"

#include "common/ActionIds.h"
#include "common/BottomPane.h"
#include "common/MainWindowViews.h"
#include "common/TlvFuncs.h"
#include "build/EngineConsole.h"
#include "core/FileWriter.h"
#include "core/NewerSyntax.h"
#include "core/PathStyle.h"
#include "core/ProgsSource.h"
#include "core/QuakeSetup.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "project/ProjectManager.h"
#include "core/SettingsKeys.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTimer>

namespace {

const QString logName = QStringLiteral("immediate.log");

// The compiler's log is 8-bit text: UTF-8 where it is valid (file names on
// this system), else one character per byte.
QString decodeLog(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

BuildManager::BuildManager(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents,
                           ProjectManager &projects)
    : m_tlv(tlv)
    , m_views(views)
    , m_documents(documents)
    , m_projects(projects)
    , m_timer1(new QTimer(this))
{
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);
    connect(m_timer1, &QTimer::timeout, this, &BuildManager::timer1Tick);
    // The messages stay for the Problems tab, the marks and Next Message
    // until the next compile; only this view empties.
    m_immediateTab = m_views.bottomPane().addList(
        QStringLiteral("Immediate"), [this](QWidget *parent) { return makeImmediate(parent); },
        [this] { m_immediateFilter.clearView(); });
    setCompileRunning(false);
}

BottomPane::ListPage BuildManager::makeImmediate(QWidget *parent)
{
    m_immediate = new QListView(parent);
    m_immediate->setObjectName(QStringLiteral("Immediate"));
    m_immediate->setUniformItemSizes(true);
    m_immediate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Watching the messages only from now changes nothing: no Clear can
    // have hidden any before the list existed.
    m_immediateFilter.setSourceModel(&m_messages);
    m_immediate->setModel(&m_immediateFilter);
    connect(m_immediate, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { openMessage(m_immediateFilter.mapToSource(index).row()); });
    return {m_immediate, nullptr};
}

QListView *BuildManager::immediate()
{
    m_views.bottomPane().list(m_immediateTab);
    return m_immediate;
}

MessagesFilter &BuildManager::immediateFilter()
{
    immediate();
    return m_immediateFilter;
}

BuildManager::~BuildManager()
{
    if (m_compileRunning)
        endDriverGroup();
}

void BuildManager::setCompileRunning(bool running)
{
    m_compileRunning = running;
    if (!running)
        m_driverGroup = 0;
    if (QAction *stop = m_views.action(ActionIds::BuildStop))
        stop->setEnabled(running);
}

void BuildManager::endDriverGroup()
{
    if (m_driverGroup > 0)
        m_tlv.shell().EndProcessGroup(m_driverGroup);
}

void BuildManager::Stop()
{
    if (!m_compileRunning)
        return;
    endDriverGroup();
    m_timer1->stop();
    setCompileRunning(false);
    // An Execute waiting for this compile must not start the engine later.
    m_runAfterCompile = false;
    m_views.statusLine()->showMessage(QStringLiteral("Compile stopped"));
}

QString BuildManager::driverPath() const
{
    return m_tlv.helperProgram(QStringLiteral("frikqcc"));
}

QString BuildManager::logPath() const
{
    return QDir(m_tlv.compileFolder()).filePath(logName);
}

void BuildManager::Compile()
{
    // The one step whose failure stops the compile; SaveProject has told the user.
    if (!m_projects.SaveProject())
        return;
    const PathStyle style = PathStyle::native();
    QFile::remove(style.join(m_projects.state().ProjectFolder, QStringLiteral("error.log")));
    QFile::remove(logPath());
    QStringList arguments{QStringLiteral("-src"), m_projects.state().ProjectFolder, QStringLiteral("-allownest"),
                          QStringLiteral("-warn"), QString::number(m_tlv.WarningLevel)};
    const QString compiler = m_tlv.ReadSetting(SettingsKeys::Compiler);
    if (!compiler.isEmpty())
        arguments << QStringLiteral("-compiler") << compiler;
    for (const QString &extra : Shell::splitUserArguments(m_tlv.ReadSetting(SettingsKeys::CompilerArguments)))
        arguments << QStringLiteral("-compilerarg") << extra;
    // A Cancel on the way means the user does not want this compile (or the
    // run after it) yet.
    if (!m_documents.SaveAllDocuments()) {
        m_runAfterCompile = false;
        return;
    }
    QDir().mkpath(m_tlv.compileFolder());
    // A compile still running would write its log over this one's.
    if (m_compileRunning)
        endDriverGroup();
    setCompileRunning(false);
    qint64 driver = 0;
    if (!m_tlv.shell().RunProgram(m_tlv.compileFolder(), driverPath(), arguments, &driver)) {
        m_tlv.prompter().message(QStringLiteral("Could not start the compiler: ") + driverPath());
        return;
    }
    m_compiledProject = m_projects.state().ProjectFile;
    setCompileRunning(true);
    m_driverGroup = driver;
    m_compileClock.start();
    m_views.statusLine()->showMessage(progressText(0));
    m_timer1->start();
}

void BuildManager::timer1Tick()
{
    // A log that arrives after its project was closed or replaced belongs
    // to no open project: its jumps and its output would land elsewhere.
    if (m_projects.state().ProjectFile != m_compiledProject) {
        endDriverGroup();
        setCompileRunning(false);
        m_timer1->stop();
        m_views.statusLine()->clearMessage();
        return;
    }
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly)) {
        m_views.statusLine()->showMessage(progressText(m_compileClock.isValid() ? m_compileClock.elapsed() / 1000 : 0));
        return;
    }
    log.close();
    m_timer1->stop();
    setCompileRunning(false);
    ReadCompileLog();
}

QString BuildManager::progressText(qint64 seconds)
{
    const QString compiling = QStringLiteral("Compiling\u2026");
    return seconds <= 0 ? compiling : compiling + QStringLiteral(" %1 s").arg(seconds);
}

void BuildManager::ReadCompileLog()
{
    m_views.statusLine()->clearMessage();
    m_views.bottomPane().showList(0);
    m_projects.setProjectChanged(false);
    m_compileSucceeded = true;
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return;
    m_messages.setLog(decodeLog(log.readAll()));

    const int errorRow = m_messages.lastErrorRow();
    if (errorRow >= 0) {
        m_compileSucceeded = false;
        m_projects.setProjectChanged(true);
        GoToMessage(1, m_messages.message(errorRow).text);
        // Why an old compiler failed matters more than where it stopped.
        for (int row = m_messages.rowCount() - 1; row >= 0; --row) {
            if (NewerSyntax::isNotice(m_messages.message(row).text)) {
                m_views.statusLine()->showMessage(m_messages.message(row).text + QLatin1Char(' ')
                                                  + NewerSyntax::advice());
                break;
            }
        }
        return;
    }
    if (m_projects.state().ProjectInQuakeFolder && !copyOutput())
        return;
    if (m_runAfterCompile && m_compileSucceeded)
        Execute();
}

bool BuildManager::copyOutput()
{
    // The output is found as the compiler found it, in the project file it
    // compiled, never by a line's text: a comment naming another ".dat"
    // must not decide which file becomes the game's progs.
    QFile project(m_projects.state().ProjectFile);
    if (!project.open(QIODevice::ReadOnly)) {
        m_views.statusLine()->showMessage(QStringLiteral("Could not copy the compiled output: could not read %1: %2")
                                              .arg(m_projects.state().ProjectFile, project.errorString()));
        return false;
    }
    const QString output = ProgsSource::compiledOutput(project.readAll());
    if (output.isEmpty()) {
        m_views.statusLine()->showMessage(QStringLiteral("Did not copy the compiled output: the project names none"));
        return false;
    }
    if (!ProgsSource::outputStaysInside(output)) {
        m_views.statusLine()->showMessage(
            QStringLiteral("Did not copy the compiled output \"%1\": the path leaves the compile folder").arg(output));
        return false;
    }
    const PathStyle style = PathStyle::native();
    const QString native = style.toNative(output);
    const QString source = QDir::cleanPath(style.join(m_tlv.compileFolder(), native));
    const QString quakeFolder = m_tlv.ReadSetting(SettingsKeys::QuakeFolder);
    const QString target = style.join(style.join(quakeFolder, m_projects.state().ProjectGameDir), style.fileName(native));
    QFile in(source);
    const FileWriter::Result copied = in.open(QIODevice::ReadOnly) ? FileWriter::write(target, in.readAll())
                                                                   : FileWriter::Result{false, in.errorString()};
    if (!copied.ok)
        m_views.statusLine()->showMessage(QStringLiteral("Could not copy %1 to %2: %3").arg(source, target, copied.error));
    return copied.ok;
}

void BuildManager::GoToMessage(int mode, const QString &line)
{
    const MessageScanner::Jump jump = m_scanner.goToMessage(mode != 0, line, m_projects.state().ProjectFolder);
    if (!jump.opens)
        return;
    m_documents.OpenDocument(jump.path, jump.lineText);
    if (frmDocument *document = m_documents.activeDocument())
        document->setMessage(line);
}

void BuildManager::openMessage(int row)
{
    if (row < 0 || row >= m_messages.rowCount())
        return;
    const CompilerMessage &message = m_messages.message(row);
    if (!message.opens)
        return;
    if (message.kind == CompilerMessage::Kind::File) {
        m_documents.OpenDocument(message.file, 0);
        return;
    }
    // The text is copied: opening the document may change the list.
    const QString text = message.text;
    const MessageScanner::Jump jump =
        m_scanner.goToMessage(message.kind == CompilerMessage::Kind::Error, text, m_projects.state().ProjectFolder);
    if (!jump.opens)
        return;
    m_documents.OpenDocument(jump.path, jump.lineText);
    if (frmDocument *document = m_documents.activeDocument())
        document->setMessage(text);
}

QString BuildManager::findEngine(const QString &quakeFolder, const QString &engine)
{
    const PathStyle style = PathStyle::native();
    const QString name = style.toNative(engine);
    if (style.isAbsolute(name))
        return QFileInfo(name).isFile() ? name : QString();
    const QString inQuake = style.join(quakeFolder, name);
    if (QFileInfo(inQuake).isFile())
        return inQuake;
    if (name.contains(style.separator()))
        return QString();
    const QStringList folders = QuakeSetup::engineFolders(qEnvironmentVariable("PATH"));
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

void BuildManager::Execute()
{
    const QString quakeFolder = m_tlv.ReadSetting(SettingsKeys::QuakeFolder);
    if (!m_projects.state().ProjectInQuakeFolder) {
        m_tlv.prompter().message(QStringLiteral("Project must be in a subfolder of ") + quakeFolder
                                 + QStringLiteral(" to be run!"));
        return;
    }
    if (m_projects.state().ProjectChanged) {
        m_runAfterCompile = true;
        Compile();
        return;
    }
    m_runAfterCompile = false;
    const QString engine = m_tlv.ReadSetting(SettingsKeys::QuakeEngine);
    if (quakeFolder.isEmpty() || engine.isEmpty()) {
        m_views.showOptions();
        return;
    }
    if (!confirmGameData(quakeFolder))
        return;
    m_lastRunCommand = m_tlv.prompter().input(QStringLiteral("Command to run:"), Prompter::applicationTitle(),
                                              m_lastRunCommand.isEmpty() ? exampleRunCommand() : m_lastRunCommand);
    if (m_lastRunCommand.isEmpty())
        return;
    startEngine(quakeFolder, engine);
}

bool BuildManager::confirmGameData(const QString &quakeFolder)
{
    const QStringList missing = QuakeSetup::missingGameData(quakeFolder, true);
    if (missing.isEmpty() || m_gameDataWaived == quakeFolder)
        return true;
    const QString text = QuakeSetup::gameDataAdvice(quakeFolder, missing)
                         + QStringLiteral("\n\nStart the engine anyway?");
    if (m_tlv.prompter().message(text, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return false;
    // Asked once for this folder: the user knows, and may have reasons.
    m_gameDataWaived = quakeFolder;
    return true;
}

void BuildManager::startEngine(const QString &quakeFolder, const QString &engine)
{
    const QString program = findEngine(quakeFolder, engine);
    if (program.isEmpty()) {
        m_tlv.prompter().message(QStringLiteral("Engine not found: ") + engine);
        return;
    }
    const QStringList arguments = QStringList{QStringLiteral("-game"), m_projects.state().ProjectGameDir}
                                  + Shell::splitUserArguments(m_tlv.ReadSetting(SettingsKeys::EngineParameters))
                                  + Shell::splitUserArguments(m_lastRunCommand);
    const bool started = m_engine ? m_engine->start(quakeFolder, program, arguments)
                                  : m_tlv.shell().RunProgram(quakeFolder, program, arguments);
    if (!started)
        m_tlv.prompter().message(QStringLiteral("Could not start the engine: ") + program);
}
