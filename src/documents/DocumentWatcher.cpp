// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentWatcher.h"

#include "common/TlvFuncs.h"
#include "core/TextFile.h"
#include "documents/frmDocument.h"
#include "platform/Prompter.h"

#include <Qsci/qsciscintilla.h>

#include <QCryptographicHash>

namespace {
// A program that saves in several steps (truncate, then write) raises
// several notifications; they are answered once it has finished.
constexpr int settleMs = 200;
}

DocumentWatcher::DocumentWatcher(TlvFuncs &tlv, QObject *parent)
    : QObject(parent)
    , m_tlv(tlv)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &DocumentWatcher::checkPending);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &DocumentWatcher::fileChanged);
}

DocumentWatcher::Watched *DocumentWatcher::find(const frmDocument *document)
{
    for (Watched &watched : m_watched) {
        if (watched.document == document)
            return &watched;
    }
    return nullptr;
}

void DocumentWatcher::track(frmDocument *document, const QString &path)
{
    Watched *watched = find(document);
    if (!watched) {
        m_watched.append({document, document, {}, {}, {}, false});
        watched = &m_watched.last();
        connect(document, &QObject::destroyed, this, [this, document] { untrack(document); });
    }
    watched->path = path;
    watched->stamp = FileStamp::of(path);
    watched->hash = hashOf(path);
    watchPath(path);
}

void DocumentWatcher::untrack(frmDocument *document)
{
    // Compared by address: this runs from the document's destruction, when it
    // is no longer a document and must not be looked at as one.
    const QObject *gone = document;
    m_watched.removeIf([gone](const Watched &watched) { return watched.key == gone || watched.document.isNull(); });
}

void DocumentWatcher::watchPath(const QString &path)
{
    // A file replaced by a rename, or removed, drops out of the watch.
    if (!m_watcher.files().contains(path) && FileStamp::of(path).exists())
        m_watcher.addPath(path);
}

void DocumentWatcher::fileChanged(const QString &path)
{
    m_pending.insert(path);
    m_settle.start();
}

void DocumentWatcher::checkPending()
{
    const QSet<QString> paths = std::exchange(m_pending, {});
    QList<QPointer<frmDocument>> documents;
    for (const Watched &watched : std::as_const(m_watched)) {
        if (paths.contains(watched.path))
            documents.append(watched.document);
    }
    for (const QPointer<frmDocument> &document : documents) {
        if (document)
            check(document);
    }
    for (const QString &path : paths)
        watchPath(path);
}

DocumentWatcher::Outcome DocumentWatcher::check(frmDocument *document)
{
    return check(document, false);
}

DocumentWatcher::Outcome DocumentWatcher::checkBeforeSave(frmDocument *document)
{
    return check(document, true);
}

DocumentWatcher::Outcome DocumentWatcher::check(frmDocument *document, bool beforeSave)
{
    Watched *watched = find(document);
    if (!watched || watched->asking || document->isClosed())
        return Outcome::Unchanged;
    const FileStamp now = FileStamp::of(watched->path);
    if (now == watched->stamp) {
        if (!now.touchedSince(watched->stamp))
            return Outcome::Unchanged;
        // Same size and time, yet touched: an in-place write that put the
        // old time back shows only in the bytes.
        if (hashOf(watched->path) == watched->hash) {
            watched->stamp = now;
            return Outcome::Unchanged;
        }
    }
    const FileStamp before = std::exchange(watched->stamp, now);
    const bool deleted = !now.exists();
    watched->asking = true;
    const QPointer<frmDocument> guard(document);
    const Prompter::Answer answer =
        m_tlv.prompter().message(deleted ? deletedQuestion(*document, beforeSave) : question(*document, beforeSave),
                                 beforeSave ? Prompter::Buttons::YesNoCancel : Prompter::Buttons::YesNo);
    // The prompt let events through: the window may have gone meanwhile.
    watched = guard ? find(document) : nullptr;
    if (!watched)
        return answer == Prompter::Answer::Cancel ? Outcome::Cancelled : Outcome::Kept;
    watched->asking = false;
    watchPath(watched->path);
    if (answer == Prompter::Answer::Cancel) {
        // Unanswered: the next save, or the next look at the window, asks again.
        watched->stamp = before;
        return Outcome::Cancelled;
    }
    if (deleted) {
        if (answer == Prompter::Answer::No) {
            // Closed as asked: the text goes with it, unasked a second time.
            document->markSaved(document->name());
            if (QWidget *frame = document->parentWidget())
                frame->close();
            return Outcome::Closed;
        }
        // Kept: closing must ask, and only a save the user makes writes it again.
        document->markChanged();
        document->setMessage(QStringLiteral("The file has been deleted on disk."));
        return Outcome::Deleted;
    }
    if (answer == Prompter::Answer::Yes && reload(*watched))
        return Outcome::Reloaded;
    // The text here now differs from the file: closing must not drop it unasked.
    document->markChanged();
    return Outcome::Kept;
}

bool DocumentWatcher::reload(Watched &watched)
{
    frmDocument *document = watched.document;
    QByteArray bytes;
    if (!TextFile::read(watched.path, &bytes).ok) {
        m_tlv.prompter().message(QStringLiteral("There was an error loading ") + watched.path);
        return false;
    }
    int line = 0;
    int index = 0;
    document->rtfText()->getCursorPosition(&line, &index);
    document->loadContent(bytes);
    document->markSaved(document->name());
    document->rtfText()->setCursorPosition(line, index);
    watched.stamp = FileStamp::of(watched.path);
    watched.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return true;
}

QByteArray DocumentWatcher::hashOf(const QString &path)
{
    QByteArray bytes;
    if (!TextFile::read(path, &bytes).ok)
        return {};
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString DocumentWatcher::question(const frmDocument &document, bool beforeSave)
{
    const QString head = document.name() + QStringLiteral("\n\nThis file has been changed by another program");
    const QString asked = document.edited == 0
        ? head + QStringLiteral(". Reload it?")
        : head + QStringLiteral(", and it has changes here that are not saved.\n"
                                "Reload it from disk, losing the changes made here?\n\n"
                                "No keeps the text here; saving it then replaces the file on disk.");
    return beforeSave ? asked + QStringLiteral("\n\nCancel saves nothing.") : asked;
}

QString DocumentWatcher::deletedQuestion(const frmDocument &document, bool beforeSave)
{
    const QString asked = document.name()
        + QStringLiteral("\n\nThis file has been deleted by another program.\n"
                         "Yes keeps it in the editor as unsaved; No closes it%1.")
              .arg(document.edited == 0 ? QString() : QStringLiteral(", losing the changes made here"));
    return beforeSave ? asked + QStringLiteral("\n\nCancel saves nothing.") : asked;
}

frmDocument *DocumentWatcher::windowOf(const QString &path, const frmDocument *except) const
{
    const FileStamp wanted = FileStamp::of(path);
    if (!wanted.exists())
        return nullptr;
    for (const Watched &watched : m_watched) {
        if (watched.document && watched.document != except && !watched.document->isClosed()
            && FileStamp::of(watched.path).sameFile(wanted))
            return watched.document;
    }
    return nullptr;
}
