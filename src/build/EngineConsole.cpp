// SPDX-License-Identifier: GPL-3.0-or-later
#include "build/EngineConsole.h"

#include "common/BottomPane.h"
#include "common/MainWindowViews.h"
#include "common/TlvFuncs.h"
#include "core/EngineRun.h"
#include "core/ProjectList.h"
#include "core/TextFile.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "intelligence/CodeIndex.h"
#include "platform/Shell.h"
#include "project/ProjectManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

namespace {

const int pollMs = 200;
const QString logPrefix = QStringLiteral("run-");
const QString logSuffix = QStringLiteral(".log");
// A log without a status belongs to a run still going, perhaps in another
// window of this program; after this long it belongs to none.
const qint64 unfinishedLogDays = 7;

} // namespace

EngineConsole::EngineConsole(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents,
                             ProjectManager &projects, const CodeIndex *index)
    : m_tlv(tlv)
    , m_views(views)
    , m_documents(documents)
    , m_projects(projects)
    , m_index(index)
    , m_poll(new QTimer(this))
{
    auto make = [this](QWidget *parent) {
        m_view = new QListView(parent);
        m_view->setObjectName(QStringLiteral("Engine"));
        m_view->setUniformItemSizes(true);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setModel(&m_output);
        connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) { openLocation(index.row()); });
        return BottomPane::ListPage{m_view, nullptr};
    };
    m_tabIndex = m_views.bottomPane().addList(QStringLiteral("Engine"), make, [this] { m_output.clear(); });
    m_poll->setInterval(pollMs);
    connect(m_poll, &QTimer::timeout, this, &EngineConsole::poll);
}

QListView *EngineConsole::view()
{
    m_views.bottomPane().list(m_tabIndex);
    return m_view;
}

QString EngineConsole::relayPath() const
{
    return m_tlv.helperProgram(QStringLiteral("engine-relay"));
}

QString EngineConsole::logFolder() const
{
    if (!m_logFolder.isEmpty())
        return m_logFolder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).filePath(QStringLiteral("engine"));
}

bool EngineConsole::following() const
{
    return m_poll->isActive();
}

void EngineConsole::report(const QString &text)
{
    m_output.append({text});
    m_views.statusLine()->showMessage(text);
}

bool EngineConsole::start(const QString &folder, const QString &program, const QStringList &arguments)
{
    m_poll->stop();
    m_output.clear();
    m_views.bottomPane().showList(m_tabIndex);
    const QString relay = relayPath();
    const QString folderForLogs = logFolder();
    if (!QFileInfo(relay).isExecutable() || !QDir().mkpath(folderForLogs)) {
        // The engine still runs as it always did, only its output is not kept.
        m_output.append({EngineRun::headerLine(program, arguments),
                         QFileInfo(relay).isExecutable()
                             ? QStringLiteral("The engine's output is not shown: the folder %1 cannot be made").arg(folderForLogs)
                             : QStringLiteral("The engine's output is not shown: %1 is missing").arg(relay)});
        const bool started = m_tlv.shell().RunProgram(folder, program, arguments);
        if (!started)
            report(QStringLiteral("The engine could not be started: ") + program);
        return started;
    }
    removeOldLogs();
    const QString log = newLogPath();
    if (!m_tlv.shell().RunProgram(folder, relay, QStringList{log, program} + arguments)) {
        m_output.append({EngineRun::headerLine(program, arguments)});
        report(QStringLiteral("The engine could not be started: %1 did not start").arg(relay));
        return false;
    }
    m_reader = EngineLogReader(log);
    m_poll->start();
    return true;
}

void EngineConsole::poll()
{
    m_output.append(m_reader.readLines());
    QFile statusFile(EngineRun::statusPath(m_reader.path()));
    if (!statusFile.open(QIODevice::ReadOnly))
        return;
    const std::optional<EngineRun::Status> status = EngineRun::Status::parse(statusFile.readAll());
    m_poll->stop();
    m_output.append(m_reader.finish());
    if (!status)
        report(QStringLiteral("The engine ended, but how is unknown: its status file cannot be read"));
    else if (status->failed())
        reportFailure(*status);
    if (m_output.rowCount() > 0)
        view()->scrollToBottom();
}

void EngineConsole::reportFailure(const EngineRun::Status &status)
{
    // The engine's own last words say why far better than its exit code;
    // the tab comes forward with them in sight.
    const QString reason = EngineRun::reasonOf(m_output.texts(), status);
    m_views.statusLine()->showMessage(reason.isEmpty() ? status.text() : status.text() + QStringLiteral(": ") + reason);
    m_views.bottomPane().showList(m_tabIndex);
}

QString EngineConsole::newLogPath() const
{
    const QDir folder(logFolder());
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = folder.filePath(logPrefix + stamp + logSuffix);
    for (int i = 2; QFileInfo::exists(path) || QFileInfo::exists(EngineRun::statusPath(path)); ++i)
        path = folder.filePath(logPrefix + stamp + QStringLiteral("-%1").arg(i) + logSuffix);
    return path;
}

void EngineConsole::removeOldLogs() const
{
    const QDir folder(logFolder());
    const QDateTime stale = QDateTime::currentDateTimeUtc().addDays(-unfinishedLogDays);
    const QStringList logs = folder.entryList({logPrefix + QStringLiteral("*") + logSuffix}, QDir::Files);
    for (const QString &name : logs) {
        const QString log = folder.filePath(name);
        const QString status = EngineRun::statusPath(log);
        if (QFileInfo::exists(status) || QFileInfo(log).lastModified() < stale) {
            QFile::remove(log);
            QFile::remove(status);
        }
    }
}

QStringList EngineConsole::projectFiles() const
{
    QStringList files;
    if (!m_projects.isOpen())
        return files;
    for (QString entry : m_projects.projectList().texts()) {
        entry = entry.trimmed();
        if (entry.size() >= 2 && entry.startsWith(QLatin1Char('"')) && entry.endsWith(QLatin1Char('"')))
            entry = entry.mid(1, entry.size() - 2);
        if (!entry.isEmpty())
            files << QDir(m_projects.state().ProjectFolder).absoluteFilePath(QDir::fromNativeSeparators(entry));
    }
    return files;
}

EngineConsole::Place EngineConsole::definitionOf(const QString &path, const QString &function) const
{
    // The index knows the definition even where the printed file holds only
    // a prototype: one in the printed file first, then any.
    const QList<QuakeCSymbol> found =
        m_index ? m_index->snapshot().declarations(function.toLatin1()) : QList<QuakeCSymbol>();
    const QString clean = QDir::cleanPath(path);
    for (const bool sameFile : {true, false}) {
        for (const QuakeCSymbol &symbol : found) {
            if (symbol.isDefinition && (!sameFile || QDir::cleanPath(symbol.file) == clean))
                return {symbol.file, symbol.line + 1};
        }
    }
    return {path, functionLine(path, function)};
}

int EngineConsole::functionLine(const QString &path, const QString &function) const
{
    // The text being edited, when the file is open, is what the user sees.
    for (const frmDocument *document : m_documents.documents()) {
        if (document->name() == path)
            return EngineLocation::functionLine(document->content(), function.toLatin1());
    }
    QByteArray bytes;
    if (!TextFile::read(path, &bytes).ok)
        return 0;
    return EngineLocation::functionLine(bytes, function.toLatin1());
}

bool EngineConsole::openLocation(int row)
{
    const EngineLocation location = m_output.location(row);
    if (!location.isValid())
        return false;
    const QString path = EngineLocation::resolve(location.file, m_projects.state().ProjectFolder, projectFiles());
    if (path.isEmpty()) {
        m_views.statusLine()->showMessage(QStringLiteral("Not found in the project: ") + location.file);
        return false;
    }
    if (location.kind == EngineLocation::Kind::Line)
        return m_documents.OpenDocument(path, location.line) != nullptr;
    const Place place = definitionOf(path, location.function);
    if (!m_documents.OpenDocument(place.file, place.line))
        return false;
    if (place.line == 0) {
        m_views.statusLine()->showMessage(QStringLiteral("%1 is not in %2").arg(location.function, location.file));
        return false;
    }
    return true;
}
