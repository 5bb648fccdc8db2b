// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/BottomPane.h"
#include "app/frmMain.h"
#include "core/FindResultsModel.h"
#include "core/NativeName.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "findinfiles/FindInFiles.h"
#include "findinfiles/FindResultsNavigator.h"
#include "findinfiles/frmFindInFiles.h"
#include "app/Subsystems.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

// Drives the Find in Files dialog inside a full main window built by TestEnvironment, checking its
// controls, start folder, searches, result lists and the opening of results.
class tst_frmFindInFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogControls();
    void startFolder_data();
    void startFolder();
    void startFolderStaysInSight();
    void searchFillsTheChosenListOnly();
    void searchWithCaseAndWithoutSubfolders();
    void emptySearchTextReportsNothing();
    void clickAndArrowKeysOpenResults();
    void nativeNameOpensFromItsResult_data();
    void nativeNameOpensFromItsResult();
    void clearResultsEmptiesOneList();
    void clearingTheListBeingFilledStopsTheSearch_data();
    void clearingTheListBeingFilledStopsTheSearch();
    void cancelKeepsTheDialog();

private:
    // Opens the dialog through the menu action and returns the one that FindInFiles holds.
    frmFindInFiles *openDialog();
    // Types the text, picks the list and runs the search to its end.
    void runSearch(frmFindInFiles *dialog, const QString &text, int target);
    QStringList texts(int list) const;

    // The active document's name and its caret's 1-based line, once its
    // activation step has run.
    QPair<QString, int> activePlace() const;

    // Rebuilt for every slot. The two raw pointers point into it and are valid only between init
    // and cleanup.
    std::unique_ptr<TestEnvironment> m_env;
    frmMain *m_main = nullptr;
    FindInFiles *m_fif = nullptr;
};

// The main window is shown so the visibility and focus checks below can pass.
void tst_frmFindInFiles::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_main = m_env->loadMainWindow();
    m_main->show();
    m_fif = &m_env->subsystems().findInFiles;
}

// Destroys the whole environment, and with it the window and any open documents.
void tst_frmFindInFiles::cleanup()
{
    m_env.reset();
}

frmFindInFiles *tst_frmFindInFiles::openDialog()
{
    m_main->action(QStringLiteral("mnuEditFindFiles"))->trigger();
    return m_fif->dialog();
}

// target 0 or 1 picks radio button FIFTarg0 or FIFTarg1, and with it the result list. The QPointer
// turns null once the dialog is deleted, which is how the end of the search is seen.
void tst_frmFindInFiles::runSearch(frmFindInFiles *dialog, const QString &text, int target)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("txtSearch"))->setText(text);
    QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("FIFTarg%1").arg(target)), Qt::LeftButton);
    QPointer<frmFindInFiles> alive(dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdSearch")), Qt::LeftButton);
    // The dialog closes itself when the search is done.
    QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 20000);
}

QStringList tst_frmFindInFiles::texts(int list) const
{
    QStringList result;
    const FindResultsModel *model = m_fif->results(list);
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->text(row);
    return result;
}

// Returns an empty pair while goline is nonzero. getCursorPosition is 0-based, so 1 is added.
QPair<QString, int> tst_frmFindInFiles::activePlace() const
{
    frmDocument *document = m_env->subsystems().documents.activeDocument();
    if (!document || document->goline != 0)
        return {};
    int line = -1;
    int index = -1;
    document->rtfText()->getCursorPosition(&line, &index);
    return {document->name(), line + 1};
}

// Checks the defaults: not modal, subfolders on, case off, list 0 chosen, and no progress shown.
// Clicking the second radio button changes FIFTarget to 1.
void tst_frmFindInFiles::dialogControls()
{
    frmFindInFiles *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find in Files"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Search for"));
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("txtSearch"))->text().isEmpty());
    auto *sub = dialog->findChild<QCheckBox *>(QStringLiteral("chkSubFolders"));
    QCOMPARE(sub->text(), QStringLiteral("Search Subfolders"));
    QVERIFY(sub->isChecked());
    auto *caseBox = dialog->findChild<QCheckBox *>(QStringLiteral("chkCaseSensitive"));
    QCOMPARE(caseBox->text(), QStringLiteral("Case Sensitive"));
    QVERIFY(!caseBox->isChecked());
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("cmdSearch"))->text(), QStringLiteral("Search"));
    auto *first = dialog->findChild<QRadioButton *>(QStringLiteral("FIFTarg0"));
    auto *second = dialog->findChild<QRadioButton *>(QStringLiteral("FIFTarg1"));
    QCOMPARE(first->text(), QStringLiteral("Find in Files 1"));
    QCOMPARE(second->text(), QStringLiteral("Find in Files 2"));
    QVERIFY(first->isChecked());
    QCOMPARE(dialog->FIFTarget, 0);
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(dialog->FIFTarget, 1);
    QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("Drive1")));
    QVERIFY(dialog->findChild<QWidget *>(QStringLiteral("Dir1")));
    QVERIFY(!dialog->isProgressShown());

    // One dialog at a time; a new opening starts from the defaults again.
    QCOMPARE(openDialog(), dialog);
    dialog->close();
    QTRY_VERIFY(!m_fif->dialog());
    frmFindInFiles *again = openDialog();
    QVERIFY(again);
    QCOMPARE(again->FIFTarget, 0);
    QVERIFY(again->findChild<QRadioButton *>(QStringLiteral("FIFTarg0"))->isChecked());
}

// Example rows: with a Quake folder and a project in quake/mymod/src, the start is quake/mymod. If
// that game folder is deleted, the start falls back to home rather than to the Quake folder. If
// the Quake folder is missing, the project folder is used.
void tst_frmFindInFiles::startFolder_data()
{
    QTest::addColumn<QString>("quakeFolder");
    QTest::addColumn<QString>("projectFolder"); // where progs.src lies; empty: no project
    QTest::addColumn<QString>("removed");       // a folder deleted once the project is open
    QTest::addColumn<QString>("expected");      // relative to the temporary folder; "~" is home

    QTest::newRow("quake folder and game folder") << "quake" << "quake/mymod/src" << "" << "quake/mymod";
    QTest::newRow("quake folder alone") << "quake" << "elsewhere" << "" << "quake";
    QTest::newRow("trailing separator") << "quake/" << "quake/mymod/src" << "" << "quake/mymod";
    QTest::newRow("game folder gone: home") << "quake" << "quake/gone/src" << "quake/gone" << "~";
    QTest::newRow("quake folder missing: project") << "noquake" << "elsewhere" << "" << "elsewhere";
    QTest::newRow("nothing set: home") << "" << "" << "" << "~";
    QTest::newRow("project folder gone: home") << "" << "vanished" << "vanished" << "~";
}

void tst_frmFindInFiles::startFolder()
{
    QFETCH(QString, quakeFolder);
    QFETCH(QString, projectFolder);
    QFETCH(QString, removed);
    QFETCH(QString, expected);
    // Both folders exist in every row, so only the settings and the project decide the result.
    QDir().mkpath(m_env->path(QStringLiteral("quake/mymod")));
    QDir().mkpath(m_env->path(QStringLiteral("elsewhere")));
    if (!quakeFolder.isEmpty())
        m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(quakeFolder));
    if (!projectFolder.isEmpty()) {
        const QString project = m_env->writeFile(projectFolder + QStringLiteral("/progs.src"), "../progs.dat\r\n");
        QVERIFY(m_env->subsystems().projects.LoadProject(project));
    }
    if (!removed.isEmpty())
        QVERIFY(QDir(m_env->path(removed)).removeRecursively());

    const QString wanted = expected == QLatin1String("~") ? QDir::homePath() : m_env->path(expected);
    // The expected path is cleaned and uses native separators, so "quake/" and "quake" give the
    // same start folder.
    QCOMPARE(m_fif->startFolder(), QDir::toNativeSeparators(QDir::cleanPath(wanted)));
    frmFindInFiles *dialog = openDialog();
    QCOMPARE(dialog->currentFolder(), QDir::toNativeSeparators(QDir::cleanPath(wanted)));
    // The folder tree must also have a current item, not only the text.
    QVERIFY(dialog->findChild<QTreeView *>(QStringLiteral("Dir1"))->currentIndex().isValid());
}

// The 60 folders a00 to a59 sort before zz. The test waits until the tree holds all 61 rows under
// the current item's parent, then until the current row lies inside the viewport, so the view must
// scroll after loading.
void tst_frmFindInFiles::startFolderStaysInSight()
{
    // Many folders come before it, and the tree only learns of them after
    // the dialog has opened.
    for (int i = 0; i < 60; ++i)
        QDir().mkpath(m_env->path(QStringLiteral("many/a%1").arg(i, 2, 10, QLatin1Char('0'))));
    QDir().mkpath(m_env->path(QStringLiteral("many/zz")));
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("many/zz")));
    frmFindInFiles *dialog = openDialog();
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("Dir1"));
    QCOMPARE(dialog->currentFolder(), QDir::toNativeSeparators(m_env->path(QStringLiteral("many/zz"))));
    QTRY_COMPARE(tree->model()->rowCount(tree->currentIndex().parent()), 61);
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
}

void tst_frmFindInFiles::searchFillsTheChosenListOnly()
{
    const QString a = m_env->writeFile(QStringLiteral("mod/a.qc"), "void() main =\r\n{\r\n\tVOID;\r\n}\r\n");
    const QString b = m_env->writeFile(QStringLiteral("mod/sub/b.qc"), "// void\n");
    m_env->writeFile(QStringLiteral("mod/sub/c.txt"), "void");
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("mod")));

    runSearch(openDialog(), QStringLiteral("void"), 1);
    QCOMPARE(texts(1), QStringList({a + "::1", a + "::3", b + "::1"}));
    QVERIFY(texts(0).isEmpty());
    QVERIFY(m_main->immediatePane()->isVisible());
    QCOMPARE(m_main->bottomTabs()->currentIndex(), 2);

    runSearch(openDialog(), QStringLiteral("main"), 0);
    QCOMPARE(texts(0), QStringList({a + "::1"}));
    QCOMPARE(texts(1).size(), 3);
    QCOMPARE(m_main->bottomTabs()->currentIndex(), 1);

    // The chosen list is emptied even when nothing is found; the other stays.
    runSearch(openDialog(), QStringLiteral("nowhere to be found"), 0);
    QVERIFY(texts(0).isEmpty());
    QCOMPARE(texts(1).size(), 3);
}

// The two clicks turn subfolders off and case on, leaving only a.qc's upper-case line.
void tst_frmFindInFiles::searchWithCaseAndWithoutSubfolders()
{
    const QString a = m_env->writeFile(QStringLiteral("mod/a.qc"), "void\nVOID\n");
    m_env->writeFile(QStringLiteral("mod/sub/b.qc"), "VOID\n");
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("mod")));
    frmFindInFiles *dialog = openDialog();
    QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("chkSubFolders")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("chkCaseSensitive")), Qt::LeftButton);
    runSearch(dialog, QStringLiteral("VOID"), 0);
    QCOMPARE(texts(0), QStringList({a + "::2"}));
}

// A first search fills list 0, so an empty search text visibly empties it and adds nothing.
void tst_frmFindInFiles::emptySearchTextReportsNothing()
{
    m_env->writeFile(QStringLiteral("mod/a.qc"), "anything");
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("mod")));
    runSearch(openDialog(), QStringLiteral("anything"), 0);
    QCOMPARE(texts(0).size(), 1);
    runSearch(openDialog(), QString(), 0);
    QVERIFY(texts(0).isEmpty());
}

void tst_frmFindInFiles::clickAndArrowKeysOpenResults()
{
    const QString a = m_env->writeFile(QStringLiteral("mod/a.qc"), "hit\nhit\n\nhit\n");
    // A Linux file name may hold "::"; the item's data still names it whole.
    const QString odd = m_env->writeFile(QStringLiteral("mod/odd::name.qc"), "\nhit\n");
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("mod")));
    QListView *view = m_main->fif(0);
    auto *navigator = view->findChild<FindResultsNavigator *>();
    QVERIFY(navigator);
    QSignalSpy opened(navigator, &FindResultsNavigator::openRequested);
    runSearch(openDialog(), QStringLiteral("hit"), 0);
    QCOMPARE(texts(0), QStringList({a + "::1", a + "::2", a + "::4", odd + "::2"}));

    // After the search its list has the focus, the first line current but not opened.
    QTRY_VERIFY(view->hasFocus());
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(opened.count(), 0);

    // Clicks the centre of a row inside the viewport, where the view handles mouse events.
    auto clickRow = [view](int row, Qt::MouseButton button = Qt::LeftButton) {
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), button, {}, rect.center());
    };

    clickRow(1);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), a);
    QCOMPARE(opened.at(0).at(1).toLongLong(), 2);
    // openRequested carries the path, the line and a flag; a click sends false and the arrow keys
    // below send true.
    QCOMPARE(opened.at(0).at(2).toBool(), false);
    QTRY_COMPARE(activePlace(), qMakePair(a, 2));

    // A click on the line already chosen opens it again, once.
    m_env->subsystems().documents.NewDocument();
    QTRY_VERIFY(activePlace().first != a);
    clickRow(1);
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(1).at(1).toLongLong(), 2);
    QTRY_COMPARE(activePlace(), qMakePair(a, 2));

    // The list keeps the focus after a click, and the arrow keys open each
    // line in turn and leave the focus in the list.
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(opened.count(), 3);
    QCOMPARE(opened.at(2).at(1).toLongLong(), 4);
    QCOMPARE(opened.at(2).at(2).toBool(), true);
    QTRY_COMPARE(activePlace(), qMakePair(a, 4));
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(opened.count(), 4);
    QCOMPARE(opened.at(3).at(0).toString(), odd);
    QTRY_COMPARE(activePlace(), qMakePair(odd, 2));
    // Three documents are open: a.qc, the new one, and the odd-named file.
    QCOMPARE(m_env->subsystems().documents.documents().size(), 3);

    // The context menu's button opens nothing.
    clickRow(0, Qt::RightButton);
    QCOMPARE(opened.count(), 4);
}

void tst_frmFindInFiles::nativeNameOpensFromItsResult_data()
{
    QTest::addColumn<QByteArray>("name");
    // Each name is raw bytes. Three are not valid UTF-8 (a Latin-1 byte, two stray bytes, a cut
    // sequence) and one is valid.
    QTest::newRow("latin-1 byte") << QByteArray("lat\xe9.qc");
    QTest::newRow("two stray bytes") << QByteArray("b\xff\xfe.qc");
    QTest::newRow("cut UTF-8 sequence") << QByteArray("cut\xc3.qc");
    QTest::newRow("valid UTF-8") << QByteArray("mod\xc3\xa9.qc");
}

// A file name is bytes: one that is not valid UTF-8 is searched, listed and
// opened by those bytes, and never written under another name.
void tst_frmFindInFiles::nativeNameOpensFromItsResult()
{
#ifdef Q_OS_UNIX
    QFETCH(QByteArray, name);
    const QString folder = m_env->path(QStringLiteral("mod"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray native = QFile::encodeName(folder) + '/' + name;
    const QByteArray content = "first\r\nself.hit = 1;\r\n";
    // The file is created through POSIX with the exact bytes, bypassing Qt's name encoding. O_EXCL
    // makes creation fail if that name already exists.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, content.constData(), size_t(content.size())), ssize_t(content.size()));
    ::close(fd);
    const QString path = NativeName::decode(native);
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), folder);

    QListView *view = m_main->fif(0);
    runSearch(openDialog(), QStringLiteral("hit"), 0);
    QCOMPARE(texts(0), QStringList{NativeName::display(path) + QStringLiteral("::2")});
    const QRect rect = view->visualRect(view->model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_COMPARE(activePlace(), qMakePair(path, 2));
    frmDocument *document = m_env->subsystems().documents.activeDocument();
    QCOMPARE(document->content().toByteArray(), content);
    // Opening such a file must raise no message.
    QVERIFY(m_env->prompter.messages().isEmpty());

    // Saved, it goes to its own file, or where Qt cannot name that file,
    // nowhere: no second file appears beside it.
    QTest::keyClicks(document->rtfText(), QStringLiteral("x"));
    // A path with escapes cannot be written back under its own name. Save then shows a message,
    // answered Ok, and returns false.
    const bool writable = !NativeName::hasEscapes(path);
    if (!writable)
        m_env->prompter.answerMessage(Prompter::Answer::Ok);
    QCOMPARE(m_env->subsystems().documents.SaveDocument(document->caption(), document), writable);
    // QDir leaves out names it cannot decode; the folder is read as bytes.
    QList<QByteArray> names;
    // The folder must still hold exactly the original byte name and nothing else.
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                names << QByteArray(entry->d_name);
        }
        ::closedir(dir);
    }
    QCOMPARE(names, QList<QByteArray>{name});
    if (writable) {
        // The saved file is one byte longer, the typed "x".
        QCOMPARE(TestEnvironment::readFile(path).size(), content.size() + 1);
    } else {
        QCOMPARE(m_env->prompter.messages().size(), 1);
        QVERIFY(m_env->prompter.messages().first().contains(QStringLiteral("not valid UTF-8")));
        // The failed save leaves the document marked edited.
        QCOMPARE(document->edited, 1);
    }
    QVERIFY(m_env->prompter.unexpected().isEmpty());
#else
    QSKIP("names are UTF-16 on this system");
#endif
}

void tst_frmFindInFiles::clearResultsEmptiesOneList()
{
    m_env->writeFile(QStringLiteral("mod/a.qc"), "hit");
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("mod")));
    runSearch(openDialog(), QStringLiteral("hit"), 0);
    runSearch(openDialog(), QStringLiteral("hit"), 1);
    QCOMPARE(texts(0).size(), 1);
    QCOMPARE(texts(1).size(), 1);
    m_fif->clearResults(1);
    QVERIFY(texts(1).isEmpty());
    QCOMPARE(texts(0).size(), 1);
    m_fif->clearResults(0);
    QVERIFY(texts(0).isEmpty());
}

void tst_frmFindInFiles::clearingTheListBeingFilledStopsTheSearch_data()
{
    QTest::addColumn<bool>("throughFindInFiles");
    QTest::newRow("clearResults") << true;
    QTest::newRow("the list's model itself") << false;
}

// 200 files of "hit hit" give 400 rows in list 1. A second search into list 0 is then cleared at
// once, either through FindInFiles or through the model itself. List 0 must end empty whether the
// search stopped in time or not, list 1 must keep its 400 rows, and a later search must fill list
// 0 again.
void tst_frmFindInFiles::clearingTheListBeingFilledStopsTheSearch()
{
    QFETCH(bool, throughFindInFiles);
    for (int i = 0; i < 200; ++i)
        m_env->writeFile(QStringLiteral("mod/f%1.qc").arg(i), "hit hit\n");
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("mod")));
    runSearch(openDialog(), QStringLiteral("hit"), 1);
    QCOMPARE(texts(1).size(), 400);

    QSignalSpy finished(&m_fif->job(), &FindInFilesJob::finished);
    QVERIFY(m_fif->search({m_env->path(QStringLiteral("mod")), QStringLiteral("hit"), true, false}, 0));
    QVERIFY(m_fif->isSearching());
    // Cleared before any result has come back: whatever the search still
    // sends is dropped, whether or not it stopped in time.
    if (throughFindInFiles)
        m_fif->clearResults(0);
    else
        m_fif->results(0)->clear();
    QVERIFY(finished.wait(20000));
    QVERIFY(texts(0).isEmpty());
    QCOMPARE(texts(1).size(), 400);

    // The next search fills the list again.
    runSearch(openDialog(), QStringLiteral("hit"), 0);
    QCOMPARE(texts(0).size(), 400);
}

void tst_frmFindInFiles::cancelKeepsTheDialog()
{
    // Enough files that the search is usually still going when Cancel is
    // pressed; empty ones, which cost the file system little to make and
    // remove. A search that still wins the race is run again.
    for (int i = 0; i < 5000; ++i)
        m_env->writeFile(QStringLiteral("big/f%1.qc").arg(i), QByteArray());
    m_env->tlv->WriteSetting(QStringLiteral("quakefolder"), m_env->path(QStringLiteral("big")));
    QSignalSpy finished(&m_fif->job(), &FindInFilesJob::finished);
    for (int attempt = 0; attempt < 20; ++attempt) {
        QPointer<frmFindInFiles> dialog = openDialog();
        // A zero delay lets the progress display appear on the first event pass.
        dialog->setProgressDelay(0);
        finished.clear();
        dialog->findChild<QLineEdit *>(QStringLiteral("txtSearch"))->setText(QStringLiteral("hit"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdSearch")), Qt::LeftButton);
        QVERIFY(m_fif->isSearching());
        // Search is disabled while a search runs.
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("cmdSearch"))->isEnabled());
        QCoreApplication::processEvents(); // the progress timer fires
        const bool progressShown = dialog->isProgressShown();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        // finished may already have fired during the event pass or the click, so the wait is only
        // needed when nothing was recorded yet.
        QVERIFY(!finished.isEmpty() || finished.wait(20000));
        // An uncancelled finish closes the dialog as after any search; the test waits for that,
        // then tries again.
        if (!finished.first().first().toBool()) {
            QTRY_VERIFY(dialog.isNull());
            continue;
        }
        // After a real cancel, the same dialog stays open with its progress hidden and Search
        // enabled again.
        QVERIFY(progressShown);
        QCOMPARE(m_fif->dialog(), dialog.data());
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isProgressShown());
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("cmdSearch"))->isEnabled());
        return;
    }
    QFAIL("every search ended before Cancel was pressed");
}

QTEST_MAIN(tst_frmFindInFiles)
#include "tst_frmfindinfiles.moc"
