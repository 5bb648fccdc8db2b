// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FileWriter.h"
#include "support/FaultyFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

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

private:
    QString writeOld(const QString &name, const QByteArray &bytes) const;
    QByteArray bytesOf(const QString &path) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

namespace {
QByteArray sourceText(int lines, const char *word)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "void() " + QByteArray(word) + QByteArray::number(i) + " = { dprintf(\"line\\n\"); };\r\n";
    return text;
}

QByteArray everyByte()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

const QByteArray smallOld = sourceText(3, "old");
const QByteArray smallNew = sourceText(5, "new");
}

void tst_FileWriter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(m_folder));
    FileWriter::setBackupFolder(m_dir->filePath(QStringLiteral("state/backups")));
}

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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void tst_FileWriter::saveCases_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QByteArray>("oldBytes");
    QTest::addColumn<QByteArray>("newBytes");
    QTest::addColumn<bool>("folderLocked");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<int>("lateFailures");
    QTest::addColumn<qint64>("largestWrite");
    QTest::addColumn<int>("reserveError");
    QTest::addColumn<bool>("symlink");
    QTest::addColumn<QString>("reason"); // empty: the save succeeds

    const QString full = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    const QByteArray big = sourceText(2000, "old"); // about 90 KB
    const QByteArray bigger = big + sourceText(1500, "pasted");
    const qint64 growth = bigger.size() - big.size();

    // name: folder / what the disk does / contents
    QTest::newRow("writable/room/text") << true << smallOld << smallNew << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/room/every byte") << true << smallOld << everyByte() << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/room/emptied") << true << smallOld << QByteArray() << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/room/new file") << false << QByteArray() << smallNew << false << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/short writes/text") << true << big << bigger << false << qint64(-1) << 0 << qint64(4093) << 0 << false << QString();
    QTest::newRow("writable/exactly full/text") << true << smallOld << smallNew << false << qint64(smallNew.size()) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("writable/full before/text") << true << smallOld << smallNew << false << qint64(0) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/full during/text") << true << big << bigger << false << qint64(bigger.size() / 2) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/full during/new file") << false << QByteArray() << bigger << false << qint64(8192) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/full after/text") << true << smallOld << smallNew << false << qint64(-1) << 1 << qint64(-1) << 0 << false << full;
    QTest::newRow("writable/room/symlink") << true << smallOld << smallNew << false << qint64(-1) << 0 << qint64(-1) << 0 << true << QString();
    QTest::newRow("writable/full during/symlink") << true << big << bigger << false << qint64(1000) << 0 << qint64(-1) << 0 << true << full;

    QTest::newRow("locked/room/grows") << true << big << bigger << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/room/shrinks") << true << bigger << big << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/room/every byte") << true << smallOld << everyByte() << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/room/emptied") << true << smallOld << QByteArray() << true << qint64(-1) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/short writes/grows") << true << big << bigger << true << qint64(-1) << 0 << qint64(4093) << 0 << false << QString();
    QTest::newRow("locked/full before/shrinks") << true << bigger << big << true << qint64(0) << 0 << qint64(-1) << 0 << false << QString();
    QTest::newRow("locked/full before/grows") << true << smallOld << smallNew << true << qint64(0) << 0 << qint64(-1) << 0 << false << full;
    // A 90 KB file, 70 KB pasted, less than that left on the disk.
    QTest::newRow("locked/full during/grows") << true << big << bigger << true << qint64(growth / 2) << 0 << qint64(-1) << 0 << false << full;
    QTest::newRow("locked/full after/grows") << true << big << bigger << true << qint64(-1) << 1 << qint64(-1) << 0 << false << full;
    QTest::newRow("locked/full after/shrinks") << true << bigger << big << true << qint64(-1) << 1 << qint64(-1) << 0 << false << full;
    QTest::newRow("locked/no reservation/text") << true << smallOld << smallNew << true << qint64(-1) << 0 << qint64(-1) << EOPNOTSUPP << false
                                                << QString::fromLocal8Bit(std::strerror(EOPNOTSUPP));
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

    QString real = QDir(m_folder).filePath(QStringLiteral("defs.qc"));
    if (existed)
        real = writeOld(QStringLiteral("defs.qc"), oldBytes);
    QString path = real;
    if (symlink) {
        // The link lives elsewhere; the file it names is the one written.
        path = m_dir->filePath(QStringLiteral("link.qc"));
        QVERIFY(QFile::link(real, path));
    }
    const QStringList before = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    FileWriter::Result result;
    {
        FaultyFileSystemCalls calls(m_folder);
        calls.folderLocked = folderLocked;
        calls.freeBytes = freeBytes;
        calls.lateFailures = lateFailures;
        calls.largestWrite = largestWrite;
        calls.reserveError = reserveError;
        result = FileWriter::write(path, newBytes);
    }

    QCOMPARE(result.ok, reason.isEmpty());
    QCOMPARE(result.error, reason);
    const QByteArray expected = result.ok ? newBytes : (existed ? oldBytes : QByteArray("<missing>"));
    QCOMPARE(bytesOf(real), expected);
    if (symlink)
        QVERIFY(QFileInfo(path).isSymLink());
    // No temporary file is left beside it, no copy of the old bytes behind.
    QStringList after = QDir(m_folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (result.ok && !existed)
        after.removeOne(QStringLiteral("defs.qc"));
    QCOMPARE(after, before);
    QVERIFY(FileWriter::leftoverBackups().isEmpty());
    QVERIFY(QDir(FileWriter::backupFolder()).isEmpty());
}

void tst_FileWriter::inPlaceKeepsOldBytesUntilDone()
{
    const QString path = writeOld(QStringLiteral("progs.src"), smallOld);
    FaultyFileSystemCalls calls(m_folder);
    calls.folderLocked = true;
    QStringList kept;
    QByteArray copied;
    QByteArray whose;
    bool offeredMeanwhile = true;
    calls.beforeWrite = [&](const QString &written) {
        if (written != path || !kept.isEmpty())
            return;
        const QDir backups(FileWriter::backupFolder());
        kept = backups.entryList(QDir::Files, QDir::Name);
        for (const QString &name : std::as_const(kept)) {
            if (name.endsWith(QLatin1String(".old")))
                copied = bytesOf(backups.filePath(name));
            else if (name.endsWith(QLatin1String(".path")))
                whose = bytesOf(backups.filePath(name));
        }
        // A write still under way is no leftover of a crash.
        offeredMeanwhile = !FileWriter::leftoverBackups().isEmpty();
    };
    QVERIFY(FileWriter::write(path, smallNew).ok);

    QCOMPARE(kept.size(), 3); // the copy, whose it is, and the lock of the write
    QCOMPARE(copied, smallOld);
    QCOMPARE(whose, path.toUtf8());
    QVERIFY(!offeredMeanwhile);
    QCOMPARE(bytesOf(path), smallNew);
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
    const QList<FileWriter::Backup> left = FileWriter::leftoverBackups();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().originalPath, path);
    QCOMPARE(bytesOf(left.first().copyPath), smallOld);
    QVERIFY(result.error.contains(left.first().copyPath));

    FileWriter::discard(left.first());
    QVERIFY(FileWriter::leftoverBackups().isEmpty());
    QVERIFY(QDir(FileWriter::backupFolder()).isEmpty());
}

void tst_FileWriter::createRefusesAnExistingFile()
{
    const QString path = writeOld(QStringLiteral("defs.qc"), smallOld);
    QVERIFY(!FileWriter::create(path, smallNew).ok);
    QCOMPARE(bytesOf(path), smallOld);

    const QString fresh = QDir(m_folder).filePath(QStringLiteral("new.qc"));
    QVERIFY(FileWriter::create(fresh, smallNew).ok);
    QCOMPARE(bytesOf(fresh), smallNew);
}

void tst_FileWriter::appendKeepsWholeAppends()
{
    const QString path = QDir(m_folder).filePath(QStringLiteral("engine.log"));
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
    QCOMPARE(FileWriter::whyNotWritable(path), QString());

    calls.freeBytes = 0;
    QCOMPARE(FileWriter::whyNotWritable(path), QString::fromLocal8Bit(std::strerror(ENOSPC)));

    calls.freeBytes = -1;
    calls.folderLocked = true;
    QCOMPARE(FileWriter::whyNotWritable(missing), QString::fromLocal8Bit(std::strerror(EACCES)));
    QCOMPARE(FileWriter::whyNotWritable(path), QString());
    QCOMPARE(bytesOf(path), smallOld);
}

QTEST_GUILESS_MAIN(tst_FileWriter)
#include "tst_filewriter.moc"
