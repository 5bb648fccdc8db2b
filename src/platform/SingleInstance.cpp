// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {
// A sender that stays silent this long is not one of ours.
const int receiveTimeoutMs = 10000;
const QByteArray taken = QByteArrayLiteral("+");
} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_path(socketPath)
{
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file, so the next start listens afresh.
    if (m_server)
        m_server->close();
}

#ifdef Q_OS_UNIX

bool SingleInstance::isPrivateFolder(const QString &folder)
{
    struct stat status {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool SingleInstance::isUsersSocket(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

bool SingleInstance::peerIsUser(qintptr descriptor)
{
#if defined(SO_PEERCRED)
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    uid_t user = 0;
    gid_t group = 0;
    return ::getpeereid(int(descriptor), &user, &group) == 0 && user == ::geteuid();
#endif
}

QString SingleInstance::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime))
        return QDir(runtime).filePath(QStringLiteral("talvik-instance"));
    // A folder of our own in the shared temporary folder: made closed, and
    // used only when it is still ours and closed (someone else may have
    // made one of that name first).
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("talvik-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(folder).constData(), S_IRWXU);
    return isPrivateFolder(folder) ? QDir(folder).filePath(QStringLiteral("instance")) : QString();
}

#else

// Elsewhere the local server's own user-only access stands in for the checks.
bool SingleInstance::isPrivateFolder(const QString &folder)
{
    return QFileInfo(folder).isDir();
}

bool SingleInstance::isUsersSocket(const QString &)
{
    return true;
}

bool SingleInstance::peerIsUser(qintptr)
{
    return true;
}

QString SingleInstance::defaultSocketPath()
{
    return QStringLiteral("talvik-instance-") + qEnvironmentVariable("USERNAME");
}

#endif

bool SingleInstance::handOver(const InstanceRequest &request, int waitMs)
{
    if (m_path.isEmpty() || !isPrivateFolder(QFileInfo(m_path).path()) || !isUsersSocket(m_path))
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(waitMs) || !peerIsUser(socket.socketDescriptor()))
        return false;
    socket.write(request.toFrame());
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    const QDeadlineTimer deadline(waitMs);
    QByteArray answer;
    while (answer.size() < taken.size() && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        answer += socket.read(taken.size() - answer.size());
    }
    return answer == taken;
}

bool SingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    if (m_path.isEmpty() || !isPrivateFolder(QFileInfo(m_path).path()))
        return false;
    if (!m_server) {
        // No access options: with them Qt binds elsewhere and renames the
        // socket into place, over one that is already there. Bound where it
        // is, a socket in use is refused; the private folder around it is
        // what keeps other users out.
        m_server = new QLocalServer(this);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    if (m_server->listen(m_path))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError || !isUsersSocket(m_path))
        return false;
    // Our own socket file, left by a start that ended without closing it:
    // when nobody answers on it, it is taken over.
    QLocalSocket probe;
    probe.connectToServer(m_path);
    if (probe.waitForConnected(1000))
        return false;
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_received.remove(socket); });
        if (!peerIsUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        m_received.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        QTimer::singleShot(receiveTimeoutMs, socket, [socket] { socket->abort(); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    auto it = m_received.find(socket);
    if (it == m_received.end())
        return;
    *it += socket->readAll();
    InstanceRequest request;
    switch (InstanceRequest::fromFrame(*it, &request)) {
    case InstanceRequest::Read::Incomplete:
        return;
    case InstanceRequest::Read::Invalid:
        m_received.erase(it);
        socket->abort();
        return;
    case InstanceRequest::Read::Done:
        m_received.erase(it);
        socket->write(taken);
        socket->flush();
        socket->disconnectFromServer();
        emit requested(request);
        return;
    }
}
