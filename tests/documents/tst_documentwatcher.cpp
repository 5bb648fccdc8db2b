// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "documents/DocumentManager.h"
#include "documents/DocumentWatcher.h"
#include "documents/frmDocument.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Files changed on disk by another program while open, and one file reached
// by two paths: nothing is overwritten that the user was not asked about.
class tst_DocumentWatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void externalChange_data();
    void externalChange();
    void cancelAtSaveWritesNothing();
    void sameSizeChangeWithOldTime();
    void deletedIsAsked_data();
    void deletedIsAsked();
    void ownSaveIsNoChange();
    void sameFileByAnotherPath_data();
    void sameFileByAnotherPath();
    void saveAsOntoOpenFileRefused();

private:
    DocumentManager *docs() const { return &m_fixture.env->subsystems().documents; }
    static QByteArray text(frmDocument *document) { return document->content().toByteArray(); }
    static void changeOnDisk(const QString &path, const QByteArray &bytes);

    MainWindowFixture m_fixture;
};

namespace {
enum class Noticed { Check, Activation, Save, Watcher };
const QByteArray theirs = "theirs, longer\r\n";
}

void tst_DocumentWatcher::init()
{
    m_fixture.start();
}

void tst_DocumentWatcher::cleanup()
{
    m_fixture.finish();
}

void tst_DocumentWatcher::changeOnDisk(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

void tst_DocumentWatcher::externalChange_data()
{
    QTest::addColumn<bool>("modifiedHere");
    QTest::addColumn<int>("noticed");
    QTest::addColumn<bool>("reload");
    QTest::addColumn<QByteArray>("editorText");
    QTest::addColumn<QByteArray>("onDisk");
    // onDisk is after a later Save All, which writes changed windows only.
    const int check = int(Noticed::Check), activation = int(Noticed::Activation);
    const int save = int(Noticed::Save), watcher = int(Noticed::Watcher);
    QTest::newRow("clean, reload") << false << check << true << theirs << theirs;
    QTest::newRow("clean, keep") << false << check << false << QByteArray("old\r\n") << QByteArray("old\r\n");
    QTest::newRow("modified, reload") << true << check << true << theirs << theirs;
    QTest::newRow("modified, keep") << true << check << false << QByteArray("mine old\r\n") << QByteArray("mine old\r\n");
    QTest::newRow("on activation, modified, keep") << true << activation << false << QByteArray("mine old\r\n")
                                                   << QByteArray("mine old\r\n");
    QTest::newRow("at save, modified, reload") << true << save << true << theirs << theirs;
    QTest::newRow("at save, modified, keep") << true << save << false << QByteArray("mine old\r\n")
                                             << QByteArray("mine old\r\n");
    QTest::newRow("watched, clean, reload") << false << watcher << true << theirs << theirs;
}

void tst_DocumentWatcher::externalChange()
{
    QFETCH(bool, modifiedHere);
    QFETCH(int, noticed);
    QFETCH(bool, reload);
    QFETCH(QByteArray, editorText);
    QFETCH(QByteArray, onDisk);
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("world.qc"), "old\r\n");
    frmDocument *document = docs()->OpenDocument(path, 0);
    QVERIFY(document);
    QCoreApplication::processEvents();
    if (modifiedHere)
        QTest::keyClicks(document->rtfText(), QStringLiteral("mine "));
    changeOnDisk(path, theirs);

    env.prompter.answerMessage(reload ? Prompter::Answer::Yes : Prompter::Answer::No);
    switch (Noticed(noticed)) {
    case Noticed::Check:
        docs()->watcher()->check(document);
        break;
    case Noticed::Activation:
        docs()->NewDocument(true);
        QCoreApplication::processEvents();
        QVERIFY(env.prompter.messages().isEmpty());
        docs()->OpenDocument(path, 0);
        QTRY_COMPARE(env.prompter.messages().size(), 1);
        break;
    case Noticed::Save:
        m_fixture.main->action(QStringLiteral("mnuFileSave"))->trigger();
        break;
    case Noticed::Watcher:
        QTRY_COMPARE(env.prompter.messages().size(), 1);
        break;
    }
    QCOMPARE(env.prompter.messages().size(), 1);
    const QString question = env.prompter.messages().first();
    QVERIFY(question.startsWith(path + QStringLiteral("\n\nThis file has been changed by another program")));
    QCOMPARE(question.contains(QStringLiteral("losing the changes made here")), modifiedHere);
    // Only the question a save asks can stop that save.
    QCOMPARE(env.prompter.asked().first().buttons,
             Noticed(noticed) == Noticed::Save ? Prompter::Buttons::YesNoCancel : Prompter::Buttons::YesNo);

    QCOMPARE(text(document), editorText);
    // Reloaded, it is the file's text again; kept, it differs from the file
    // (unless the save that asked has just written it).
    const bool savedNow = Noticed(noticed) == Noticed::Save && !reload;
    const bool clean = reload || savedNow;
    QCOMPARE(document->edited, clean ? 0 : 1);
    QCOMPARE(document->caption(), clean ? path : QStringLiteral("* ") + path);
    QCOMPARE(TestEnvironment::readFile(path), savedNow ? onDisk : theirs);

    // Asked once: a later save does not ask again, and writes only what the
    // answer kept.
    docs()->SaveAllDocuments();
    QCOMPARE(env.prompter.messages().size(), 1);
    QCOMPARE(TestEnvironment::readFile(path), onDisk);
}

// Cancel leaves both texts as they were and the change still unanswered:
// Save All stops there, and the next save asks again.
void tst_DocumentWatcher::cancelAtSaveWritesNothing()
{
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("world.qc"), "old\r\n");
    const QString otherPath = env.writeFile(QStringLiteral("other.qc"), "other\r\n");
    frmDocument *document = docs()->OpenDocument(path, 0);
    frmDocument *other = docs()->OpenDocument(otherPath, 0);
    QVERIFY(document && other);
    QTest::keyClicks(other->rtfText(), QStringLiteral("mine "));
    docs()->OpenDocument(path, 0);
    QTest::keyClicks(document->rtfText(), QStringLiteral("mine "));
    changeOnDisk(path, theirs);

    env.prompter.answerMessage(Prompter::Answer::Cancel);
    QVERIFY(!docs()->SaveAllDocuments());
    QCOMPARE(env.prompter.messages().size(), 1);
    QCOMPARE(TestEnvironment::readFile(path), theirs);
    QCOMPARE(text(document), QByteArray("mine old\r\n"));
    QCOMPARE(document->edited, 1);
    // The window after it was not saved either.
    QCOMPARE(TestEnvironment::readFile(otherPath), QByteArray("other\r\n"));
    QCOMPARE(other->edited, 1);

    env.prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(docs()->SaveDocument(document->caption(), document));
    QCOMPARE(env.prompter.messages().size(), 2);
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("mine old\r\n"));
    QCOMPARE(document->edited, 0);
}

// Written in place, same size, and the old time put back: only the bytes
// differ. A change of permissions alone is no change of the text.
void tst_DocumentWatcher::sameSizeChangeWithOldTime()
{
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("world.qc"), "old\r\n");
    frmDocument *document = docs()->OpenDocument(path, 0);
    QVERIFY(document);
    const QByteArray name = QFile::encodeName(path);
    struct stat loaded {};
    QVERIFY(::stat(name.constData(), &loaded) == 0);
    QTest::qWait(20);

    QVERIFY(QFile::setPermissions(path, QFileInfo(path).permissions() | QFileDevice::ReadGroup));
    QCOMPARE(docs()->watcher()->check(document), DocumentWatcher::Outcome::Unchanged);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write("new\r\n"), qint64(5));
    file.close();
    const struct timespec times[2] = {loaded.st_atim, loaded.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, name.constData(), times, 0) == 0);

    env.prompter.answerMessage(Prompter::Answer::Yes);
    QCOMPARE(docs()->watcher()->check(document), DocumentWatcher::Outcome::Reloaded);
    QCOMPARE(text(document), QByteArray("new\r\n"));
}

void tst_DocumentWatcher::deletedIsAsked_data()
{
    QTest::addColumn<bool>("editedHere");
    QTest::addColumn<bool>("atSave"); // noticed by Save All, before the watcher
    QTest::addColumn<int>("answerNumber");

    QTest::newRow("clean, keep") << false << false << int(Prompter::Answer::Yes);
    QTest::newRow("clean, close") << false << false << int(Prompter::Answer::No);
    QTest::newRow("edited, at save, close") << true << true << int(Prompter::Answer::No);
    QTest::newRow("edited, at save, cancel") << true << true << int(Prompter::Answer::Cancel);
}

// A file removed by rm or a branch switch is asked about, never written
// back by a Save All without an answer.
void tst_DocumentWatcher::deletedIsAsked()
{
    QFETCH(bool, editedHere);
    QFETCH(bool, atSave);
    QFETCH(int, answerNumber);
    const auto answer = Prompter::Answer(answerNumber);
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("gone.qc"), "keep me\r\n");
    const QPointer<frmDocument> document = docs()->OpenDocument(path, 0);
    QVERIFY(document);
    if (editedHere)
        QTest::keyClicks(document->rtfText(), QStringLiteral("mine "));
    QVERIFY(QFile::remove(path));

    env.prompter.answerMessage(answer);
    if (atSave)
        QCOMPARE(docs()->SaveAllDocuments(), answer != Prompter::Answer::Cancel);
    else
        QTRY_COMPARE(env.prompter.messages().size(), 1);
    QCOMPARE(env.prompter.messages().size(), 1);
    QVERIFY(env.prompter.messages().first().startsWith(path + QStringLiteral("\n\nThis file has been deleted by another program")));
    QCOMPARE(env.prompter.asked().first().buttons, atSave ? Prompter::Buttons::YesNoCancel : Prompter::Buttons::YesNo);
    QVERIFY(!QFileInfo::exists(path));

    if (answer == Prompter::Answer::No) {
        QTRY_VERIFY(document.isNull() || document->isClosed());
        QVERIFY(docs()->SaveAllDocuments());
        QVERIFY(!QFileInfo::exists(path));
    } else if (answer == Prompter::Answer::Yes) {
        // Kept as unsaved: closing asks, and Yes writes the file again.
        QCOMPARE(document->caption(), QStringLiteral("* ") + path);
        QVERIFY(document->message().contains(QStringLiteral("deleted")));
        env.prompter.answerMessage(Prompter::Answer::Yes);
        QVERIFY(document->parentWidget()->close());
        QCOMPARE(env.prompter.messages().last(), QStringLiteral("Save file before closing?"));
        QCOMPARE(TestEnvironment::readFile(path), QByteArray("keep me\r\n"));
    } else {
        QCOMPARE(document->edited, 1);
    }
}

void tst_DocumentWatcher::ownSaveIsNoChange()
{
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("mine.qc"), "a\r\n");
    frmDocument *document = docs()->OpenDocument(path, 0);
    QVERIFY(document);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClicks(document->rtfText(), QStringLiteral("x"));
        QVERIFY(docs()->SaveDocument(document->caption(), document));
    }
    QTest::qWait(400); // the watcher's notifications of our own writes
    QCOMPARE(docs()->watcher()->check(document), DocumentWatcher::Outcome::Unchanged);
    QVERIFY(env.prompter.messages().isEmpty());
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("xxxa\r\n"));
}

void tst_DocumentWatcher::sameFileByAnotherPath_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("symbolic link") << QStringLiteral("link.qc");
    QTest::newRow("link to the folder") << QStringLiteral("linkdir/a.qc");
    QTest::newRow("hard link") << QStringLiteral("hard.qc");
    QTest::newRow("dot step") << QStringLiteral("src/./a.qc");
}

void tst_DocumentWatcher::sameFileByAnotherPath()
{
    QFETCH(QString, other);
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("src/a.qc"), "float a;\r\n");
    QVERIFY(QFile::link(path, env.path(QStringLiteral("link.qc"))));
    QVERIFY(QFile::link(env.path(QStringLiteral("src")), env.path(QStringLiteral("linkdir"))));
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(env.path(QStringLiteral("hard.qc"))).constData()) == 0);

    frmDocument *first = docs()->OpenDocument(path, 0);
    QVERIFY(first);
    QTest::keyClicks(first->rtfText(), QStringLiteral("unsaved "));
    docs()->NewDocument(true);
    frmDocument *again = docs()->OpenDocument(env.path(other), 2);
    QCOMPARE(again, first);
    QCOMPARE(docs()->documents().size(), 2);
    QCOMPARE(docs()->activeDocument(), first);
    // Brought to the front as it was: edits kept, the file not read again.
    QCOMPARE(text(first), QByteArray("unsaved float a;\r\n"));
    QCOMPARE(first->caption(), QStringLiteral("* ") + path);
}

void tst_DocumentWatcher::saveAsOntoOpenFileRefused()
{
    TestEnvironment &env = *m_fixture.env;
    const QString path = env.writeFile(QStringLiteral("open.qc"), "first\r\n");
    QVERIFY(QFile::link(path, env.path(QStringLiteral("alias.qc"))));
    frmDocument *first = docs()->OpenDocument(path, 0);
    QVERIFY(first);
    frmDocument *second = docs()->NewDocument(true);
    QTest::keyClicks(second->rtfText(), QStringLiteral("second"));
    for (const QString &target : {path, env.path(QStringLiteral("alias.qc"))}) {
        env.prompter.clear();
        env.prompter.answerSaveFile(target);
        env.prompter.answerMessage(Prompter::Answer::Ok);
        QVERIFY(!docs()->SaveDocument(QString(), second));
        QCOMPARE(env.prompter.messages().size(), 1);
        QVERIFY(env.prompter.messages().first().contains(QStringLiteral("open in another window")));
        QCOMPARE(TestEnvironment::readFile(path), QByteArray("first\r\n"));
        QCOMPARE(second->caption(), QStringLiteral("* Document 2"));
    }
    // Saving a window over its own file is what Save is for.
    env.prompter.clear();
    env.prompter.answerSaveFile(path);
    QVERIFY(docs()->SaveDocument(QString(), first));
}

QTEST_MAIN(tst_DocumentWatcher)
#include "tst_documentwatcher.moc"
