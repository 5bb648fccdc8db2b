// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/CodeIndex.h"

#include "common/TlvFuncs.h"
#include "core/DocumentPath.h"
#include "core/PathStyle.h"
#include "core/ProjectList.h"
#include "core/ProjectPaths.h"
#include "core/QcModel.h"
#include "core/TextFile.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "project/ProjectManager.h"
#include "project/ProjectPane.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <optional>

namespace {

// Far beyond any QuakeC source; a downloaded mod may still list one.
constexpr qint64 defaultMaxFileBytes = qint64(8) * 1024 * 1024;

} // namespace

// The worker's own index: the one every job changes, in the order the jobs
// were posted.
struct CodeIndex::Worker
{
    SymbolIndex index;
    QcModel model;      // the project's sources, read together in compile order
    QString projectFile;
    std::atomic<bool> stopping = false; // the program is closing: a long scan ends early
    std::atomic<qint64> maxFileBytes = defaultMaxFileBytes;
    QMutex skippedLock;
    QStringList skipped; // files too large to index, since the last report

    // A project file from disk. Only a regular file is read: a FIFO or a
    // device listed in a mod (zero.qc linked to /dev/zero) would block the
    // thread or fill the memory for good.
    QByteArray readFile(const QString &path, bool *ok = nullptr)
    {
        QByteArray text;
        const TextFile::Result read = TextFile::read(path, &text, maxFileBytes);
        if (read.tooLarge) {
            QMutexLocker lock(&skippedLock);
            skipped.append(path);
        }
        if (ok)
            *ok = read.ok;
        return text;
    }

    void startModel(const QString &file, const QStringList &sources)
    {
        model = QcModel();
        model.setFileReader([this](const QString &path) -> std::optional<QByteArray> {
            bool ok = false;
            QByteArray text = readFile(path, &ok);
            return ok ? std::optional<QByteArray>(std::move(text)) : std::nullopt;
        });
        projectFile = file;
        setSources(sources);
    }

    void setSources(const QStringList &sources)
    {
        QByteArray projectText;
        if (!projectFile.isEmpty())
            TextFile::read(projectFile, &projectText, maxFileBytes);
        model.setProject(projectFile, sources, QcModel::projectDefines(projectText));
    }

    // Hands the index what the model read again.
    void publishModel()
    {
        for (const QString &file : model.update()) {
            const QcModel::Source *source = model.source(file);
            if (source && source->readable)
                index.setFile(file, source->symbols, source->uses, source->inactiveLines);
            else
                index.removeFile(file);
        }
        if (!projectFile.isEmpty())
            index.setProjectSymbols(projectFile, model.projectSymbols());
    }

    // A source outside the project is read on its own.
    void indexAlone(const QString &file, const QByteArray &text)
    {
        QcModel alone;
        alone.setProject(QString(), {file}, {});
        alone.setText(file, text);
        alone.update();
        const QcModel::Source *source = alone.source(file);
        index.setFile(file, source->symbols, source->uses, source->inactiveLines);
    }
};

CodeIndex::CodeIndex(TlvFuncs &tlv, DocumentManager &documents, ProjectManager &projects, QObject *parent)
    : QObject(parent)
    , m_tlv(tlv)
    , m_documents(documents)
    , m_projects(projects)
    , m_worker(std::make_shared<Worker>())
{
    // One thread: jobs finish in the order they were posted.
    m_pool.setMaxThreadCount(1);
    m_delay.setSingleShot(true);
    m_delay.setInterval(300);
    connect(&m_delay, &QTimer::timeout, this, &CodeIndex::readPendingEdits);
    connect(&m_documents, &DocumentManager::documentCreated, this, &CodeIndex::watchDocument);
    connect(&m_documents, &DocumentManager::documentSaved, this, &CodeIndex::watchDocument);
    for (frmDocument *document : m_documents.documents())
        watchDocument(document);
    connect(&m_disk, &QFileSystemWatcher::fileChanged, this, &CodeIndex::fileChangedOnDisk);
    if (ProjectPane *pane = m_projects.pane())
        connect(pane, &ProjectPane::listChanged, this, &CodeIndex::projectListChanged);
    projectListChanged();
}

CodeIndex::~CodeIndex()
{
    m_worker->stopping = true;
    m_pool.clear();
    m_pool.waitForDone();
}

void CodeIndex::setMaxFileBytes(qint64 bytes)
{
    m_worker->maxFileBytes = bytes;
}

SymbolIndex CodeIndex::snapshot() const
{
    QMutexLocker lock(&m_snapshotLock);
    return m_snapshot;
}

QStringList CodeIndex::projectFiles() const
{
    QStringList files;
    if (m_projects.state().ProjectFile.isEmpty())
        return files;
    const PathStyle style = PathStyle::native();
    // A set beside the list: a project of many thousand entries must not
    // cost a scan of the list per entry.
    QSet<QString> seen;
    for (const ProjectEntry &entry : m_projects.projectList().entries) {
        const QString name = ProjectPaths::entryFileName(entry.text, style);
        if (name.isEmpty())
            continue;
        const QString path =
            DocumentPath::ResolveParentSteps(DocumentPath::resolve(name, m_projects.state().ProjectFolder, style), style);
        if (!seen.contains(path)) {
            seen.insert(path);
            files.append(path);
        }
    }
    return files;
}

void CodeIndex::reindexProject()
{
    m_projectFile = m_projects.state().ProjectFile;
    m_projectFiles = projectFiles();
    watchProjectFiles();
    const QStringList files = m_projectFiles;
    // The open documents go in as the editor has them, the rest as read
    // from disk by the worker.
    const QHash<QString, QByteArray> unsaved = m_unsaved;
    // Starting without a project or documents: the index is empty already,
    // and no thread need start for an empty scan.
    if (files.isEmpty() && unsaved.isEmpty() && !m_posted)
        return;
    const QString projectFile = m_projectFile;
    post([files, unsaved, projectFile](Worker &worker) {
        worker.index = SymbolIndex();
        worker.startModel(projectFile, files);
        for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it) {
            if (files.contains(it.key()))
                worker.model.setText(it.key(), it.value());
            else
                worker.indexAlone(it.key(), it.value());
        }
        worker.publishModel();
        worker.index.setFileOrder(files);
    });
}

void CodeIndex::projectListChanged()
{
    if (m_projects.state().ProjectFile != m_projectFile || m_projectFiles.isEmpty()) {
        reindexProject();
        return;
    }
    const QStringList before = m_projectFiles;
    const QStringList now = projectFiles();
    if (now == before)
        return;
    m_projectFiles = now;
    watchProjectFiles();
    const QHash<QString, QByteArray> unsaved = m_unsaved;
    post([before, now, unsaved](Worker &worker) {
        for (const QString &file : now) {
            if (unsaved.contains(file))
                worker.model.setText(file, unsaved.value(file));
        }
        worker.setSources(now);
        worker.publishModel();
        const QSet<QString> isListed(now.cbegin(), now.cend());
        for (const QString &file : before) {
            if (isListed.contains(file))
                continue;
            if (unsaved.contains(file))
                worker.indexAlone(file, unsaved.value(file));
            else
                worker.index.removeFile(file);
        }
        worker.index.setFileOrder(now);
    });
}

void CodeIndex::watchProjectFiles()
{
    const QStringList watched = m_disk.files();
    if (!watched.isEmpty())
        m_disk.removePaths(watched);
    QStringList present;
    for (const QString &file : std::as_const(m_projectFiles)) {
        if (QFileInfo::exists(file))
            present.append(file);
    }
    if (!present.isEmpty())
        m_disk.addPaths(present);
}

void CodeIndex::fileChangedOnDisk(const QString &file)
{
    // A file written by replacing it is a new file to the watcher.
    if (QFileInfo::exists(file) && !m_disk.files().contains(file))
        m_disk.addPath(file);
    // An open document is read from the editor; it has its own watcher.
    if (m_unsaved.contains(file) || !m_projectFiles.contains(file))
        return;
    m_pending.insert(file, QByteArray());
    m_delay.start();
}

void CodeIndex::documentChanged(const QString &file, const QByteArray &text)
{
    m_unsaved.insert(file, text);
    m_pending.insert(file, text);
    m_delay.start();
}

void CodeIndex::watchDocument(frmDocument *document)
{
    if (!document)
        return;
    if (!m_documentFile.contains(document)) {
        m_documentFile.insert(document, QString());
        // The editor's own signal: it also comes when the file is loaded
        // again from disk, which is no change the document reports.
        connect(document->rtfText(), &QsciScintilla::textChanged, this, [this, document]() {
            m_edited.append(document);
            m_delay.start();
        });
        connect(document, &frmDocument::closed, this, [this, document]() { documentClosed(document); });
        connect(document, &QObject::destroyed, this, [this, document]() { m_documentFile.remove(document); });
    }
    // Read once loaded (or saved under its name), so a file outside the
    // project gets its symbols too.
    m_edited.append(document);
    m_delay.start();
}

bool CodeIndex::wantsIndex(const QString &file) const
{
    if (!QFileInfo(file).isAbsolute())
        return false; // an untitled document
    if (m_projectFiles.contains(file))
        return true;
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("qc") || suffix == QLatin1String("qh");
}

void CodeIndex::readPendingEdits()
{
    for (const QPointer<frmDocument> &document : std::as_const(m_edited)) {
        if (!document || document->isClosed())
            continue;
        const QString file = document->name();
        const QString before = m_documentFile.value(document);
        if (!before.isEmpty() && before != file) { // saved under another name
            m_unsaved.remove(before);
            m_pending.insert(before, QByteArray());
        }
        m_documentFile.insert(document, file);
        if (!wantsIndex(file) || m_pending.contains(file))
            continue;
        const QByteArray text = document->content().toByteArray();
        if (m_unsaved.value(file) == text && m_unsaved.contains(file))
            continue;
        m_unsaved.insert(file, text);
        m_pending.insert(file, text);
    }
    m_edited.clear();
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const QString file = it.key();
        const bool gone = !m_unsaved.contains(file);
        const QByteArray text = it.value();
        const bool inProject = m_projectFiles.contains(file);
        post([file, text, gone, inProject](Worker &worker) {
            if (inProject) {
                // The editor let go of it, or the disk changed: read the disk.
                if (gone)
                    worker.model.forgetText(file);
                else
                    worker.model.setText(file, text);
                worker.publishModel();
            } else if (!gone) {
                worker.indexAlone(file, text);
            } else {
                worker.index.removeFile(file);
            }
        });
    }
    m_pending.clear();
}

void CodeIndex::documentClosed(frmDocument *document)
{
    const QString file = m_documentFile.take(document);
    m_edited.removeAll(document);
    if (file.isEmpty() || !m_unsaved.contains(file))
        return;
    m_unsaved.remove(file);
    m_pending.insert(file, QByteArray());
    m_delay.start();
}

void CodeIndex::post(std::function<void(Worker &)> job)
{
    m_posted = true;
    ++m_running;
    const std::shared_ptr<Worker> worker = m_worker;
    m_pool.start([this, worker, job = std::move(job)]() {
        job(*worker);
        const SymbolIndex result = worker->index;
        QStringList skipped;
        {
            QMutexLocker lock(&worker->skippedLock);
            skipped.swap(worker->skipped);
        }
        // Delivered on the GUI thread; dropped with this object if it is gone.
        QMetaObject::invokeMethod(
            this,
            [this, result, skipped]() {
                publish(result);
                if (!skipped.isEmpty())
                    emit filesSkipped(skipped);
            },
            Qt::QueuedConnection);
    });
}

void CodeIndex::publish(const SymbolIndex &index)
{
    --m_running;
    {
        QMutexLocker lock(&m_snapshotLock);
        m_snapshot = index;
    }
    emit indexUpdated();
}

QByteArray CodeIndex::textOf(const QString &file) const
{
    const auto found = m_unsaved.constFind(file);
    return found != m_unsaved.cend() ? found.value() : m_worker->readFile(file);
}

QList<IdentifierUse> CodeIndex::references(const QByteArray &name) const
{
    QList<IdentifierUse> uses;
    const SymbolIndex index = snapshot();
    for (const QString &file : index.files())
        uses += findIdentifierUses(textOf(file), file, name);
    return uses;
}
