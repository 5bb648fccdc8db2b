// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSizeLimit.h"
#include "core/TextFile.h"
#include "support/FaultyFileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>


// Runs TextFile's byte-level read and write against real temporary files, with fault injection and
// a file size limit for the failure cases.
class tst_TextFile : public QObject
{
    Q_OBJECT

private slots:
    void closingBreak_data();
    void closingBreak();
    void readRefusesWhatIsNoFile();
    void everyByteRoundTrips();
    void writeFollowsSymlinkAndKeepsPermissions();
    void failedWriteKeepsOldFile();
    void fullDiskKeepsOldFile();

private:
    // Reads a file raw without TextFile. A file that cannot be opened yields an empty array, the
    // same as an empty file.
    static QByteArray readAll(const QString &path);
};

QByteArray tst_TextFile::readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// closingBreak gives the break to append to text. It is empty if the text already ends in CR, LF
// or CR LF; otherwise it is the first break in the text, or CR LF if there is none. Example "first
// break decides": in "a\nb\r\nc" the LF comes first, so "\n".
void tst_TextFile::closingBreak_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
    QTest::newRow("no break at all") << QByteArray("void() x;") << QByteArray("\r\n");
    QTest::newRow("ends in CR LF") << QByteArray("a\r\nb\r\n") << QByteArray();
    QTest::newRow("ends in LF") << QByteArray("a\nb\n") << QByteArray();
    QTest::newRow("ends in CR") << QByteArray("a\rb\r") << QByteArray();
    QTest::newRow("LF file") << QByteArray("a\nb") << QByteArray("\n");
    QTest::newRow("CR file") << QByteArray("a\rb") << QByteArray("\r");
    QTest::newRow("CR LF file") << QByteArray("a\r\nb") << QByteArray("\r\n");
    QTest::newRow("first break decides") << QByteArray("a\nb\r\nc") << QByteArray("\n");
    // The explicit length keeps the NUL inside the array; the scan passes over it and still finds
    // the LF.
    QTest::newRow("NUL before break") << QByteArray("a\0b\nc", 5) << QByteArray("\n");
}

void tst_TextFile::closingBreak()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(TextFile::closingBreak(text), expected);
}

// A missing path and a folder both fail, the folder with an error message. The output buffer keeps
// its old bytes on failure.
void tst_TextFile::readRefusesWhatIsNoFile()
{
    QTemporaryDir dir;
    QByteArray content("untouched");
    QVERIFY(!TextFile::read(dir.filePath(QStringLiteral("missing.qc")), &content).ok);
    const TextFile::Result folder = TextFile::read(dir.path(), &content);
    QVERIFY(!folder.ok);
    QVERIFY(!folder.error.isEmpty());
    QCOMPARE(content, QByteArray("untouched"));

    // The write-only file is only expected to be unreadable when permissionsBindUs reports true.
    if (FileSizeLimit::permissionsBindUs()) {
        const QString locked = dir.filePath(QStringLiteral("locked.qc"));
        QVERIFY(TextFile::write(locked, "secret").ok);
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        QVERIFY(!TextFile::read(locked, &content).ok);
    }
}

// All 256 byte values and three break styles must come back unchanged, so neither read nor write
// may translate breaks or re-encode bytes.
void tst_TextFile::everyByteRoundTrips()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes += "\r\nunix\nmac\rend";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bytes.qc"));
    QVERIFY(TextFile::write(path, bytes).ok);
    QByteArray back;
    QVERIFY(TextFile::read(path, &back).ok);
    QCOMPARE(back, bytes);
}

// Writing through a symbolic link must update the target in place, leave the link a link, and keep
// the target's owner-execute bit. The third argument is appended, so "new" is stored as "new\r\n".
void tst_TextFile::writeFollowsSymlinkAndKeepsPermissions()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.qc"));
    const QString link = dir.filePath(QStringLiteral("link.qc"));
    QVERIFY(TextFile::write(real, "old").ok);
    QVERIFY(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::link(real, link));

    QVERIFY(TextFile::write(link, "new", "\r\n").ok);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("new\r\n"));
    QVERIFY(QFile::permissions(real) & QFileDevice::ExeOwner);
}

void tst_TextFile::failedWriteKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.qc"));
    QVERIFY(TextFile::write(path, "old text").ok);

    // The FaultyFileSystemCalls object lives only inside the block, so its faults are gone before
    // the old file is read back.
    TextFile::Result result;
    {
        FaultyFileSystemCalls calls(dir.path());
        calls.filesReadOnly = true;
        calls.folderLocked = true;
        result = TextFile::write(path, "new text");
    }
    QVERIFY(!result.ok);
    // The error text is the platform's message for EACCES.
    QCOMPARE(result.error, QString::fromLocal8Bit(std::strerror(EACCES)));
    QCOMPARE(readAll(path), QByteArray("old text"));

    // A folder as target, and a path under folders that do not exist, must both fail.
    QVERIFY(!TextFile::write(dir.path(), "into a folder").ok);
    QVERIFY(!TextFile::write(dir.filePath(QStringLiteral("no/such/folder/x.qc")), "x").ok);
}

void tst_TextFile::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.qc"));
    QVERIFY(TextFile::write(path, "old text").ok);
    TextFile::Result result;
    {
        // With a 1000-byte file size limit, the 5000-byte write cannot complete. Without such a
        // limit on the system, the test is skipped.
        FileSizeLimit limit(1000);
        if (!limit.isActive())
            QSKIP("no file size limit on this system");
        result = TextFile::write(path, QByteArray(5000, 'x'), "\r\n");
    }
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(readAll(path), QByteArray("old text"));
    // Only the original file remains in the folder, so a failed write leaves no partial or extra
    // file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("full.qc")});
}

QTEST_GUILESS_MAIN(tst_TextFile)
#include "tst_textfile.moc"
