// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "core/FileWriter.h"
#include "core/RecoveryJournal.h"
#include "documents/CrashRecovery.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "support/FaultyFileSystemCalls.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QTest>

// The journals of changed documents, and the offer to bring them back after
// a run that did not end cleanly.
class tst_CrashRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void journalsFollowChanges();
    void restoreOffer_data();
    void restoreOffer();
    void oldBytesOfAnInterruptedWrite_data();
    void oldBytesOfAnInterruptedWrite();

private:
    DocumentManager *docs() const { return &m_fixture.env->subsystems().documents; }
    QString root() const { return m_fixture.env->path(QStringLiteral("state/recovery")); }
    QStringList journalFiles() const;
    void leaveAbandonedRun(const QList<RecoveryJournal::Entry> &entries) const;

    MainWindowFixture m_fixture;
};

void tst_CrashRecovery::init()
{
    m_fixture.start();
}

void tst_CrashRecovery::cleanup()
{
    m_fixture.finish();
}

QStringList tst_CrashRecovery::journalFiles() const
{
    QStringList files;
    for (const QString &folder : QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(QDir(root()).filePath(folder));
        for (const QString &file : dir.entryList({QStringLiteral("*.journal")}, QDir::Files))
            files << dir.filePath(file);
    }
    return files;
}

// A folder as a killed run leaves it: journals, and no live lock.
void tst_CrashRecovery::leaveAbandonedRun(const QList<RecoveryJournal::Entry> &entries) const
{
    const QDir folder(QDir(root()).filePath(QStringLiteral("killed")));
    QVERIFY(QDir().mkpath(folder.path()));
    int key = 0;
    for (const RecoveryJournal::Entry &entry : entries) {
        QFile file(folder.filePath(QStringLiteral("%1.journal").arg(++key)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(RecoveryJournal::encode(entry));
    }
}

void tst_CrashRecovery::journalsFollowChanges()
{
    TestEnvironment &env = *m_fixture.env;
    CrashRecovery recovery(*env.tlv, *docs(), root());
    QCOMPARE(recovery.start(), 0);
    const QString path = env.writeFile(QStringLiteral("a.qc"), "old\r\n");
    frmDocument *file = docs()->OpenDocument(path, 0);
    frmDocument *untitled = docs()->NewDocument(true);
    QVERIFY(journalFiles().isEmpty());
    // Nothing changed yet: not even this run's folder is made.
    QVERIFY(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    QTest::keyClicks(file->rtfText(), QStringLiteral("new "));
    QTest::keyClicks(untitled->rtfText(), QStringLiteral("draft"));

    // Written within a few seconds of the change, without any save.
    QTRY_COMPARE_WITH_TIMEOUT(journalFiles().size(), 2, 5000);
    QList<RecoveryJournal::Entry> entries;
    for (const QString &journal : journalFiles()) {
        RecoveryJournal::Entry entry;
        QVERIFY(RecoveryJournal::decode(TestEnvironment::readFile(journal), &entry));
        entries << entry;
    }
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.path > b.path; });
    QCOMPARE(entries[0].path, path);
    QCOMPARE(entries[0].text, QByteArray("new old\r\n"));
    QCOMPARE(entries[1].untitledName, QStringLiteral("Document 2"));
    QCOMPARE(entries[1].text, QByteArray("draft"));
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("old\r\n"));

    // A later change is written too.
    QTest::keyClicks(untitled->rtfText(), QStringLiteral(" two"));
    QTRY_VERIFY_WITH_TIMEOUT(journalFiles().size() == 2 && [this] {
        for (const QString &journal : journalFiles()) {
            if (TestEnvironment::readFile(journal).endsWith("draft two"))
                return true;
        }
        return false;
    }(), 5000);

    // Undone back to the text on disk: nothing is left to recover, and its
    // journal goes; a new change brings one back.
    while (file->edited != 0 && file->rtfText()->isUndoAvailable())
        file->rtfText()->undo();
    QCOMPARE(file->edited, 0);
    QTRY_COMPARE_WITH_TIMEOUT(journalFiles().size(), 1, 5000);
    QTest::keyClicks(file->rtfText(), QStringLiteral("new "));
    QTRY_COMPARE_WITH_TIMEOUT(journalFiles().size(), 2, 5000);

    // Saved: its journal goes. Closed without saving: the same.
    QVERIFY(docs()->SaveDocument(file->caption(), file));
    QCOMPARE(journalFiles().size(), 1);
    env.prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(untitled->parentWidget()->close());
    QVERIFY(journalFiles().isEmpty());
    QTest::qWait(CrashRecovery::delayMs + 200);
    QVERIFY(journalFiles().isEmpty());
}

void tst_CrashRecovery::restoreOffer_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("alreadyOpen");
    QTest::newRow("accept") << true << false;
    QTest::newRow("accept, file already open") << true << true;
    QTest::newRow("decline") << false << false;
}

void tst_CrashRecovery::restoreOffer()
{
    QFETCH(bool, accept);
    QFETCH(bool, alreadyOpen);
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("world.qc"), "on disk\r\n");
    leaveAbandonedRun({{path, {}, "edited\r\nbut not saved\r\n"}, {{}, QStringLiteral("Document 7"), "untitled text"}});
    frmDocument *open = alreadyOpen ? docs()->OpenDocument(path, 0) : nullptr;

    env.prompter.answerMessage(accept ? Prompter::Answer::Yes : Prompter::Answer::No);
    CrashRecovery recovery(*env.tlv, *docs(), root());
    QCOMPARE(recovery.start(), accept ? 2 : 0);
    QCOMPARE(env.prompter.messages().size(), 1);
    const QString offer = env.prompter.messages().first();
    QVERIFY(offer.contains(path));
    QVERIFY(offer.contains(QStringLiteral("Document 7")));
    QCOMPARE(env.prompter.asked().first().buttons, Prompter::Buttons::YesNo);
    // The killed run's folder is gone either way.
    QVERIFY(!QFileInfo::exists(QDir(root()).filePath(QStringLiteral("killed"))));
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("on disk\r\n"));

    const QList<frmDocument *> windows = docs()->documents();
    if (!accept) {
        QCOMPARE(windows.size(), alreadyOpen ? 1 : 0);
        QTest::qWait(CrashRecovery::delayMs + 200);
        QVERIFY(journalFiles().isEmpty());
        return;
    }
    QCOMPARE(windows.size(), 2);
    frmDocument *restored = windows[0];
    if (alreadyOpen)
        QCOMPARE(restored, open);
    QCOMPARE(restored->caption(), QStringLiteral("* ") + path);
    QCOMPARE(restored->content().toByteArray(), QByteArray("edited\r\nbut not saved\r\n"));
    QCOMPARE(restored->edited, 1);
    QVERIFY(windows[1]->caption().startsWith(QStringLiteral("* Document ")));
    QCOMPARE(windows[1]->content().toByteArray(), QByteArray("untitled text"));
    // Restored, they are journaled by this run, and opening the path again
    // finds the restored window.
    QTRY_COMPARE_WITH_TIMEOUT(journalFiles().size(), 2, 5000);
    QCOMPARE(docs()->OpenDocument(path, 0), restored);

    // Saving writes the restored text; closing the other without saving
    // drops its journal.
    QVERIFY(docs()->SaveDocument(restored->caption(), restored));
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("edited\r\nbut not saved\r\n"));
    env.prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(windows[1]->parentWidget()->close());
    QVERIFY(journalFiles().isEmpty());
}

void tst_CrashRecovery::oldBytesOfAnInterruptedWrite_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QByteArray>("journal"); // of the same file, by the run that stopped; empty: none
    QTest::addColumn<QByteArray>("restored"); // the restored window's text; empty: no window
    QTest::newRow("accept") << true << QByteArray() << QByteArray("old text\r\n");
    QTest::newRow("decline") << false << QByteArray() << QByteArray();
    QTest::newRow("a journal of the file is newer") << true << QByteArray("newest edits\r\n")
                                                     << QByteArray("newest edits\r\n");
}

// A run that stopped in the middle of writing a file in place (its folder
// takes no new file) left a copy of the file's old bytes: the next start
// offers them back like a journal.
void tst_CrashRecovery::oldBytesOfAnInterruptedWrite()
{
    QFETCH(bool, accept);
    QFETCH(QByteArray, journal);
    QFETCH(QByteArray, restored);
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("locked/progs.src"), "old text\r\n");
    const QDir backups(FileWriter::backupFolder());
    QHash<QString, QByteArray> leftBehind;
    {
        FaultyFileSystemCalls calls(QFileInfo(path).path());
        calls.folderLocked = true;
        // What the backup folder held while the file was being written is
        // what a crash at that moment leaves.
        calls.beforeWrite = [&](const QString &written) {
            if (written != path || !leftBehind.isEmpty())
                return;
            // The write's lock names this live process; a crash leaves one
            // naming a process that has gone, which counts as none.
            for (const QString &name : backups.entryList(QDir::Files)) {
                if (!name.endsWith(QLatin1String(".lock")))
                    leftBehind.insert(name, TestEnvironment::readFile(backups.filePath(name)));
            }
        };
        QVERIFY(FileWriter::write(path, QByteArray("new text, written in place\r\n")).ok);
    }
    QVERIFY(!leftBehind.isEmpty());
    for (auto it = leftBehind.cbegin(); it != leftBehind.cend(); ++it)
        env.writeFile(QDir(env.dir.path()).relativeFilePath(backups.filePath(it.key())), it.value());
    const QByteArray torn = "new text, wri";
    env.writeFile(QStringLiteral("locked/progs.src"), torn);
    QCOMPARE(FileWriter::leftoverBackups().size(), 1);
    if (!journal.isEmpty())
        leaveAbandonedRun({{path, {}, journal}});

    env.prompter.answerMessage(accept ? Prompter::Answer::Yes : Prompter::Answer::No);
    CrashRecovery recovery(*env.tlv, *docs(), root());
    QCOMPARE(recovery.start(), restored.isEmpty() ? 0 : 1);
    QCOMPARE(env.prompter.messages().size(), 1);
    const QString offer = env.prompter.messages().first();
    QVERIFY2(offer.contains(QStringLiteral("were being saved when it stopped")), qPrintable(offer));
    QVERIFY(offer.contains(path));
    // Offered once: the copy goes whatever the answer, and the file itself
    // is left as the stopped run left it until the user saves.
    QVERIFY(FileWriter::leftoverBackups().isEmpty());
    QCOMPARE(TestEnvironment::readFile(path), torn);
    const QList<frmDocument *> windows = docs()->documents();
    QCOMPARE(windows.size(), restored.isEmpty() ? 0 : 1);
    if (restored.isEmpty())
        return;
    QCOMPARE(windows.first()->caption(), QStringLiteral("* ") + path);
    QCOMPARE(windows.first()->content().toByteArray(), restored);
    QCOMPARE(windows.first()->edited, 1);
    QVERIFY(docs()->SaveDocument(windows.first()->caption(), windows.first()));
    QCOMPARE(TestEnvironment::readFile(path), restored);
}

QTEST_MAIN(tst_CrashRecovery)
#include "tst_crashrecovery.moc"
