// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

// Checks FolderWalk's folder and file order, its filters, link handling and cancellation, each
// slot in a fresh temporary folder.
class tst_FolderWalk : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every slot, replacing the previous temporary folder so no test sees another's
    // files.
    void init();
    void blockOrderOfFolders();
    void startFolderOnlyWithoutSubfolders();
    void filesInNameOrder();
    void sourceFileNames_data();
    void sourceFileNames();
    void hiddenAndOtherEntriesLeftOut();
    void linkLoopDoesNotHang();
    void unreadableFolderSkipped();
    void missingStartFolder();
    void cancelStopsTheWalk();

private:
    // A path ending in '/' creates only that folder. Any other path creates its parents and a file
    // holding content.
    QString make(const QString &relative, const QByteArray &content = "x");
    QString root() const { return m_dir->path(); }
    // Turns absolute paths into root-relative ones, with the root itself as ".".
    QStringList relative(const QStringList &paths) const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_FolderWalk::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString tst_FolderWalk::make(const QString &relative, const QByteArray &content)
{
    const QString path = m_dir->filePath(relative);
    if (relative.endsWith(QLatin1Char('/'))) {
        QDir().mkpath(path);
        return path;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QStringList tst_FolderWalk::relative(const QStringList &paths) const
{
    QStringList result;
    for (const QString &path : paths)
        result << (path == root() ? QStringLiteral(".") : path.mid(root().size() + 1));
    return result;
}

// Each folder's subfolders are listed together as one block, then each of them is walked in turn.
// For example, after ".", A and B, A's block A/A1, A/A2 comes next, then A/A1/X under A1, and B/B1
// only after A's whole subtree. Files follow the same folder order.
void tst_FolderWalk::blockOrderOfFolders()
{
    for (const char *folder : {"A/A1/X/", "A/A2/", "B/B1/"})
        make(QLatin1String(folder));
    for (const char *file : {"r.qc", "A/a.qc", "B/b.qc", "A/A1/a1.qc", "A/A2/a2.qc", "A/A1/X/x.qc", "B/B1/b1.qc"})
        make(QLatin1String(file));

    const FolderWalkResult walk = FolderWalk::run(root(), true);
    QVERIFY(!walk.cancelled);
    QCOMPARE(relative(walk.folders), QStringList({".", "A", "B", "A/A1", "A/A2", "A/A1/X", "B/B1"}));
    QCOMPARE(relative(walk.files), QStringList({"r.qc", "A/a.qc", "B/b.qc", "A/A1/a1.qc", "A/A2/a2.qc",
                                                "A/A1/X/x.qc", "B/B1/b1.qc"}));
}

void tst_FolderWalk::startFolderOnlyWithoutSubfolders()
{
    make(QStringLiteral("top.qc"));
    make(QStringLiteral("sub/deep.qc"));
    const FolderWalkResult walk = FolderWalk::run(root(), false);
    QCOMPARE(relative(walk.folders), QStringList({"."}));
    QCOMPARE(relative(walk.files), QStringList({"top.qc"}));
}

// Files and folders are sorted within each folder; "_x.qc" comes ahead of every letter.
void tst_FolderWalk::filesInNameOrder()
{
    for (const char *file : {"b.qc", "B.qc", "a.qc", "_x.qc", "A.QC", "c.qc"})
        make(QLatin1String(file));
    for (const char *folder : {"b/", "A/", "a/"})
        make(QLatin1String(folder));
    const FolderWalkResult walk = FolderWalk::run(root(), true);
    // Letter case decides only between names that are otherwise equal,
    // and then by bytes: capitals first.
    QCOMPARE(relative(walk.files), QStringList({"_x.qc", "A.QC", "a.qc", "B.qc", "b.qc", "c.qc"}));
    QCOMPARE(relative(walk.folders), QStringList({".", "A", "a", "b"}));
}

// A source file needs the .qc extension in any case, after a name that does not start with a dot,
// so ".qc" alone is rejected.
void tst_FolderWalk::sourceFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("source");
    QTest::newRow("plain") << "world.qc" << true;
    QTest::newRow("capitals") << "WORLD.QC" << true;
    QTest::newRow("mixed") << "defs.Qc" << true;
    QTest::newRow("other extension") << "progs.src" << false;
    QTest::newRow("longer extension") << "a.qcx" << false;
    QTest::newRow("no dot") << "aqc" << false;
    QTest::newRow("hidden") << ".backup.qc" << false;
    QTest::newRow("only the extension") << ".qc" << false;
}

void tst_FolderWalk::sourceFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, source);
    QCOMPARE(FolderWalk::isSourceFileName(name), source);
}

// Left out: other extensions, hidden files, the contents of hidden folders, a broken link, and a
// FIFO named like a source file. A folder named "folder.qc" is listed among the folders, not the
// files. Links are only made on Unix, so the expected lists differ there.
void tst_FolderWalk::hiddenAndOtherEntriesLeftOut()
{
    make(QStringLiteral("seen.qc"));
    make(QStringLiteral("notes.txt"));
    make(QStringLiteral(".hidden.qc"));
    make(QStringLiteral(".git/inside.qc"));
    make(QStringLiteral("real/inner.qc"));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("real")), m_dir->filePath(QStringLiteral("linked"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("seen.qc")), m_dir->filePath(QStringLiteral("alias.qc"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone.qc")), m_dir->filePath(QStringLiteral("broken.qc"))));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(QStringLiteral("pipe.qc"))).constData(), 0600), 0);
    QCOMPARE(::mkdir(QFile::encodeName(m_dir->filePath(QStringLiteral("folder.qc"))).constData(), 0700), 0);
#endif
    const FolderWalkResult walk = FolderWalk::run(root(), true);
    QStringList folders = {".", "real"};
    QStringList files = {"seen.qc", "real/inner.qc"};
#ifdef Q_OS_UNIX
    // A link to a file counts as that file; a link to a folder is not entered.
    folders = QStringList({".", "folder.qc", "real"});
    files = QStringList({"alias.qc", "seen.qc", "real/inner.qc"});
#endif
    QCOMPARE(relative(walk.folders), folders);
    QCOMPARE(relative(walk.files), files);
}

// "up" points back to an ancestor and "loop" points to itself. Neither is entered, so the walk
// ends after three folders.
void tst_FolderWalk::linkLoopDoesNotHang()
{
#ifdef Q_OS_UNIX
    make(QStringLiteral("a/b/file.qc"));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("a")), m_dir->filePath(QStringLiteral("a/b/up"))));
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("loop")), m_dir->filePath(QStringLiteral("loop"))));
    const FolderWalkResult walk = FolderWalk::run(root(), true);
    QCOMPARE(relative(walk.folders), QStringList({".", "a", "a/b"}));
    QCOMPARE(relative(walk.files), QStringList({"a/b/file.qc"}));
#else
    QSKIP("symbolic links need a POSIX file system here");
#endif
}

void tst_FolderWalk::unreadableFolderSkipped()
{
#ifdef Q_OS_UNIX
    make(QStringLiteral("open/a.qc"));
    make(QStringLiteral("shut/b.qc"));
    make(QStringLiteral("shut/deeper/c.qc"));
    const QString shut = m_dir->filePath(QStringLiteral("shut"));
    // With every permission removed, "blocked" is measured before the walk, because rights that
    // can read any folder would defeat the test. Permissions are restored before any skip or
    // compare, so the temporary folder can still be removed.
    QVERIFY(QFile::setPermissions(shut, QFileDevice::Permissions()));
    const bool blocked = !QDir(shut).isReadable() || QDir(shut).entryList(QDir::Files).isEmpty();
    const FolderWalkResult walk = FolderWalk::run(root(), true);
    QFile::setPermissions(shut, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!blocked)
        QSKIP("running with rights that read any folder");
    // The unreadable folder is still listed, but its file and its subfolder are not.
    QCOMPARE(relative(walk.folders), QStringList({".", "open", "shut"}));
    QCOMPARE(relative(walk.files), QStringList({"open/a.qc"}));
#else
    QSKIP("permissions are POSIX here");
#endif
}

// A start folder that does not exist is still reported as the only folder, with no files.
void tst_FolderWalk::missingStartFolder()
{
    const QString missing = m_dir->filePath(QStringLiteral("nowhere"));
    const FolderWalkResult walk = FolderWalk::run(missing, true);
    QCOMPARE(walk.folders, QStringList({missing}));
    QVERIFY(walk.files.isEmpty());
}

// The callback gets the number of folders listed so far. Cancelling on its first call must stop
// the walk, so it is called only once, with 1, and the result is marked cancelled.
void tst_FolderWalk::cancelStopsTheWalk()
{
    for (const char *folder : {"a/", "b/", "a/x/", "b/y/"})
        make(QLatin1String(folder));
    std::atomic<bool> cancel{false};
    qsizetype listed = 0;
    const FolderWalkResult walk = FolderWalk::run(root(), true, &cancel, [&](qsizetype folders) {
        listed = folders;
        cancel = true;
    });
    QVERIFY(walk.cancelled);
    QCOMPARE(listed, 1);
}

QTEST_GUILESS_MAIN(tst_FolderWalk)
#include "tst_folderwalk.moc"
