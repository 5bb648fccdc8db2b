// SPDX-License-Identifier: GPL-3.0-or-later
// The running program takes the files of later starts, through a socket
// that only its user can reach, and never uses anything of another user's.
#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {
// A user other than this one, for the files that are not ours; only root
// can give files away.
const uid_t otherUser = 65534;

bool makePrivate(const QString &folder)
{
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), S_IRWXU) == 0;
}

// A socket file with nobody listening, as a program killed while it
// listened leaves it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// Hands request over from a thread of its own, as a second program would,
// while this thread's events let the listener answer.
bool handOverFromAnotherThread(const QString &path, const InstanceRequest &request)
{
    std::atomic<int> result{-1};
    std::thread sender([&] { result = SingleInstance(path).handOver(request, 5000) ? 1 : 0; });
    // A thread that never ends is caught by the test's own time limit at the join.
    (void)QTest::qWaitFor([&] { return result >= 0; }, 20000);
    sender.join();
    return result == 1;
}
} // namespace

class tst_SingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void handOverReachesTheListener();
    void oneListenerAtATime();
    void staleSocketIsTakenOver();
    void nothingListening();
    void garbageIsDropped();
    void placeMustBePrivate_data();
    void placeMustBePrivate();
    void anotherUsersSocketIsLeftAlone();
    void defaultPath_data();
    void defaultPath();
};

void tst_SingleInstance::handOverReachesTheListener()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik-instance"));
    SingleInstance running(path);
    QVERIFY(running.listen());
    QVERIFY(running.isListening());
    QSignalSpy requested(&running, &SingleInstance::requested);
    const InstanceRequest sent{QStringLiteral("/home/me/mods"), {QStringLiteral("a.qc"), QStringLiteral("b c.qc/12")}};
    QVERIFY(handOverFromAnotherThread(path, sent));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.constFirst().constFirst().value<InstanceRequest>(), sent);
    // And again: one start after another.
    QVERIFY(handOverFromAnotherThread(path, {QStringLiteral("/"), {QStringLiteral("c.qc")}}));
    QCOMPARE(requested.count(), 2);
}

void tst_SingleInstance::oneListenerAtATime()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik-instance"));
    {
        SingleInstance first(path);
        QVERIFY(first.listen());
        SingleInstance second(path);
        QVERIFY(!second.listen());
        // The first is untouched by the attempt.
        QVERIFY(handOverFromAnotherThread(path, {QStringLiteral("/"), {QStringLiteral("a.qc")}}));
    }
    // Gone with its program: the socket file goes too, and the next one listens.
    QVERIFY(!QFileInfo::exists(path));
    SingleInstance next(path);
    QVERIFY(next.listen());
}

void tst_SingleInstance::staleSocketIsTakenOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik-instance"));
    QVERIFY(leaveStaleSocket(path));
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!SingleInstance(path).handOver({QStringLiteral("/"), {QStringLiteral("a.qc")}}, 1000));
    SingleInstance running(path);
    QVERIFY(running.listen());
    QSignalSpy requested(&running, &SingleInstance::requested);
    QVERIFY(handOverFromAnotherThread(path, {QStringLiteral("/"), {QStringLiteral("a.qc")}}));
    QCOMPARE(requested.count(), 1);
}

void tst_SingleInstance::nothingListening()
{
    QTemporaryDir dir;
    SingleInstance alone(dir.filePath(QStringLiteral("talvik-instance")));
    QVERIFY(!alone.handOver({QStringLiteral("/"), {QStringLiteral("a.qc")}}, 1000));
    QVERIFY(!SingleInstance(QString()).handOver({QStringLiteral("/"), {}}, 1000));
    QVERIFY(!SingleInstance(QString()).listen());
}

void tst_SingleInstance::garbageIsDropped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik-instance"));
    SingleInstance running(path);
    QVERIFY(running.listen());
    QSignalSpy requested(&running, &SingleInstance::requested);
    std::atomic<int> closed{-1};
    std::thread sender([&] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(5000)) {
            closed = 0;
            return;
        }
        socket.write("GET / HTTP/1.0\r\n\r\n");
        socket.waitForBytesWritten(5000);
        // The listener hangs up on bytes that are no request, answering nothing.
        const bool hungUp = socket.waitForDisconnected(10000) || socket.state() == QLocalSocket::UnconnectedState;
        closed = hungUp && socket.readAll().isEmpty() ? 1 : 0;
    });
    const bool answered = QTest::qWaitFor([&] { return closed >= 0; }, 20000);
    sender.join();
    QVERIFY(answered);
    QCOMPARE(closed.load(), 1);
    QCOMPARE(requested.count(), 0);
    // And still listens for the real thing.
    QVERIFY(handOverFromAnotherThread(path, {QStringLiteral("/"), {QStringLiteral("a.qc")}}));
    QCOMPARE(requested.count(), 1);
}

void tst_SingleInstance::placeMustBePrivate_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("open to the group and others") << "open";
    QTest::newRow("a link to a private folder") << "link";
    QTest::newRow("another user's folder") << "other";
}

void tst_SingleInstance::placeMustBePrivate()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("place"));
    if (kind == QLatin1String("open")) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(makePrivate(dir.filePath(QStringLiteral("real"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("real")), folder));
    } else {
        if (::geteuid() != 0)
            QSKIP("only root can make a folder another user's");
        QVERIFY(makePrivate(folder));
        QVERIFY(::chown(QFile::encodeName(folder).constData(), otherUser, otherUser) == 0);
    }
    QVERIFY(!SingleInstance::isPrivateFolder(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("talvik-instance"));
    SingleInstance instance(path);
    QVERIFY(!instance.listen());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!instance.handOver({QStringLiteral("/"), {QStringLiteral("a.qc")}}, 1000));
}

// Our own folder may hold a socket another user made there (root's folder,
// say): it is neither connected to nor removed.
void tst_SingleInstance::anotherUsersSocketIsLeftAlone()
{
    if (::geteuid() != 0)
        QSKIP("only root can make a socket another user's");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("talvik-instance"));
    SingleInstance theirs(path);
    QVERIFY(theirs.listen());
    QSignalSpy requested(&theirs, &SingleInstance::requested);
    QVERIFY(::lchown(QFile::encodeName(path).constData(), otherUser, otherUser) == 0);
    QVERIFY(!handOverFromAnotherThread(path, {QStringLiteral("/"), {QStringLiteral("secret.qc")}}));
    QCOMPARE(requested.count(), 0);
    // A start that finds it does not take it over either.
    QVERIFY(!SingleInstance(path).listen());
    QVERIFY(QFileInfo::exists(path));
}

void tst_SingleInstance::defaultPath_data()
{
    QTest::addColumn<QString>("runtime"); // "private", "open", "unset"
    QTest::addColumn<bool>("inRuntime");
    QTest::newRow("private runtime folder") << "private" << true;
    QTest::newRow("runtime folder open to others") << "open" << false;
    QTest::newRow("no runtime folder") << "unset" << false;
}

void tst_SingleInstance::defaultPath()
{
    QFETCH(QString, runtime);
    QFETCH(bool, inRuntime);
    QTemporaryDir dir;
    const QString runtimeFolder = dir.filePath(QStringLiteral("run"));
    const QString tempFolder = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(tempFolder));
    QVERIFY(QDir().mkpath(runtimeFolder));
    QVERIFY(::chmod(QFile::encodeName(runtimeFolder).constData(), runtime == QLatin1String("private") ? 0700 : 0755) == 0);
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    if (runtime == QLatin1String("unset"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    qputenv("TMPDIR", QFile::encodeName(tempFolder));
    const QString path = SingleInstance::defaultSocketPath();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemp);

    const QString ownTemp = QDir(tempFolder).filePath(QStringLiteral("talvik-%1").arg(::geteuid()));
    QCOMPARE(path, inRuntime ? QDir(runtimeFolder).filePath(QStringLiteral("talvik-instance"))
                             : QDir(ownTemp).filePath(QStringLiteral("instance")));
    QVERIFY(SingleInstance::isPrivateFolder(QFileInfo(path).path()));

    // A folder of that name someone else made first is not used.
    if (!inRuntime && ::geteuid() == 0) {
        QVERIFY(QDir(ownTemp).removeRecursively());
        QVERIFY(makePrivate(ownTemp));
        QVERIFY(::chown(QFile::encodeName(ownTemp).constData(), otherUser, otherUser) == 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tempFolder));
        const QString refused = SingleInstance::defaultSocketPath();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTemp);
        QCOMPARE(refused, QString());
    }
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
