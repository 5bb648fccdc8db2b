// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/InstanceRequest.h"

#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One running program per user takes the files of later starts (a file
// opened from the file manager while the IDE runs): the first start listens
// on a local socket only this user can reach, a later one hands its request
// over and ends. The socket lives in a folder that is the user's own and
// closed to everyone else, and a socket or a peer of another user is never
// used: such a start simply stands alone.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/talvik-instance when that folder is private to the
    // user, else talvik-<uid>/instance in the temporary folder, made private;
    // empty when no private place is to be had.
    static QString defaultSocketPath();
    // A real folder (not a link), the user's own, that nobody else may enter.
    static bool isPrivateFolder(const QString &folder);

    QString socketPath() const { return m_path; }

    // Hands request to the program listening at the socket; true once it
    // has confirmed taking it. False when none listens there, when the
    // socket or the program is another user's, or when it does not answer
    // within waitMs.
    bool handOver(const InstanceRequest &request, int waitMs = 3000);
    // Listens for later starts; false when the place is not private or
    // another program already listens there.
    bool listen();
    bool isListening() const;

signals:
    void requested(const InstanceRequest &request);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    // A socket file the user owns, and nothing else of that name.
    static bool isUsersSocket(const QString &path);
    // Whether the process at the other end of a connected socket is the user's.
    static bool peerIsUser(qintptr descriptor);

    QString m_path;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_received;
};
