// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Subsystems.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "intelligence/CodeIndex.h"
#include "project/ProjectManager.h"
#include "project/ProjectPane.h"
#include "support/BareMainWindow.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>

#include <memory>

namespace {

QString place(const std::optional<QuakeCSymbol> &symbol)
{
    // Shows only the file name and the line, and "none" when nothing was found; lines count from
    // 0, so the second line of world.qc shows as "world.qc:1".
    return symbol ? QStringLiteral("%1:%2").arg(QFileInfo(symbol->file).fileName()).arg(symbol->line)
                  : QStringLiteral("none");
}

} // namespace

class tst_CodeIndex : public QObject
{
    Q_OBJECT
private slots:
    // Each slot gets a fresh environment, window and subsystems, so no index state carries over
    // between slots.
    void init();
    void cleanup();

    void projectIndexedInCompileOrder();
    void unsavedEditsAreRead();
    void closingUnsavedDocumentGoesBackToDisk();
    void reloadedDocumentIsReadAgain();
    void projectFileChangedOnDisk();
    void fileOutsideProjectIndexedWhenOpened();
    void listChangesFollowed();
    void editsArriveTogetherAfterThePause();
    void referencesReadUnsavedText();
    void newProjectReplacesOldSymbols();
    void onlyRegularFilesAreRead();

private:
    // Waits until everything queued has been indexed.
    bool settle();
    // The index under test is the one owned by the subsystems built in init.
    CodeIndex &index() { return m_subsystems->codeIndex; }
    QString writeProject(const QByteArray &progsSrc);

    // cleanup resets these in reverse order, because the subsystems refer to the window and to the
    // environment's tlv, and the window refers to the tlv as well.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BareMainWindow> m_main;
    std::unique_ptr<Subsystems> m_subsystems;
};

void tst_CodeIndex::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_main = std::make_unique<BareMainWindow>(*m_env->tlv);
    m_subsystems = std::make_unique<Subsystems>(*m_env->tlv, *m_main);
    // A 10 ms pause keeps the waits short; editsArriveTogetherAfterThePause raises it to observe
    // the pause.
    index().setDelay(10);
    m_env->writeFile(QStringLiteral("p/defs.qc"), "void() main;\n.float health;\nfloat AIR = 12;\n");
    // World uses CR LF line ends and has a comment above main, so the index must split lines on CR
    // LF and pick up that comment.
    m_env->writeFile(QStringLiteral("p/world.qc"), "// Starts a map.\r\nvoid() main =\r\n{\r\n\tlocal float x;\r\n};\r\n");
    // extra.qc is on disk but not in any project list unless a slot adds it.
    m_env->writeFile(QStringLiteral("p/extra.qc"), "float extra = 1;\n");
}

void tst_CodeIndex::cleanup()
{
    // Fails the slot if the prompter was asked a question that no slot answered.
    QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join(", ")));
    m_subsystems.reset();
    m_main.reset();
    m_env.reset();
}

bool tst_CodeIndex::settle()
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 5 ms for up to 10 s; on timeout settle returns false, so the QVERIFY fails
    // instead of hanging.
    while (index().isBusy() && clock.elapsed() < 10000)
        QTest::qWait(5);
    return !index().isBusy();
}

QString tst_CodeIndex::writeProject(const QByteArray &progsSrc)
{
    return m_env->writeFile(QStringLiteral("p/progs.src"), "../progs.dat\n" + progsSrc);
}

void tst_CodeIndex::projectIndexedInCompileOrder()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    QVERIFY(settle());
    const SymbolIndex snapshot = index().snapshot();
    QCOMPARE(snapshot.files(), QStringList({m_env->path("p/defs.qc"), m_env->path("p/world.qc")}));
    QCOMPARE(place(snapshot.definitionAt("main", m_env->path("p/defs.qc"), 0)), QStringLiteral("world.qc:1"));
    // The comment is stored without its "//" and without the CR from the file's line end.
    QCOMPARE(snapshot.definitionAt("main", m_env->path("p/defs.qc"), 0)->comment, QByteArray("Starts a map."));
    QCOMPARE(place(snapshot.definitionAt("x", m_env->path("p/world.qc"), 3)), QStringLiteral("world.qc:3"));
    QCOMPARE(index().projectFiles(), snapshot.files());
}

void tst_CodeIndex::unsavedEditsAreRead()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    frmDocument *document = m_subsystems->documents.OpenDocument(m_env->path("p/defs.qc"), 0);
    QVERIFY(document);
    QVERIFY(settle());
    QSignalSpy updated(&index(), &CodeIndex::indexUpdated);
    document->rtfText()->insertAt(QStringLiteral("float typed = 3;\n"), 1, 0);
    QVERIFY(settle());
    QVERIFY(updated.count() > 0);
    QCOMPARE(place(index().snapshot().definitionAt("typed", m_env->path("p/world.qc"), 0)),
             QStringLiteral("defs.qc:1"));
    // Symbols below the edit moved with it.
    QCOMPARE(index().snapshot().declarations("health").first().line, 2);
    // The file itself is untouched.
    QVERIFY(!TestEnvironment::readFile(m_env->path("p/defs.qc")).contains("typed"));
}

void tst_CodeIndex::closingUnsavedDocumentGoesBackToDisk()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    frmDocument *document = m_subsystems->documents.OpenDocument(m_env->path("p/defs.qc"), 0);
    QVERIFY(document);
    document->rtfText()->insertAt(QStringLiteral("float typed;\n"), 0, 0);
    QVERIFY(settle());
    QCOMPARE(index().snapshot().declarations("typed").size(), 1);
    m_env->prompter.answerMessage(Prompter::Answer::No); // do not save
    m_subsystems->documents.closeActiveDocument();
    // Accepts either a document marked closed or one that is gone from the manager's list.
    QVERIFY(document->isClosed() || !m_subsystems->documents.documents().contains(document));
    QVERIFY(settle());
    QVERIFY(index().snapshot().declarations("typed").isEmpty());
    QCOMPARE(index().snapshot().declarations("health").first().line, 1);
}

void tst_CodeIndex::reloadedDocumentIsReadAgain()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\n")));
    frmDocument *document = m_subsystems->documents.OpenDocument(m_env->path("p/defs.qc"), 0);
    QVERIFY(document);
    QVERIFY(settle());
    // What the watcher does when the file changed on disk and the user takes it.
    document->loadContent("float reloaded;\n");
    QVERIFY(settle());
    QCOMPARE(index().snapshot().declarations("reloaded").size(), 1);
    QVERIFY(index().snapshot().declarations("health").isEmpty());
}

void tst_CodeIndex::projectFileChangedOnDisk()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    QVERIFY(settle());
    m_env->writeFile(QStringLiteral("p/world.qc"), "\n\nvoid() main = { };\n");
    QTRY_COMPARE(place(index().snapshot().definitionAt("main", m_env->path("p/defs.qc"), 0)),
                 QStringLiteral("world.qc:2"));
    // Replaced by a new file of the same name, as a safe save does it.
    const QString fresh = m_env->writeFile(QStringLiteral("p/fresh.qc"), "void() main = { };\n");
    QVERIFY(QFile::remove(m_env->path("p/world.qc")));
    QVERIFY(QFile::rename(fresh, m_env->path("p/world.qc")));
    QTRY_COMPARE(place(index().snapshot().definitionAt("main", m_env->path("p/defs.qc"), 0)),
                 QStringLiteral("world.qc:0"));
    // Another write after the rename checks that the watcher still follows the new file at that
    // path.
    m_env->writeFile(QStringLiteral("p/world.qc"), "\nvoid() main = { };\n");
    QTRY_COMPARE(place(index().snapshot().definitionAt("main", m_env->path("p/defs.qc"), 0)),
                 QStringLiteral("world.qc:1"));
}

void tst_CodeIndex::fileOutsideProjectIndexedWhenOpened()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\n")));
    QVERIFY(settle());
    const QString extra = m_env->path("p/extra.qc");
    QVERIFY(index().snapshot().fileSymbols(extra).isEmpty());
    QVERIFY(m_subsystems->documents.OpenDocument(extra, 0));
    QVERIFY(settle());
    QCOMPARE(index().snapshot().fileSymbols(extra).size(), 1);
    // A closed one that is no project file leaves the index.
    m_subsystems->documents.closeActiveDocument();
    QVERIFY(settle());
    // Once the document is closed, the file outside the project is removed, while the project's
    // own file remains.
    QVERIFY(!index().snapshot().contains(extra));
    QVERIFY(index().snapshot().contains(m_env->path("p/defs.qc")));
}

void tst_CodeIndex::listChangesFollowed()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    QVERIFY(settle());
    ProjectPane *pane = m_subsystems->projects.pane();
    pane->SwapProjectEntry(0); // nothing selected: no change
    pane->list().select(1);
    // Moving world.qc to the top changes the order in which files are indexed, so main's first
    // declaration now comes from world.qc.
    pane->moveTop();
    QVERIFY(settle());
    QCOMPARE(index().snapshot().files(), QStringList({m_env->path("p/world.qc"), m_env->path("p/defs.qc")}));
    QCOMPARE(place(index().snapshot().definitionAt("main", m_env->path("p/defs.qc"), 0)), QStringLiteral("world.qc:1"));
    QCOMPARE(index().snapshot().declarations("main").first().file, m_env->path("p/world.qc"));

    // The prompter answers the file dialog with extra.qc, which addExistingFile then adds to the
    // list.
    m_env->prompter.answerOpenFile(m_env->path("p/extra.qc"));
    pane->addExistingFile();
    QVERIFY(settle());
    QCOMPARE(index().snapshot().declarations("extra").size(), 1);

    // Row 0 now holds world.qc; the removal is confirmed with Yes, leaving only the declaration of
    // main in defs.qc.
    pane->list().select(0);
    m_env->prompter.answerMessage(Prompter::Answer::Yes);
    pane->removeFile();
    QVERIFY(settle());
    QVERIFY(!index().snapshot().contains(m_env->path("p/world.qc")));
    QCOMPARE(index().snapshot().declarations("main").size(), 1);
}

void tst_CodeIndex::editsArriveTogetherAfterThePause()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\n")));
    QVERIFY(settle());
    index().setDelay(200);
    const QString file = m_env->path("p/defs.qc");
    // The second change arrives 50 ms later, inside the 200 ms pause, so only its text is expected
    // to be read.
    index().documentChanged(file, "float first;");
    QTest::qWait(50);
    index().documentChanged(file, "float second;");
    QVERIFY(index().isBusy());
    // Nothing is read while typing goes on.
    QVERIFY(index().snapshot().declarations("first").isEmpty());
    QVERIFY(settle());
    QVERIFY(index().snapshot().declarations("first").isEmpty());
    QCOMPARE(index().snapshot().declarations("second").size(), 1);
}

void tst_CodeIndex::referencesReadUnsavedText()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    frmDocument *document = m_subsystems->documents.OpenDocument(m_env->path("p/world.qc"), 0);
    QVERIFY(document);
    QVERIFY(settle());
    QCOMPARE(index().references("main").size(), 2);
    document->rtfText()->insertAt(QStringLiteral("void() later = { main(); }; // main\n"), 5, 0);
    QVERIFY(settle());
    const QList<IdentifierUse> uses = index().references("main");
    QCOMPARE(uses.size(), 3);
    QCOMPARE(uses.last().file, m_env->path("p/world.qc"));
    QCOMPARE(uses.last().line, 5);
    QCOMPARE(uses.last().column, 17);
}

void tst_CodeIndex::newProjectReplacesOldSymbols()
{
    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\nworld.qc\n")));
    QVERIFY(settle());
    m_env->writeFile(QStringLiteral("q/other.qc"), "float other;\n");
    const QString second = m_env->writeFile(QStringLiteral("q/progs.src"), "../progs.dat\nother.qc\n");
    // Loading a second project must drop every symbol of the first, and clearing it must leave no
    // file at all.
    QVERIFY(m_subsystems->projects.LoadProject(second));
    QVERIFY(settle());
    QCOMPARE(index().snapshot().files(), QStringList({m_env->path("q/other.qc")}));
    QVERIFY(index().snapshot().declarations("main").isEmpty());
    m_subsystems->projects.ClearProject();
    QVERIFY(settle());
    QVERIFY(index().snapshot().files().isEmpty());
}

void tst_CodeIndex::onlyRegularFilesAreRead()
{
    // A downloaded mod's list may name anything: a FIFO nobody writes to
    // would block the index thread for good, /dev/zero would fill the memory.
    QVERIFY(::mkfifo(QFile::encodeName(m_env->path("p/pipe.qc")).constData(), 0600) == 0);
    // A link to /dev/zero looks like a file but never reaches its end.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_env->path("p/zero.qc")));
    // 2000 blanks plus the declaration go past the 1000-byte limit set below.
    m_env->writeFile(QStringLiteral("p/big.qc"), QByteArray(2000, ' ') + "float big;\n");
    index().setMaxFileBytes(1000);
    QSignalSpy skipped(&index(), &CodeIndex::filesSkipped);

    QVERIFY(m_subsystems->projects.LoadProject(writeProject("defs.qc\npipe.qc\nzero.qc\nbig.qc\nworld.qc\n")));
    QVERIFY(settle());
    // The fifo, the link and the oversized file are left out, and the readable files keep their
    // list order.
    QCOMPARE(index().snapshot().files(), QStringList({m_env->path("p/defs.qc"), m_env->path("p/world.qc")}));
    // Waits for the signal unless it was already caught; its first argument lists big.qc alone,
    // and the status line names it too.
    QVERIFY(skipped.wait(1000) || !skipped.isEmpty());
    QCOMPARE(skipped.first().first().toStringList(), QStringList({m_env->path("p/big.qc")}));
    QVERIFY(m_main->statusLine()->currentMessage().contains(QStringLiteral("big.qc")));
    QCOMPARE(index().references("main").size(), 2);
}

// QTEST_MAIN creates a full application, which the window and the documents need.
QTEST_MAIN(tst_CodeIndex)
#include "tst_codeindex.moc"
