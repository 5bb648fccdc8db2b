// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FileStamp.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

class TlvFuncs;
class frmDocument;

// Keeps every open document's file in view, so that a change made on disk
// by another program is never overwritten unasked: the file is watched, and
// checked again whenever its window is activated and before every save.
class DocumentWatcher : public QObject
{
    Q_OBJECT
public:
    explicit DocumentWatcher(TlvFuncs &tlv, QObject *parent = nullptr);

    // Records the file as document has just loaded or written it.
    void track(frmDocument *document, const QString &path);
    void untrack(frmDocument *document);

    enum class Outcome { Unchanged, Kept, Reloaded, Deleted, Closed, Cancelled };
    // Compares the file with the last record and, when another program has
    // changed it, asks whether to reload it; when one has deleted it, asks
    // whether to keep the text as unsaved (Deleted) or close the window (Closed).
    Outcome check(frmDocument *document);
    // The same check before document's text is written over its own file,
    // where the question also offers Cancel: the save may go ahead only on
    // Unchanged, Kept or Deleted. Cancelled leaves the change unanswered, so
    // the next save asks again.
    Outcome checkBeforeSave(frmDocument *document);

    // The open window holding the same file as path (another path to it
    // included), other than except; nullptr when there is none.
    frmDocument *windowOf(const QString &path, const frmDocument *except = nullptr) const;

private:
    struct Watched
    {
        QPointer<frmDocument> document;
        const QObject *key = nullptr; // the document's address, for its destruction
        QString path;
        FileStamp stamp;
        QByteArray hash; // of the bytes the document last loaded or wrote
        bool asking = false;
    };
    Watched *find(const frmDocument *document);
    void fileChanged(const QString &path);
    void checkPending();
    void watchPath(const QString &path);
    Outcome check(frmDocument *document, bool beforeSave);
    bool reload(Watched &watched);
    static QByteArray hashOf(const QString &path);
    static QString question(const frmDocument &document, bool beforeSave);
    static QString deletedQuestion(const frmDocument &document, bool beforeSave);

    TlvFuncs &m_tlv;
    QFileSystemWatcher m_watcher;
    QList<Watched> m_watched;
    QSet<QString> m_pending;
    QTimer m_settle;
};
