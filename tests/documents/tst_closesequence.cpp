// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "FileSizeLimit.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "project/ProjectManager.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QTest>

#include <optional>

// Closing and leaving, as a table: what happened before, how the user
// answers "Save file before closing?", and how the save then goes, against
// whether the program still runs, which windows are left and what is on disk.
class tst_CloseSequence : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void closeAndExit_data();
    void closeAndExit();
    void closeProjectKeepsUnsavedWindow();

private:
    DocumentManager *docs() const { return &m_fixture.env->subsystems().documents; }
    frmDocument *openEdited(const QString &relative);

    MainWindowFixture m_fixture;
};

namespace {
const QByteArray oldText = "old\r\n";
const QByteArray newText = "new old\r\n";
const QString savePrompt = QStringLiteral("Save file before closing?");

enum class Earlier { None, CancelledClose, CancelledCloseBox, CancelledCloseAll };
enum class Action { Exit, Close, CloseAll };
const QByteArray theirText = "theirs, from another program\r\n";
// ChangedCancelled: another program has changed the file, and the save's
// question about it is answered Cancel.
enum class Outcome { Saved, WriteFails, DialogCancelled, ChangedCancelled };
}

void tst_CloseSequence::init()
{
    m_fixture.start();
}

void tst_CloseSequence::cleanup()
{
    m_fixture.finish();
}

frmDocument *tst_CloseSequence::openEdited(const QString &relative)
{
    const QString path = m_fixture.env->writeFile(relative, oldText);
    frmDocument *document = docs()->OpenDocument(path, 0);
    if (document)
        QTest::keyClicks(document->rtfText(), QStringLiteral("new "));
    return document;
}

void tst_CloseSequence::closeAndExit_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("windowsLeft");
    QTest::addColumn<bool>("fileWritten");

    const int yes = int(Prompter::Answer::Yes), no = int(Prompter::Answer::No), cancel = int(Prompter::Answer::Cancel);
    const int none = int(Earlier::None), close = int(Earlier::CancelledClose);
    const int box = int(Earlier::CancelledCloseBox), all = int(Earlier::CancelledCloseAll);
    const int exit = int(Action::Exit), fileClose = int(Action::Close), closeAll = int(Action::CloseAll);
    const int saved = int(Outcome::Saved), fails = int(Outcome::WriteFails), dialog = int(Outcome::DialogCancelled);
    const int changed = int(Outcome::ChangedCancelled);

    QTest::newRow("exit, yes, saved") << none << exit << yes << saved << false << 0 << true;
    QTest::newRow("exit, yes, write fails") << none << exit << yes << fails << true << 1 << false;
    QTest::newRow("exit, yes, save dialog cancelled") << none << exit << yes << dialog << true << 1 << false;
    QTest::newRow("exit, no") << none << exit << no << saved << false << 0 << false;
    QTest::newRow("exit, cancel") << none << exit << cancel << saved << true << 1 << false;
    QTest::newRow("close, yes, write fails") << none << fileClose << yes << fails << true << 1 << false;
    QTest::newRow("close, yes, save dialog cancelled") << none << fileClose << yes << dialog << true << 1 << false;
    QTest::newRow("close all, yes, write fails") << none << closeAll << yes << fails << true << 1 << false;
    QTest::newRow("exit, yes, changed on disk, cancel") << none << exit << yes << changed << true << 1 << false;
    QTest::newRow("close, yes, changed on disk, cancel") << none << fileClose << yes << changed << true << 1 << false;
    QTest::newRow("close all, yes, changed on disk, cancel") << none << closeAll << yes << changed << true << 1 << false;
    QTest::newRow("after cancelled close: exit, yes") << close << exit << yes << saved << false << 0 << true;
    QTest::newRow("after cancelled close: exit, no") << close << exit << no << saved << false << 0 << false;
    QTest::newRow("after cancelled close: close all, no") << close << closeAll << no << saved << true << 0 << false;
    QTest::newRow("after cancelled close box: exit, no") << box << exit << no << saved << false << 0 << false;
    QTest::newRow("after cancelled close box: close all, no") << box << closeAll << no << saved << true << 0 << false;
    QTest::newRow("after cancelled close all: exit, no") << all << exit << no << saved << false << 0 << false;
}

void tst_CloseSequence::closeAndExit()
{
    QFETCH(int, earlier);
    QFETCH(int, action);
    QFETCH(int, answer);
    QFETCH(int, outcome);
    QFETCH(bool, running);
    QFETCH(int, windowsLeft);
    QFETCH(bool, fileWritten);
    TestEnvironment &env = *m_fixture.env;
    frmMain *main = m_fixture.main;

    frmDocument *document = nullptr;
    QString path;
    if (Outcome(outcome) == Outcome::DialogCancelled) {
        document = docs()->NewDocument(true);
        QTest::keyClicks(document->rtfText(), QStringLiteral("new "));
    } else {
        document = openEdited(QStringLiteral("a.qc"));
        path = document->name();
    }
    QVERIFY(document);

    switch (Earlier(earlier)) {
    case Earlier::None:
        break;
    case Earlier::CancelledClose:
        env.prompter.answerMessage(Prompter::Answer::Cancel);
        main->action(QStringLiteral("mnuFileClose"))->trigger();
        break;
    case Earlier::CancelledCloseBox:
        env.prompter.answerMessage(Prompter::Answer::Cancel);
        QVERIFY(!document->parentWidget()->close());
        break;
    case Earlier::CancelledCloseAll:
        env.prompter.answerMessage(Prompter::Answer::Cancel);
        main->action(QStringLiteral("mnuFileCloseAll"))->trigger();
        break;
    }
    QCOMPARE(docs()->documents().size(), 1);
    const int askedBefore = int(env.prompter.messages().size());

    env.prompter.answerMessage(Prompter::Answer(answer));
    if (Outcome(outcome) == Outcome::DialogCancelled && Prompter::Answer(answer) == Prompter::Answer::Yes)
        env.prompter.answerSaveFile(QString());
    if (Outcome(outcome) == Outcome::WriteFails)
        env.prompter.answerMessage(Prompter::Answer::Ok);
    const QByteArray before = Outcome(outcome) == Outcome::ChangedCancelled ? theirText : oldText;
    if (Outcome(outcome) == Outcome::ChangedCancelled) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(theirText), theirText.size());
        env.prompter.answerMessage(Prompter::Answer::Cancel);
    }

    bool stillRunning = true;
    {
        std::optional<FileSizeLimit> diskFull;
        if (Outcome(outcome) == Outcome::WriteFails) {
            diskFull.emplace(2);
            if (!diskFull->isActive())
                QSKIP("no file size limit on this system");
        }
        switch (Action(action)) {
        case Action::Exit:
            stillRunning = !main->exitProgram();
            break;
        case Action::Close:
            main->action(QStringLiteral("mnuFileClose"))->trigger();
            break;
        case Action::CloseAll:
            main->action(QStringLiteral("mnuFileCloseAll"))->trigger();
            break;
        }
    }

    // The earlier Cancel does not swallow this attempt: its prompt is asked.
    QCOMPARE(env.prompter.messages().mid(askedBefore).first(), savePrompt);
    QCOMPARE(env.prompter.pendingAnswers(), 0);
    QCOMPARE(stillRunning, running);
    QCOMPARE(docs()->documents().size(), windowsLeft);
    if (!path.isEmpty())
        QCOMPARE(TestEnvironment::readFile(path), fileWritten ? newText : before);
    if (Outcome(outcome) == Outcome::ChangedCancelled) {
        const QList<ScriptedPrompter::Asked> asked = env.prompter.asked().mid(askedBefore);
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked.at(1).text.startsWith(path + QStringLiteral("\n\nThis file has been changed by another program")));
        QCOMPARE(asked.at(1).buttons, Prompter::Buttons::YesNoCancel);
    }
    if (windowsLeft == 1) {
        // The window kept keeps its text and its mark.
        QCOMPARE(document->edited, 1);
        QVERIFY(document->caption().startsWith(QStringLiteral("* ")));
        QCOMPARE(document->rtfText()->text(), path.isEmpty() ? QStringLiteral("new ") : QStringLiteral("new old\r\n"));
    }

    // Whatever stopped this attempt, the next exit asks again and can finish.
    if (running) {
        const int asked = int(env.prompter.messages().size());
        if (windowsLeft > 0)
            env.prompter.answerMessage(Prompter::Answer::No);
        QVERIFY(main->exitProgram());
        QCOMPARE(env.prompter.messages().size(), asked + windowsLeft);
    }
}

void tst_CloseSequence::closeProjectKeepsUnsavedWindow()
{
    TestEnvironment &env = *m_fixture.env;
    const QString project = env.writeFile(QStringLiteral("mod/src/progs.src"), "../progs.dat\r\na.qc\r\n");
    QVERIFY(env.subsystems().projects.LoadProject(project));
    frmDocument *document = openEdited(QStringLiteral("mod/src/a.qc"));
    QVERIFY(document);
    const QString path = document->name();
    env.subsystems().projects.setProjectChanged(false);
    env.prompter.answerMessage(Prompter::Answer::Yes); // Close all active document windows?
    env.prompter.answerMessage(Prompter::Answer::Yes); // Save file before closing?
    env.prompter.answerMessage(Prompter::Answer::Ok);  // the write failed
    {
        FileSizeLimit diskFull(2);
        if (!diskFull.isActive())
            QSKIP("no file size limit on this system");
        m_fixture.main->action(QStringLiteral("mnuProjectClose"))->trigger();
    }
    QCOMPARE(env.prompter.pendingAnswers(), 0);
    QCOMPARE(docs()->documents().size(), 1);
    QCOMPARE(document->edited, 1);
    QCOMPARE(TestEnvironment::readFile(path), oldText);

    env.prompter.answerMessage(Prompter::Answer::No);
    QVERIFY(m_fixture.main->exitProgram());
}

QTEST_MAIN(tst_CloseSequence)
#include "tst_closesequence.moc"
