// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileWriter.h"
#include "support/FaultyFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Tests FileWriter's whole-file write, create, append and whyNotWritable against a fresh temporary
// project folder, with a FaultyFileSystemCalls object scoped to that folder whose fields each test
// sets before the call. QtTest runs init before every test function, so each starts with a new
// folder and a backup folder under the same temporary directory. After each call the tests read
// the file back, compare folder listings taken before and after, and check that no backup copy
// remains unless a test expects one to be kept. The data-driven tests take their columns through
// QFETCH, one row at a time.
class tst_FileWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveCases_data();
    void saveCases();
    void inPlaceKeepsOldBytesUntilDone();
    void failedRestoreKeepsTheCopy();
    void createRefusesAnExistingFile();
    void appendKeepsWholeAppends();
    void whyNotWritable();
    void keepsWhatTheFileCarried_data();
    void keepsWhatTheFileCarried();
    void setgidFolderKeepsItsGroup();
    void lateErrorsKeepTheOldFile_data();
    void lateErrorsKeepTheOldFile();

private:
    QString writeOld(const QString &name, const QByteArray &bytes) const;
    QByteArray bytesOf(const QString &path) const;

    // Replaced in init before every test; the previous QTemporaryDir is destroyed then, and it
    // removes its tree, so no file or backup carries over between tests.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The "project" subfolder, the one each FaultyFileSystemCalls is built with; symlinks in
    // saveCases are made outside it so they never show up in its listings.
    QString m_folder;
};

namespace {
// Builds `lines` CRLF-ended lines numbered from 0. For example, sourceText(3, "old") names old0,
// old1 and old2, and its first line is void() old0 = { dprintf("line\n"); }; followed by CRLF.
// Size grows linearly with the count, which lets the rows make files big enough to span many
// writes.
QByteArray sourceText(int lines, const char *word)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "void() " + QByteArray(word) + QByteArray::number(i) + " = { dprintf(\"line\\n\"); };\r\n";
    return text;
}

// Returns 256 bytes holding the values 0 to 255 in order, NUL, CR and LF included, so any
// translation of line ends or text encoding shows up as a mismatch.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

// Keeps only the permission, set-ID and sticky bits (mask 07777) and drops the file type. A failed
// stat gives 0, so a missing path never equals an expected mode such as 0600.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}

// Three old lines against five new ones, so the new text is always longer than the old.
const QByteArray smallOld = sourceText(3, "old");
const QByteArray smallNew = sourceText(5, "new");
}

void tst_FileWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(m_folder));
    // The backup folder sits inside the temporary directory, so copies left by one test disappear
    // with it and the emptiness checks start from nothing.
    FileWriter::setBackupFolder(m_dir->filePath(QStringLiteral("state/backups")));
}

// Opening WriteOnly truncates an existing file. The path is returned even when the open fails; the
// later byte comparison then meets "<missing>" and fails there.
QString tst_FileWriter::writeOld(const QString &name, const QByteArray &bytes) const
{
    const QString path = QDir(m_folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray tst_FileWriter::bytesOf(const QString &path) const
{
    QFile file(path);
    // An absent or unreadable file reads as the marker "<missing>". No row writes that text, so
    // comparisons can express "no file" as bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void tst_FileWriter::saveCases_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QByteArray>("oldBytes");
    QTest::addColumn<QByteArray>("newBytes");
    QTest::addColumn<bool>("folderLocked");
    // Bytes the disk reports free. Rows named "room" use -1, and "full before" rows use 0.
    QTest::addColumn<qint64>("freeBytes");
    // Rows named "full after" set 1, so the failure comes once the bytes are already written.
    QTest::addColumn<int>("lateFailures");
    // Only the "short writes" rows set this, to 4093, so one write may take fewer bytes than asked
    // and the rest must follow in further writes.
    QTest::addColumn<qint64>("largestWrite");
    // An errno value; only the "no reservation" row sets one, EOPNOTSUPP, and expects it back as
    // the reason.
    QTest::addColumn<int>("reserveError");
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QString>("reason"); // empty: the save succeeds

    // Expected reasons are the C library's strerror text in the local 8-bit encoding, so they
    // match only if FileWriter reports errors the same way.
    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const QByteArray big = sourceText(2000, "old"); // about 90 KB
    const QByteArray bigger = big + sourceText(1500, "pasted");
    // The bytes the pasted lines add. The "locked/full during/grows" row leaves half of them free,
    // so growing the file in place cannot finish.
    const qint64 growth = bigger.size() - big.size();

    // name: folder / what the disk does / contents
    QTest::newRow("writable/room/text") << true << smallOld << smallNew << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/room/every byte") << true << smallOld << everyByte() << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/room/emptied") << true << smallOld << QByteArray() << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/room/new file") << false << QByteArray() << smallNew << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/short writes/text") << true << big << bigger << false << qint64(-1) << 0 << qint64(4093) << 0 << false << QString();
    // Free space equal to the new size still succeeds: the new bytes may use every byte left.
    QTest::newRow("writable/exactly full/text") << true << smallOld << smallNew << false << qint64(smallNew.size()) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/full before/text") << true << smallOld << smallNew << false << qint64(0) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/full during/text") << true << big << bigger << false << qint64(bigger.size() / 2) << 0 << qint64(-1) << 0 << false << full;
    // A new file of "bigger" with only 8192 bytes free fails, and since nothing existed before,
    // the expected contents are "<missing>".
    QTest::newRow("writable/full during/new file") << false << QByteArray() << bigger << false << qint64(8192) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/full after/text") << true << smallOld << smallNew << false << qint64(-1) << 1 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/room/symlink") << true << smallOld << smallNew << false << qint64(-1) << 0 << qint64(-1) << 0 << true << QString();
    QTest::newRow("writable/full during/symlink") << true << big << bigger << false << qint64(1000) << 0 << qint64(-1) << 0 << true << full;

    // In the locked rows no new entry can be made in the folder, so an existing file must be
    // rewritten where it is.
    QTest::newRow("locked/room/grows") << true << big << bigger << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/room/shrinks") << true << bigger << big << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/room/every byte") << true << smallOld << everyByte() << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/room/emptied") << true << smallOld << QByteArray() << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/short writes/grows") << true << big << bigger << true << qint64(-1) << 0 << qint64(4093) << 0 << false << QString();
    // With nothing free, a locked-folder save that shrinks the file still succeeds, while the
    // growing row below fails with ENOSPC.
    QTest::newRow("locked/full before/shrinks") << true << bigger << big << true << qint64(0) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/full before/grows") << true << smallOld << smallNew << true << qint64(0) << 0 << qint64(-1) << 0 << false << full;
    // A 90 KB file, 70 KB pasted, less than that left on the disk.
    QTest::newRow("locked/full during/grows") << true << big << bigger << true << qint64(growth / 2) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("locked/full after/grows") << true << big << bigger << true << qint64(-1) << 1 << qint64(-1) << 0 << false << full;
    QTest::newRow("locked/full after/shrinks") << true << bigger << big << true << qint64(-1) << 1 << qint64(-1) << 0 << false << full;
    QTest::newRow("locked/no reservation/text") << true << smallOld << smallNew << true << qint64(-1) << 0 << qint64(-1) << EOPNOTSUPP << false
                                                << QString::fromLocal8Bit(std::strerror(EOPNOTSUPP));
    // A locked folder cannot take a new file at all, so creating one fails with EACCES.
    QTest::newRow("locked/room/new file") << false << QByteArray() << smallNew << true << qint64(-1) << 0 << qint64(-1) << 0 << false << denied;
    QTest::newRow("locked/room/symlink") << true << smallOld << smallNew << true << qint64(-1) << 0 << qint64(-1) << 0 << true << QString();
    QTest::newRow("locked/full after/symlink") << true << big << bigger << true << qint64(-1) << 1 << qint64(-1) << 0 << true << full;
}

void tst_FileWriter::saveCases()
{
    QFETCH(bool, existed);
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);
    QFETCH(bool, folderLocked);
    QFETCH(qint64, freeBytes);
    QFETCH(int, lateFailures);
    QFETCH(qint64, largestWrite);
    QFETCH(int, reserveError);
    QFETCH(bool, symlink);
    QFETCH(QString, reason);

    // real is the file whose bytes are checked; path is what FileWriter is given, and differs only
    // in the symlink rows.
    QString real = QDir(m_folder).filePath(QStringLiteral("defs.qc"));
    if (existed)
        real = writeOld(QStringLiteral("defs.qc"), oldBytes);
    QString path = real;
    if (symlink) {
        // The link lives elsewhere; the file it names is the one written.
        path = m_dir->filePath(QStringLiteral("link.qc"));
        QVERIFY(QFile::link(real, path));
    }
    // Hidden entries are listed too, so a dot-named temporary file left beside the target would
    // make the listings differ.
    const QStringList before = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    FileWriter::Result result;
    {
        // The block ends this object's lifetime before anything is read back or listed.
        FaultyFileSystemCalls calls(m_folder);
        calls.folderLocked = folderLocked;
        calls.freeBytes = freeBytes;
        calls.lateFailures = lateFailures;
        calls.largestWrite = largestWrite;
        calls.reserveError = reserveError;
        result = FileWriter::write(path, newBytes);
    }

    // A row with an empty reason must succeed, and any other row must fail with exactly that text.
    QCOMPARE(result.ok, reason.isEmpty());
    QCOMPARE(result.error, reason);
    // On success the target holds the new bytes; on failure it holds the old bytes, or does not
    // exist if it never did.
    const QByteArray expected = result.ok ? newBytes : (existed ? oldBytes : QByteArray("<missing>"));
    QCOMPARE(bytesOf(real), expected);
    // Writing through the link must leave the link a link, not swap it for a regular file.
    if (symlink)
        QVERIFY(QFileInfo(path).isSymLink());
    // No temporary file is left beside it, no copy of the old bytes behind.
    QStringList after = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The only entry a successful save may add is the file it created.
    if (result.ok && !existed)
        after.removeOne(QStringLiteral("defs.qc"));
    QCOMPARE(after, before);
    QVERIFY(FileWriter::leftoverBackups().isEmpty());
    QVERIFY(QDir(FileWriter::backupFolder()).isEmpty());
}

void tst_FileWriter::inPlaceKeepsOldBytesUntilDone()
{
    const QString path = writeOld(QStringLiteral("progs.src"), smallOld);
    // The locked folder makes the write go in place, which is the path that copies the old bytes
    // to the backup folder first.
    FaultyFileSystemCalls calls(m_folder);
    calls.folderLocked = true;
    QStringList kept;
    QByteArray copied;
    QByteArray whose;
    // Starts true, so the check below fails if the hook never ran.
    bool offeredMeanwhile = true;
    unsigned copyMode = 0;
    unsigned folderMode = 0;
    // Runs before each write; it looks only at the first write into the target itself, and once
    // kept is filled it stops, so the snapshot shows the backup folder as it was just before the
    // old bytes began to be overwritten.
    calls.beforeWrite = [&](const QString &written) {
        if (written != path || !kept.isEmpty())
            return;
        const QDir backups(FileWriter::backupFolder());
        kept = backups.entryList(QDir::Files, QDir::Name);
        folderMode = modeOf(backups.path());
        for (const QString &name : std::as_const(kept)) {
            if (name.endsWith(QLatin1String(".old"))) {
                copied = bytesOf(backups.filePath(name));
                copyMode = modeOf(backups.filePath(name));
            }
            else if (name.endsWith(QLatin1String(".path")))
                whose = bytesOf(backups.filePath(name));
        }
        // A write still under way is no leftover of a crash.
        offeredMeanwhile = !FileWriter::leftoverBackups().isEmpty();
    };
    // With the umask cleared, the 0600 and 0700 checked below come from FileWriter's own mode
    // choice, not from the process mask narrowing wider modes. The old mask is put back right
    // after the call.
    const mode_t umaskBefore = ::umask(0);
    const bool ok = FileWriter::write(path, smallNew).ok;
    ::umask(umaskBefore);
    QVERIFY(ok);

    QCOMPARE(kept.size(), 3); // the copy, whose it is, and the lock of the write
    QCOMPARE(copied, smallOld);
    // The copy holds the file's text: only its owner may read it.
    QCOMPARE(copyMode, 0600u);
    QCOMPARE(folderMode, 0700u);
    // The ".path" companion names the original file as UTF-8.
    QCOMPARE(whose, path.toUtf8());
    // The copy existed during the write, yet it was not offered as a leftover while the write's
    // lock was held.
    QVERIFY(!offeredMeanwhile);
    QCOMPARE(bytesOf(path), smallNew);
    // After a successful in-place write, the copy, its path note and the lock are all gone.
    QVERIFY(FileWriter::leftoverBackups().isEmpty());
    QVERIFY(QDir(FileWriter::backupFolder()).isEmpty());
}

void tst_FileWriter::failedRestoreKeepsTheCopy()
{
    const QString path = writeOld(QStringLiteral("progs.src"), smallOld);
    FaultyFileSystemCalls calls(m_folder);
    calls.folderLocked = true;
    calls.lateFailures = 2; // the write's sync, then the restore's

    const FileWriter::Result result = FileWriter::write(path, smallNew);
    QVERIFY(!result.ok);
    // The restore failed, so the copy of the old bytes stays as the one leftover, naming the file
    // it came from.
    const QList<FileWriter::Backup> left = FileWriter::leftoverBackups();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().originalPath, path);
    QCOMPARE(bytesOf(left.first().copyPath), smallOld);
    // The reason names the copy's path, so the user is told where the old bytes still are.
    QVERIFY(result.error.contains(left.first().copyPath));

    // Discarding the leftover removes the copy and its companion files, leaving the backup folder
    // empty.
    FileWriter::discard(left.first());
    QVERIFY(FileWriter::leftoverBackups().isEmpty());
    QVERIFY(QDir(FileWriter::backupFolder()).isEmpty());
}

void tst_FileWriter::createRefusesAnExistingFile()
{
    const QString path = writeOld(QStringLiteral("defs.qc"), smallOld);
    // create refuses a path that exists and leaves its contents untouched.
    QVERIFY(!FileWriter::create(path, smallNew).ok);
    QCOMPARE(bytesOf(path), smallOld);

    const QString fresh = QDir(m_folder).filePath(QStringLiteral("new.qc"));
    QVERIFY(FileWriter::create(fresh, smallNew).ok);
    QCOMPARE(bytesOf(fresh), smallNew);
}

void tst_FileWriter::appendKeepsWholeAppends()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("engine.log"));
    // The file does not exist yet, so append creates it. No FaultyFileSystemCalls is in scope
    // here.
    QVERIFY(FileWriter::append(path, "first\n").ok);
    QVERIFY(FileWriter::append(path, everyByte()).ok);
    QCOMPARE(bytesOf(path), "first\n" + everyByte());

    FaultyFileSystemCalls calls(m_folder);
    // Short writes are carried on until all is written.
    calls.largestWrite = 7;
    QVERIFY(FileWriter::append(path, smallNew).ok);
    const QByteArray whole = "first\n" + everyByte() + smallNew;
    QCOMPARE(bytesOf(path), whole);
    // A disk that fills up in the middle of an append leaves none of it.
    calls.freeBytes = 10;
    // Only 10 bytes are free, fewer than smallOld needs, and largestWrite 7 still applies. The
    // check below shows the file keeps exactly its earlier bytes.
    const FileWriter::Result full = FileWriter::append(path, smallOld);
    QVERIFY(!full.ok);
    QVERIFY(!full.error.isEmpty());
    QCOMPARE(bytesOf(path), whole);
    // Into a folder that does not exist: a reason, no file.
    const FileWriter::Result nowhere = FileWriter::append(QDir(m_folder).filePath(QStringLiteral("no/such.log")), "x");
    QVERIFY(!nowhere.ok);
    QVERIFY(!nowhere.error.isEmpty());
}

void tst_FileWriter::whyNotWritable()
{
    const QString path = writeOld(QStringLiteral("Talvik.ini"), smallOld);
    const QString missing = QDir(m_folder).filePath(QStringLiteral("other.ini"));
    FaultyFileSystemCalls calls(m_folder);
    // An empty string means the file can be written.
    QCOMPARE(FileWriter::whyNotWritable(path), QString());

    calls.freeBytes = 0;
    QCOMPARE(FileWriter::whyNotWritable(path), QString::fromLocal8Bit(std::strerror(ENOSPC)));

    // -1 restores the room that rows named "room" use, so only the lock is left in play.
    calls.freeBytes = -1;
    calls.folderLocked = true;
    // In a locked folder a file that does not exist yet cannot be made, hence EACCES.
    QCOMPARE(FileWriter::whyNotWritable(missing), QString::fromLocal8Bit(std::strerror(EACCES)));
    // An existing file in the same locked folder still counts as writable, since it can be
    // rewritten in place; asking did not change its bytes.
    QCOMPARE(FileWriter::whyNotWritable(path), QString());
    QCOMPARE(bytesOf(path), smallOld);
}

namespace {
// Picks which property the test gives the file before the write, to check that the save keeps it.
enum class Carried { Owner, SecondName, Attribute, Acl };

// Reads the attribute names into a 4096-byte buffer and splits them on NUL. A negative result from
// listxattr counts as no names, and a value that cannot be read is stored empty. The map is sorted
// by name, so two snapshots compare equal regardless of listing order.
QMap<QByteArray, QByteArray> attributesOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(name.constData(), names.data(), size_t(names.size()));
    QMap<QByteArray, QByteArray> found;
    for (const QByteArray &attribute : names.left(qMax<ssize_t>(size, 0)).split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t length = ::getxattr(name.constData(), attribute.constData(), value.data(), size_t(value.size()));
        found.insert(attribute, value.left(qMax<ssize_t>(length, 0)));
    }
    return found;
}

// An access ACL in the kernel's form: the owner, the group and one more
// user may read and write; the others read.
QByteArray aclGivingAnotherUserWrite()
{
    // The result is a 4-byte version followed by 8-byte entries, each a 2-byte tag, 2-byte
    // permissions and a 4-byte id, all in the machine's byte order. Five entries give 4 + 5 × 8 =
    // 44 bytes.
    QByteArray acl;
    const auto add = [&acl](quint16 tag, quint16 permissions, quint32 id) {
        acl.append(reinterpret_cast<const char *>(&tag), 2);
        acl.append(reinterpret_cast<const char *>(&permissions), 2);
        acl.append(reinterpret_cast<const char *>(&id), 4);
    };
    const quint32 version = 2;
    acl.append(reinterpret_cast<const char *>(&version), 4);
    add(0x01, 6, quint32(-1)); // owner
    add(0x02, 6, 65534);       // another user
    add(0x04, 6, quint32(-1)); // group
    add(0x10, 6, quint32(-1)); // mask
    add(0x20, 4, quint32(-1)); // others
    return acl;
}
}

void tst_FileWriter::keepsWhatTheFileCarried_data()
{
    QTest::addColumn<Carried>("carried");
    QTest::addColumn<int>("ownerError");
    QTest::addColumn<int>("attributeError");
    // Whether the save must keep the same inode, that is, rewrite the file where it is rather than
    // replace it.
    QTest::addColumn<bool>("inPlace");

    // Rows that cannot hand back the owner or an attribute, or that would cut a second hard link,
    // expect an in-place write; the others expect a replaced file that carries the properties
    // over.
    QTest::newRow("another owner and group") << Carried::Owner << 0 << 0 << false;
    QTest::newRow("an owner this user cannot give") << Carried::Owner << EPERM << 0 << true;
    QTest::newRow("a second name") << Carried::SecondName << 0 << 0 << true;
    QTest::newRow("an extended attribute") << Carried::Attribute << 0 << 0 << false;
    QTest::newRow("an attribute this user cannot set") << Carried::Attribute << 0 << EPERM << true;
    QTest::newRow("an ACL") << Carried::Acl << 0 << 0 << false;
}

void tst_FileWriter::keepsWhatTheFileCarried()
{
    QFETCH(Carried, carried);
    QFETCH(int, ownerError);
    QFETCH(int, attributeError);
    QFETCH(bool, inPlace);

    const QString path = writeOld(QStringLiteral("defs.qc"), smallOld);
    const QByteArray name = QFile::encodeName(path);
    const QString twin = QDir(m_folder).filePath(QStringLiteral("twin.qc"));
    // 02664 sets the set-group-ID bit, so the mode comparison also covers that bit.
    QVERIFY(::chmod(name.constData(), 02664) == 0);
    switch (carried) {
    case Carried::Owner:
        // A file of a group-shared mod, saved by someone else (here root).
        if (::chown(name.constData(), 65534, 100) != 0)
            QSKIP("Giving a file to another user needs root.");
        // The mode is set again after chown, so the later check sees 02664 whatever chown did to
        // the set-group-ID bit.
        QVERIFY(::chmod(name.constData(), 02664) == 0);
        break;
    case Carried::SecondName:
        QVERIFY(::link(name.constData(), QFile::encodeName(twin).constData()) == 0);
        break;
    case Carried::Attribute:
        // 8 is the length of "mod pack", stored without a terminating NUL.
        if (::setxattr(name.constData(), "user.talvik.origin", "mod pack", 8, 0) != 0)
            QSKIP("This file system keeps no extended attributes.");
        break;
    case Carried::Acl: {
        const QByteArray acl = aclGivingAnotherUserWrite();
        if (::setxattr(name.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) != 0)
            QSKIP("This file system keeps no ACLs.");
        break;
    }
    }
    struct stat before {};
    QVERIFY(::stat(name.constData(), &before) == 0);
    // Taken after setup, so the snapshot includes the ACL, which is stored as the
    // system.posix_acl_access attribute.
    const QMap<QByteArray, QByteArray> attributes = attributesOf(path);

    {
        FaultyFileSystemCalls calls(m_folder);
        calls.ownerError = ownerError;
        calls.attributeError = attributeError;
        const FileWriter::Result result = FileWriter::write(path, smallNew);
        QVERIFY2(result.ok, qPrintable(result.error));
    }

    QCOMPARE(bytesOf(path), smallNew);
    struct stat after {};
    QVERIFY(::stat(name.constData(), &after) == 0);
    // Owner, group, full mode and every attribute must match what the file carried before the
    // save.
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(attributesOf(path), attributes);
    // An equal inode means the file was written in place; a different one means it was replaced.
    QCOMPARE(after.st_ino == before.st_ino, inPlace);
    // The second name sees the new bytes only because the shared inode was written.
    if (carried == Carried::SecondName)
        QCOMPARE(bytesOf(twin), smallNew);
    QVERIFY(QDir(FileWriter::backupFolder()).isEmpty());
}

void tst_FileWriter::setgidFolderKeepsItsGroup()
{
    // A shared mod folder whose files all take its group.
    const QByteArray folder = QFile::encodeName(m_folder);
    // The folder is given group 100, and 02775 then makes new entries inherit that group.
    if (::chown(folder.constData(), uid_t(-1), 100) != 0)
        QSKIP("Giving a folder to another group needs root or membership.");
    QVERIFY(::chmod(folder.constData(), 02775) == 0);
    const QString fresh = QDir(m_folder).filePath(QStringLiteral("new.qc"));
    // The first write creates the file and the second replaces it; the group must survive both.
    QVERIFY(FileWriter::write(fresh, smallNew).ok);
    QVERIFY(FileWriter::write(fresh, smallOld).ok);
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(fresh).constData(), &info) == 0);
    QCOMPARE(info.st_gid, gid_t(100));
}

void tst_FileWriter::lateErrorsKeepTheOldFile_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<int>("syncError");
    QTest::addColumn<int>("closeError");

    // The reason checked below is syncError when it is nonzero, otherwise closeError.
    QTest::newRow("sync fails") << true << EIO << 0;
    QTest::newRow("close fails") << true << EDQUOT << 0;
    QTest::newRow("close fails, new file") << false << 0 << EDQUOT;
    QTest::newRow("sync fails, new file") << false << ENOSPC << 0;
}

void tst_FileWriter::lateErrorsKeepTheOldFile()
{
    QFETCH(bool, existed);
    QFETCH(int, syncError);
    QFETCH(int, closeError);

    QString path = QDir(m_folder).filePath(QStringLiteral("defs.qc"));
    if (existed)
        path = writeOld(QStringLiteral("defs.qc"), smallOld);
    // Taken after the old file is written, so a failed save must leave exactly this listing: no
    // temporary file and no new file.
    const QStringList before = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    FileWriter::Result result;
    {
        FaultyFileSystemCalls calls(m_folder);
        calls.syncError = syncError;
        calls.closeError = closeError;
        result = FileWriter::write(path, smallNew);
    }
    QVERIFY(!result.ok);
    QCOMPARE(result.error, QString::fromLocal8Bit(std::strerror(syncError ? syncError : closeError)));
    // Errors that come after the bytes are written still leave the old contents, or no file when
    // none existed.
    QCOMPARE(bytesOf(path), existed ? smallOld : QByteArray("<missing>"));
    QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// Builds main with a QCoreApplication, no GUI, and runs every private slot of tst_FileWriter.
QTEST_GUILESS_MAIN(tst_FileWriter)
#include "tst_filewriter.moc"
