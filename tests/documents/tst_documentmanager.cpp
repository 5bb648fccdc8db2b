// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/OpenFilesBox.h"
#include "common/RecentFiles.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "FileSizeLimit.h"
#include "app/Subsystems.h"
#include "MainWindowFixture.h"
#include "support/FaultyFileSystemCalls.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <cerrno>
#include <cstring>


class tst_DocumentManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void untitledCounter();
    void openResolution_data();
    void openResolution();
    void openExistingWindow();
    void openAtLine_data();
    void openAtLine();
    void openFailures_data();
    void openFailures();
    void openFromCommandLine();
    void saveUntitled();
    void saveKeepsBytes();
    void saveAsAlwaysAsks();
    void failedWriteKeepsMark();
    void saveInReadOnlyFolder();
    void saveAllTwoUntitled();
    void startMaximised();
    void maximisedCaptionFollowsTheDocument_data();
    void maximisedCaptionFollowsTheDocument();
    void closeAllNoThenCancel();
    void closeAllWithoutChanges();
    void commandsWithoutWindow();
    void openFilesList();
    void typedNameOpensNothing();
    void recentFilesMenu();
    void dialogsStartWhereTheUserWorks();
    void menuCommands();

private:
    DocumentManager *docs() const { return &m_env->subsystems().documents; }
    frmDocument *typeInto(frmDocument *document, const QString &text);
    QStringList openFileEntries() const;

    MainWindowFixture m_fixture;
    std::unique_ptr<TestEnvironment> &m_env = m_fixture.env;
    frmMain *&m_main = m_fixture.main;
};

void tst_DocumentManager::init()
{
    m_fixture.start();
}

void tst_DocumentManager::cleanup()
{
    m_fixture.finish();
}

frmDocument *tst_DocumentManager::typeInto(frmDocument *document, const QString &text)
{
    QTest::keyClicks(document->rtfText(), text);
    return document;
}

QStringList tst_DocumentManager::openFileEntries() const
{
    QStringList entries;
    for (int i = 0; i < m_main->openFiles()->count(); ++i)
        entries << m_main->openFiles()->itemText(i);
    return entries;
}

void tst_DocumentManager::untitledCounter()
{
    QCOMPARE(docs()->NewDocument(true)->caption(), QStringLiteral("Document 1"));
    const QString path = m_env->writeFile(QStringLiteral("one.qc"), "x\r\n");
    QCOMPARE(docs()->OpenDocument(path, 0)->caption(), path);
    QCOMPARE(docs()->NewDocument(true)->caption(), QStringLiteral("Document 3"));
    docs()->CloseAll();
    QCOMPARE(docs()->NewDocument(false)->caption(), QStringLiteral("Document 4"));
}

void tst_DocumentManager::openResolution_data()
{
    QTest::addColumn<QString>("projectSub");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expectedSub");
    QTest::newRow("relative") << "src" << "world.qc" << "src/world.qc";
    QTest::newRow("parent step") << "src" << "../src/world.qc" << "src/world.qc";
    QTest::newRow("nested") << "src" << "sub/../world.qc" << "src/world.qc";
    QTest::newRow("spaces and quotes") << "my mod" << "it's \"a\" $x;.qc" << "my mod/it's \"a\" $x;.qc";
}

void tst_DocumentManager::openResolution()
{
    QFETCH(QString, projectSub);
    QFETCH(QString, name);
    QFETCH(QString, expectedSub);
    const QString file = m_env->writeFile(expectedSub, "void() x;\r\n");
    m_env->subsystems().documents.setProjectFolder(m_env->path(projectSub));
    frmDocument *document = docs()->OpenDocument(name, 0);
    QVERIFY(document);
    QCOMPARE(document->caption(), file);
    QCOMPARE(document->edited, 0);
    QCOMPARE(openFileEntries(), QStringList{file});
    QCOMPARE(m_env->subsystems().recentFiles.caption(1), file);
}

void tst_DocumentManager::openExistingWindow()
{
    const QString path = m_env->writeFile(QStringLiteral("src/world.qc"), "one\r\ntwo\r\nthree\r\n");
    m_env->subsystems().documents.setProjectFolder(m_env->path(QStringLiteral("src")));
    frmDocument *first = docs()->OpenDocument(QStringLiteral("world.qc"), 0);
    QVERIFY(first);
    typeInto(first, QStringLiteral("changed "));
    docs()->NewDocument(true);
    m_env->writeFile(QStringLiteral("src/world.qc"), "replaced on disk\r\n");

    QCOMPARE(docs()->OpenDocument(QStringLiteral("../src/world.qc"), 0), first);
    QCOMPARE(docs()->OpenDocument(path, 3), first);
    QCOMPARE(docs()->activeDocument(), first);
    QCOMPARE(first->rtfText()->text(), QStringLiteral("changed one\r\ntwo\r\nthree\r\n"));
    int line = -1;
    int index = -1;
    first->rtfText()->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QCOMPARE(docs()->documents().size(), 2);

    // Letter case makes another file name, so another window.
    QString otherCase = path;
    otherCase.replace(QStringLiteral("world.qc"), QStringLiteral("World.qc"));
    m_env->writeFile(QStringLiteral("src/World.qc"), "other\r\n");
    frmDocument *second = docs()->OpenDocument(otherCase, 0);
    QVERIFY(second && second != first);
    QCOMPARE(docs()->documents().size(), 3);
}

void tst_DocumentManager::openAtLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("expectedLine");
    QTest::newRow("no line") << "0" << 0;
    QTest::newRow("line 3") << "3" << 2;
    QTest::newRow("past 16 bits") << "40000" << 39999;
    QTest::newRow("past the end") << "90000" << 0;
}

void tst_DocumentManager::openAtLine()
{
    QFETCH(QString, line);
    QFETCH(int, expectedLine);
    const QString path = m_env->writeFile(QStringLiteral("big.qc"), QByteArray("float x;\r\n").repeated(50000));
    frmDocument *document = docs()->OpenDocument(path, line);
    QVERIFY(document);
    // The line is applied by the activation step, after the command.
    QTRY_COMPARE(document->goline, 0);
    int caretLine = -1;
    int index = -1;
    document->rtfText()->getCursorPosition(&caretLine, &index);
    QCOMPARE(caretLine, expectedLine);
    QCOMPARE(m_main->openFiles()->shownText(), path);
}

void tst_DocumentManager::openFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("line");
    QTest::newRow("missing") << "missing.qc" << "0";
    QTest::newRow("folder") << "folder" << "0";
    QTest::newRow("line not a number") << "good.qc" << "12a";
    QTest::newRow("negative line") << "good.qc" << "-2";
}

void tst_DocumentManager::openFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, line);
    m_env->writeFile(QStringLiteral("good.qc"), "ok\r\n");
    m_env->writeFile(QStringLiteral("folder/inside.qc"), "ok\r\n");
    const QString full = m_env->path(name);
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    QVERIFY(!docs()->OpenDocument(full, line));
    QCOMPARE(m_env->prompter.messages(), QStringList{QStringLiteral("There was an error loading ") + full});
    QCOMPARE(docs()->documents().size(), 1);
    QCOMPARE(docs()->documents().first()->caption(), QStringLiteral("Document 1"));
    QCOMPARE(openFileEntries(), QStringList{full});
    QCOMPARE(m_env->subsystems().recentFiles.RufCount(), 0);
}

void tst_DocumentManager::openFromCommandLine()
{
    // A fresh environment whose load sequence gets the command line.
    m_env = std::make_unique<TestEnvironment>();
    const QString file = m_env->writeFile(QStringLiteral("cmd dir/a b.qc"), QByteArray("x;\n").repeated(100));
    m_main = m_env->loadMainWindow({file + QStringLiteral("/42")});
    m_main->show();
    frmDocument *document = m_env->subsystems().documents.activeDocument();
    QVERIFY(document);
    QCOMPARE(document->caption(), file);
    QTRY_COMPARE(document->goline, 0);
    int line = -1;
    int index = -1;
    document->rtfText()->getCursorPosition(&line, &index);
    QCOMPARE(line, 41);
    QCOMPARE(m_env->subsystems().recentFiles.RufCount(), 1);
}

void tst_DocumentManager::saveUntitled()
{
    docs()->NewDocument(true);
    docs()->NewDocument(true);
    docs()->NewDocument(true);
    frmDocument *document = typeInto(docs()->NewDocument(true), QStringLiteral("void() main = {};"));
    QCOMPARE(document->caption(), QStringLiteral("* Document 4"));
    const QString target = m_env->path(QStringLiteral("saved.qc"));
    m_env->prompter.answerSaveFile(target);
    m_main->action(QStringLiteral("mnuFileSave"))->trigger();
    QCOMPARE(m_env->prompter.asked().first().text, QStringLiteral("Save"));
    QCOMPARE(m_env->prompter.asked().first().filter, m_env->tlv->FileFilter);
    QCOMPARE(document->caption(), target);
    QCOMPARE(document->edited, 0);
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("void() main = {};\r\n"));
    QVERIFY(openFileEntries().contains(QStringLiteral("Document 4")));
    QVERIFY(!openFileEntries().contains(target));

    // An empty document saves as one line break.
    frmDocument *empty = docs()->NewDocument(true);
    const QString emptyTarget = m_env->path(QStringLiteral("empty.qc"));
    m_env->prompter.answerSaveFile(emptyTarget);
    QVERIFY(docs()->SaveDocument(empty->caption(), empty));
    QCOMPARE(TestEnvironment::readFile(emptyTarget), QByteArray("\r\n"));
}

void tst_DocumentManager::saveKeepsBytes()
{
    QByteArray bytes;
    for (int i = 1; i < 256; ++i)
        bytes.append(char(i));
    static const char tail[] = "\0nul\r\ncrlf\nlf\rcr\r\nlast";
    bytes += QByteArray(tail, sizeof tail - 1);
    const QString path = m_env->writeFile(QStringLiteral("bytes.qc"), bytes);
    frmDocument *document = docs()->OpenDocument(path, 0);
    QVERIFY(document);
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), bytes);
    QVERIFY(docs()->SaveDocument(document->caption(), document));
    // The file's first line break is byte 10, a lone LF: that is its kind.
    QCOMPARE(TestEnvironment::readFile(path), bytes + "\n");
    docs()->CloseAll();
    document = docs()->OpenDocument(path, 0);
    QVERIFY(docs()->SaveDocument(document->caption(), document));
    QCOMPARE(TestEnvironment::readFile(path), bytes + "\n");

    // A file with LF breaks gains an LF.
    const QString lfPath = m_env->writeFile(QStringLiteral("lf.qc"), "a\nb");
    frmDocument *lf = docs()->OpenDocument(lfPath, 0);
    QVERIFY(docs()->SaveDocument(lf->caption(), lf));
    QCOMPARE(TestEnvironment::readFile(lfPath), QByteArray("a\nb\n"));
    QTest::keyClick(lf->rtfText(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(lf->rtfText(), Qt::Key_Return);
    QCOMPARE(QByteArray(lf->content().data(), lf->content().size()), QByteArray("a\nb\n"));
}

void tst_DocumentManager::saveAsAlwaysAsks()
{
    const QString path = m_env->writeFile(QStringLiteral("orig.qc"), "text\r\n");
    frmDocument *document = docs()->OpenDocument(path, 0);
    m_env->prompter.answerSaveFile(QString());
    m_main->action(QStringLiteral("mnuFileSaveAs"))->trigger();
    QCOMPARE(document->caption(), path);
    const QString copy = m_env->path(QStringLiteral("copy.qc"));
    m_env->prompter.answerSaveFile(copy);
    m_main->action(QStringLiteral("mnuFileSaveAs"))->trigger();
    QCOMPARE(document->caption(), copy);
    QCOMPARE(TestEnvironment::readFile(copy), QByteArray("text\r\n"));
}

void tst_DocumentManager::failedWriteKeepsMark()
{
    const QString path = m_env->writeFile(QStringLiteral("full/kept.qc"), "old\r\n");
    frmDocument *document = typeInto(docs()->OpenDocument(path, 0), QStringLiteral("new "));
    typeInto(document, QString(2000, QLatin1Char('x')));
    m_env->prompter.answerMessage(Prompter::Answer::Ok);
    bool saved = true;
    {
        FileSizeLimit diskFull(1000);
        if (!diskFull.isActive())
            QSKIP("no file size limit on this system");
        saved = docs()->SaveDocument(document->caption(), document);
    }
    QVERIFY(!saved);
    QCOMPARE(m_env->prompter.messages(), QStringList{QStringLiteral("There was a problem writing to ") + path + QStringLiteral(".\n")
                                                     + QString::fromLocal8Bit(std::strerror(EFBIG))});
    QCOMPARE(m_env->prompter.asked().first().title, QStringLiteral("Oops!"));
    QCOMPARE(document->caption(), QStringLiteral("* ") + path);
    QCOMPARE(document->edited, 1);
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("old\r\n"));
    QVERIFY(document->rtfText()->text().startsWith(QStringLiteral("new xx")));

    // It still counts as changed for Save All and for the close prompt.
    docs()->SaveAllDocuments();
    QVERIFY(TestEnvironment::readFile(path).startsWith("new xx"));
    QCOMPARE(document->edited, 0);
}

void tst_DocumentManager::saveInReadOnlyFolder()
{
    const QString path = m_env->writeFile(QStringLiteral("rofolder/open.qc"), "old\r\n");
    frmDocument *document = typeInto(docs()->OpenDocument(path, 0), QStringLiteral("new "));
    FaultyFileSystemCalls calls(m_env->path(QStringLiteral("rofolder")));
    calls.folderLocked = true;
    const bool saved = docs()->SaveDocument(document->caption(), document);
    QVERIFY(saved);
    QCOMPARE(TestEnvironment::readFile(path), QByteArray("new old\r\n"));
    QCOMPARE(document->caption(), path);
}

void tst_DocumentManager::saveAllTwoUntitled()
{
    frmDocument *first = typeInto(docs()->NewDocument(true), QStringLiteral("one"));
    docs()->NewDocument(true);
    frmDocument *third = typeInto(docs()->NewDocument(true), QStringLiteral("three"));
    const QString target = m_env->path(QStringLiteral("three.qc"));
    m_env->prompter.answerSaveFile(QString());
    m_env->prompter.answerSaveFile(target);
    m_main->action(QStringLiteral("mnuFileSaveAll"))->trigger();
    QCOMPARE(m_env->prompter.asked().size(), 2);
    QCOMPARE(first->caption(), QStringLiteral("* Document 1"));
    QCOMPARE(third->caption(), target);
    QCOMPARE(TestEnvironment::readFile(target), QByteArray("three\r\n"));
}

void tst_DocumentManager::closeAllNoThenCancel()
{
    QList<frmDocument *> windows;
    for (int i = 0; i < 3; ++i)
        windows << typeInto(docs()->NewDocument(true), QStringLiteral("text"));
    m_env->prompter.answerMessage(Prompter::Answer::No);
    m_env->prompter.answerMessage(Prompter::Answer::Cancel);
    m_main->action(QStringLiteral("mnuFileCloseAll"))->trigger();
    QCOMPARE(m_env->prompter.messages().size(), 2);
    QCOMPARE(docs()->documents().size(), 2);
    QCOMPARE(openFileEntries().size(), 2);
    QVERIFY(!openFileEntries().contains(QStringLiteral("Document 3")));
    // The cancelled window stays active and changed.
    QVERIFY(docs()->activeDocument());
    QCOMPARE(docs()->activeDocument()->edited, 1);
    QVERIFY(windows.contains(docs()->activeDocument()));
}

void tst_DocumentManager::closeAllWithoutChanges()
{
    for (int i = 0; i < 4; ++i)
        docs()->NewDocument(true);
    QVERIFY(docs()->closeAllDocuments());
    QVERIFY(docs()->documents().isEmpty());
    QVERIFY(openFileEntries().isEmpty());
    QVERIFY(m_env->prompter.messages().isEmpty());
}

void tst_DocumentManager::commandsWithoutWindow()
{
    for (const char *name : {"mnuFileClose", "mnuFileSave", "mnuFileSaveAs", "mnuFileSaveAll", "mnuFileCloseAll"})
        m_main->action(QLatin1String(name))->trigger();
    QVERIFY(m_env->prompter.asked().isEmpty());
    m_env->prompter.answerOpenFile(QString());
    m_main->action(QStringLiteral("mnuFileOpen"))->trigger();
    QCOMPARE(m_env->prompter.asked().size(), 1);
    QCOMPARE(m_env->prompter.asked().first().text, QStringLiteral("Open"));
    QVERIFY(docs()->documents().isEmpty());
}

void tst_DocumentManager::openFilesList()
{
    const QString a = m_env->writeFile(QStringLiteral("a.qc"), "a\r\n");
    const QString b = m_env->writeFile(QStringLiteral("b.qc"), "b\r\n");
    m_env->prompter.answerOpenFile(a);
    m_main->action(QStringLiteral("mnuFileOpen"))->trigger();
    docs()->OpenDocument(b, 0);
    m_main->action(QStringLiteral("mnuWindowNewWindow"))->trigger();
    QCOMPARE(openFileEntries(), (QStringList{a, b, QStringLiteral("Document 3")}));

    // Picking an entry brings its window back.
    OpenFilesBox *combo = m_main->openFiles();
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    QCOMPARE(docs()->activeDocument()->caption(), a);
    QTRY_COMPARE(combo->shownText(), a);

    docs()->RemoveOpenFile(QStringLiteral("nothing"));
    docs()->AddOpenFile(a);
    QCOMPARE(openFileEntries().count(a), 2);
    docs()->RemoveOpenFile(a);
    QCOMPARE(openFileEntries(), (QStringList{b, QStringLiteral("Document 3"), a}));
}

void tst_DocumentManager::typedNameOpensNothing()
{
    const QString a = m_env->writeFile(QStringLiteral("a.qc"), "a\r\n");
    docs()->OpenDocument(a, 0);
    docs()->CloseAll();
    docs()->AddOpenFile(a);
    OpenFilesBox *combo = m_main->openFiles();
    // A plain selector: no text field to type into, and keys open nothing.
    QVERIFY(!combo->isEditable());
    QVERIFY(!combo->lineEdit());
    combo->setShownText(QString());
    QTest::keyClicks(combo, QStringLiteral("zz"));
    QTest::keyClick(combo, Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(docs()->documents().isEmpty());
    QCOMPARE(combo->shownText(), QString());
}

void tst_DocumentManager::dialogsStartWhereTheUserWorks()
{
    m_env->subsystems().documents.setProjectFolder(m_env->path(QStringLiteral("project")));
    m_env->prompter.answerOpenFile(QString());
    m_main->action(QStringLiteral("mnuFileOpen"))->trigger();
    const QString a = m_env->writeFile(QStringLiteral("docs/a.qc"), "a\r\n");
    docs()->OpenDocument(a, 0);
    m_env->prompter.answerOpenFile(QString());
    m_main->action(QStringLiteral("mnuFileOpen"))->trigger();
    m_env->prompter.answerSaveFile(QString());
    m_main->action(QStringLiteral("mnuFileSaveAs"))->trigger();
    docs()->NewDocument(true);
    m_env->prompter.answerSaveFile(QString());
    m_main->action(QStringLiteral("mnuFileSaveAs"))->trigger();
    QStringList folders;
    for (const auto &asked : m_env->prompter.asked())
        folders << asked.initial;
    QCOMPARE(folders, (QStringList{m_env->path(QStringLiteral("project")), m_env->path(QStringLiteral("docs")),
                                   m_env->path(QStringLiteral("docs")), m_env->path(QStringLiteral("project"))}));
}

void tst_DocumentManager::recentFilesMenu()
{
    QAction *first = m_main->action(QStringLiteral("mnuRUF1"));
    QVERIFY(!first->isVisible());
    // With no recent file the three separators of the File menu still show.
    QMenu *file = m_main->menu(QStringLiteral("mnuFile"));
    int separators = 0;
    for (QAction *action : file->actions())
        separators += action->isSeparator() && !file->actionGeometry(action).isEmpty();
    QCOMPARE(separators, 3);
    QStringList paths;
    for (const char *name : {"a.qc", "b.qc", "c.qc", "d.qc", "e.qc"})
        paths << m_env->writeFile(QString::fromLatin1(name), "x\r\n");
    for (const QString &path : paths)
        docs()->OpenDocument(path, 0);
    RecentFiles *recent = &m_env->subsystems().recentFiles;
    QCOMPARE(recent->items().size(), 4);
    QVERIFY(first->isVisible());
    QCOMPARE(recent->items().first(), first);
    QCOMPARE(first->text(), paths[4]);

    // The items stand between the two separators, in order.
    const QList<QAction *> menuItems = m_main->menu(QStringLiteral("mnuFile"))->actions();
    const qsizetype bar0 = menuItems.indexOf(m_main->action(QStringLiteral("mnuFileBar0")));
    const qsizetype bar1 = menuItems.indexOf(m_main->action(QStringLiteral("mnuFileBar1")));
    QCOMPARE(menuItems.mid(bar0 + 1, bar1 - bar0 - 1), recent->items());
    QStringList captions;
    for (QAction *item : recent->items())
        captions << item->text();
    QCOMPARE(captions, (QStringList{paths[4], paths[3], paths[2], paths[1]}));

    // Choosing an item opens the file again.
    docs()->CloseAll();
    recent->items().at(2)->trigger();
    QCOMPARE(docs()->activeDocument()->caption(), paths[2]);
    QCOMPARE(recent->items().first()->text(), paths[2]);
    QCOMPARE(m_env->settings.read(QStringLiteral("MRUList"), QStringLiteral("1")), paths[4]);
}

void tst_DocumentManager::menuCommands()
{
    m_main->action(QStringLiteral("mnuFileNew"))->trigger();
    QCOMPARE(docs()->documents().size(), 1);
    QCOMPARE(openFileEntries(), QStringList{QStringLiteral("Document 1")});
    m_main->action(QStringLiteral("mnuFileClose"))->trigger();
    QVERIFY(docs()->documents().isEmpty());
    QVERIFY(openFileEntries().isEmpty());
}

void tst_DocumentManager::startMaximised()
{
    QVERIFY(!qobject_cast<QMdiSubWindow *>(docs()->NewDocument(true)->parentWidget())->isMaximized());
    m_env->tlv->WriteSetting(QStringLiteral("startmax"), 1);
    QVERIFY(qobject_cast<QMdiSubWindow *>(docs()->NewDocument(true)->parentWidget())->isMaximized());
}

void tst_DocumentManager::maximisedCaptionFollowsTheDocument_data()
{
    QTest::addColumn<bool>("fromCommandLine");
    QTest::newRow("opened from the command line") << true;
    QTest::newRow("opened after the start") << false;
}

// With startmax=1 the main window's caption names the maximised document,
// never the untitled name its window had for a moment while it loaded.
void tst_DocumentManager::maximisedCaptionFollowsTheDocument()
{
    QFETCH(bool, fromCommandLine);
    m_env = std::make_unique<TestEnvironment>();
    m_env->tlv->WriteSetting(QStringLiteral("startmax"), 1);
    const QString file = m_env->writeFile(QStringLiteral("a.qc"), "x;\r\n");
    m_main = m_env->loadMainWindow(fromCommandLine ? QStringList{file} : QStringList{});
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    frmDocument *document = fromCommandLine ? m_env->subsystems().documents.activeDocument() : docs()->OpenDocument(file, 0);
    QVERIFY(document);
    QVERIFY(qobject_cast<QMdiSubWindow *>(document->parentWidget())->isMaximized());
    const QString title = QStringLiteral("Talvik IDE v") + m_env->tlv->AppVersion;
    QTRY_COMPARE(m_main->windowTitle(), title + QStringLiteral(" - [") + file + QLatin1Char(']'));

    // It follows the document's own changes too.
    QTest::keyClicks(document->rtfText(), QStringLiteral("y"));
    QTRY_COMPARE(m_main->windowTitle(), title + QStringLiteral(" - [* ") + file + QLatin1Char(']'));
}

QTEST_MAIN(tst_DocumentManager)
#include "tst_documentmanager.moc"
