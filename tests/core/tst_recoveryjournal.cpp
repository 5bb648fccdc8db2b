// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RecoveryJournal.h"

#include <QDir>
#include <QSet>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The journal folders of runs: one per running program, claimed by a later
// run only when the program that made it is gone.
class tst_RecoveryJournal : public QObject
{
    Q_OBJECT

private slots:
    void encodeDecode_data();
    void encodeDecode();
    void decodeRefusesOtherFiles();
    void writeRemoveAndCleanEnd();
    void runningProgramKeepsItsJournals();
    void journalsStartedTogetherKeepApart();
    void deadProgramsJournalsAreClaimed();
    void journalsArePrivate();

private:
    static int journalCount(const QString &root);
};

void tst_RecoveryJournal::encodeDecode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("untitled");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("file") << QStringLiteral("/home/me/mod/src/world.qc") << QString() << QByteArray("void() main = {};\r\n");
    QTest::newRow("untitled") << QString() << QStringLiteral("Document 3") << QByteArray("float x;");
    QTest::newRow("every byte") << QStringLiteral("/a b/c\nd%.qc") << QString() << []() {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        return all + "\n\n" + all;
    }();
    QTest::newRow("empty text") << QString() << QStringLiteral("Document 1") << QByteArray();
}

void tst_RecoveryJournal::encodeDecode()
{
    QFETCH(QString, path);
    QFETCH(QString, untitled);
    QFETCH(QByteArray, text);
    RecoveryJournal::Entry decoded;
    QVERIFY(RecoveryJournal::decode(RecoveryJournal::encode({path, untitled, text}), &decoded));
    QCOMPARE(decoded.path, path);
    QCOMPARE(decoded.untitledName, path.isEmpty() ? untitled : QString());
    QCOMPARE(decoded.text, text);
}

void tst_RecoveryJournal::decodeRefusesOtherFiles()
{
    RecoveryJournal::Entry entry;
    QVERIFY(!RecoveryJournal::decode("void() main = {};\n", &entry));
    QVERIFY(!RecoveryJournal::decode("Talvik recovery journal 1\npath /a.qc", &entry)); // cut short
    QVERIFY(!RecoveryJournal::decode("Talvik recovery journal 1\nwhat /a.qc\n\ntext", &entry));
}

int tst_RecoveryJournal::journalCount(const QString &root)
{
    int count = 0;
    for (const QString &folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        count += int(QDir(QDir(root).filePath(folder)).entryList({QStringLiteral("*.journal")}, QDir::Files).size());
    return count;
}

void tst_RecoveryJournal::writeRemoveAndCleanEnd()
{
    QTemporaryDir root;
    QString folder;
    {
        RecoveryJournal journal(root.path());
        QVERIFY(journal.start());
        folder = journal.folder();
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(journal.write(QStringLiteral("1"), {QStringLiteral("/x/a.qc"), {}, "one"}));
        QVERIFY(journal.write(QStringLiteral("2"), {{}, QStringLiteral("Document 2"), "two"}));
        QVERIFY(journal.write(QStringLiteral("1"), {QStringLiteral("/x/a.qc"), {}, "one, later"}));
        QCOMPARE(journal.keys(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        journal.remove(QStringLiteral("1"));
        journal.remove(QStringLiteral("2"));
        QCOMPARE(journalCount(root.path()), 0);
    }
    // A run that ends with nothing unsaved leaves nothing behind.
    QVERIFY(!QFileInfo::exists(folder));

    // One that ends with a journal left keeps it for the next run.
    {
        RecoveryJournal journal(root.path());
        QVERIFY(journal.start());
        QVERIFY(journal.write(QStringLiteral("1"), {QStringLiteral("/x/a.qc"), {}, "kept"}));
    }
    RecoveryJournal next(root.path());
    QVERIFY(next.start());
    std::vector<RecoveryJournal::Abandoned> runs = next.claimAbandoned();
    QCOMPARE(runs.size(), size_t(1));
    QCOMPARE(runs[0].entries.size(), size_t(1));
    QCOMPARE(runs[0].entries[0].text, QByteArray("kept"));
    RecoveryJournal::discard(runs[0]);
    QCOMPARE(journalCount(root.path()), 0);
}

void tst_RecoveryJournal::runningProgramKeepsItsJournals()
{
    QTemporaryDir root;
    RecoveryJournal first(root.path());
    QVERIFY(first.start());
    QVERIFY(first.write(QStringLiteral("1"), {QStringLiteral("/x/a.qc"), {}, "first's"}));
    RecoveryJournal second(root.path());
    QVERIFY(second.start());
    QVERIFY(second.folder() != first.folder());
    // The first program still runs: its lock is live, whatever its age.
    QVERIFY(second.claimAbandoned().empty());
    QVERIFY(first.claimAbandoned().empty());
    QCOMPARE(first.keys(), QStringList{QStringLiteral("1")});
}

// Several journals of one process started back to back, as the tests here
// start them, each get a folder of their own, however fast they come.
void tst_RecoveryJournal::journalsStartedTogetherKeepApart()
{
    QTemporaryDir root;
    std::vector<std::unique_ptr<RecoveryJournal>> journals;
    QSet<QString> folders;
    for (int i = 0; i < 50; ++i) {
        journals.push_back(std::make_unique<RecoveryJournal>(root.path()));
        QVERIFY(journals.back()->start());
        folders.insert(journals.back()->folder());
    }
    QCOMPARE(folders.size(), 50);
}

void tst_RecoveryJournal::deadProgramsJournalsAreClaimed()
{
#ifndef Q_OS_UNIX
    QSKIP("the dead run is made with a shell");
#else
    // A run that was killed: a folder with a journal and a lock whose
    // process is gone.
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("dead"));
    QVERIFY(QDir().mkpath(folder));
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    QVERIFY(shell.waitForFinished());
    const QByteArray deadPid = shell.readAllStandardOutput().trimmed();
    QFile lock(QDir(folder).filePath(QStringLiteral("lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(deadPid + "\ntalvik\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    QFile journal(QDir(folder).filePath(QStringLiteral("1.journal")));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(RecoveryJournal::encode({{}, QStringLiteral("Document 1"), "lost?"}));
    journal.close();
    // And one that ended before it wrote anything: removed on the way.
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("empty"))));

    RecoveryJournal next(root.path());
    QVERIFY(next.start());
    std::vector<RecoveryJournal::Abandoned> runs = next.claimAbandoned();
    QCOMPARE(runs.size(), size_t(1));
    QCOMPARE(runs[0].folder, folder);
    QCOMPARE(runs[0].entries[0].untitledName, QStringLiteral("Document 1"));
    QCOMPARE(runs[0].entries[0].text, QByteArray("lost?"));
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("empty"))));
    // Claimed by this run: a third one does not get it too.
    RecoveryJournal third(root.path());
    QVERIFY(third.start());
    QVERIFY(third.claimAbandoned().empty());
    RecoveryJournal::discard(runs[0]);
    QVERIFY(!QFileInfo::exists(folder));
#endif
}

namespace {
unsigned modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0u;
}
}

void tst_RecoveryJournal::journalsArePrivate()
{
    // Whatever the user's umask allows others, and even where an older run
    // left the folder open to them.
    QTemporaryDir state;
    const QString root = QDir(state.path()).filePath(QStringLiteral("talvik/recovery"));
    const mode_t umaskBefore = ::umask(0);
    RecoveryJournal journal(root);
    const bool started = journal.start();
    const bool written = journal.write(QStringLiteral("1"), {QStringLiteral("/home/me/secret.qc"), {}, "private"});
    ::umask(umaskBefore);
    QVERIFY(started);
    QVERIFY(written);
    QCOMPARE(modeOf(QDir(state.path()).filePath(QStringLiteral("talvik"))), 0700u);
    QCOMPARE(modeOf(root), 0700u);
    QCOMPARE(modeOf(journal.folder()), 0700u);
    QCOMPARE(modeOf(QDir(journal.folder()).filePath(QStringLiteral("1.journal"))), 0600u);

    QVERIFY(QFile::setPermissions(root, QFileDevice::Permissions(0x7755)));
    RecoveryJournal later(root);
    QVERIFY(later.start());
    QCOMPARE(modeOf(root), 0700u);
}

QTEST_GUILESS_MAIN(tst_RecoveryJournal)
#include "tst_recoveryjournal.moc"
