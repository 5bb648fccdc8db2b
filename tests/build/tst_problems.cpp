// SPDX-License-Identifier: GPL-3.0-or-later
// The last compile's errors and warnings beyond the Immediate list: Next and
// Previous Message, the Problems tab, their marks in the documents, what
// "Clear" leaves, and the compile's progress in the status line.
#include "common/BottomPane.h"
#include "app/Subsystems.h"
#include "build/BuildManager.h"
#include "build/Problems.h"
#include "build/ProblemsView.h"
#include "core/LongLines.h"
#include "documents/CompileMarkers.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "project/ProjectManager.h"
#include "support/BareMainWindow.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTest>

// Each test gets a fresh environment, window and subsystems with the same small project loaded,
// built by init and torn down by cleanup. readLog feeds a log text straight to BuildManager
// instead of running a compiler.
class tst_Problems : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before every test slot and cleanup after it.
    void init();
    void cleanup();

    void stepThroughMessages_data();
    void stepThroughMessages();
    void stepStartsAfterTheSelectedRow();
    void menuItemsStep();

    void problemsTab();
    void clickOnAProblemOpensItsLine();
    void filterByKind();
    void sortByColumn();

    void markersInOpenAndLaterDocuments();
    void markersMoveWithEdits();
    void markersLeaveAtTheNextCompile();
    void severalMessagesOnOneLine();
    void markersReachAFileByAnotherPath();
    void markersInADocumentShownCut();

    void clearOnImmediateEmptiesOnlyTheView();
    void clearOnProblemsHidesItsRows();

    void compileShowsElapsedSeconds();

private:
    void openProject();
    void readLog(const QByteArray &text);
    BuildManager &build() { return m_subsystems->build; }
    Problems &problems() { return m_subsystems->problems; }
    // The Problems tab's tree, reached afresh through the view on each call.
    QTreeView *problemsTree() { return problems().view()->tree(); }
    // The message row the Immediate list has selected; -1 for none.
    int immediateRow();
    frmDocument *documentOf(const QString &relative);
    // The 0-based caret line of the document's editor.
    static int caretLine(frmDocument *document);
    // 0-based lines carrying marker in document, in order.
    static QList<int> markedLines(frmDocument *document, int marker);

    // The window and subsystems are built from parts of the environment, and the subsystems also
    // from the window, so cleanup resets them in reverse order.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<BareMainWindow> m_main;
    std::unique_ptr<Subsystems> m_subsystems;
    // The absolute source folder of the project; message files are relative to it.
    QString m_src;
};

void tst_Problems::init()
{
    // The environment comes first because the window and subsystems are built from its tlv.
    m_env = std::make_unique<TestEnvironment>();
    m_main = std::make_unique<BareMainWindow>(*m_env->tlv);
    m_subsystems = std::make_unique<Subsystems>(*m_env->tlv, *m_main);
    m_src = m_env->path(QStringLiteral("quake/mymod/src"));
    openProject();
}

void tst_Problems::cleanup()
{
    // Any prompt a test did not expect fails it, with the prompts listed in the message, before
    // the objects are torn down.
    QVERIFY2(m_env->prompter.unexpected().isEmpty(), qPrintable(m_env->prompter.unexpected().join('\n')));
    m_subsystems.reset();
    m_main.reset();
    m_env.reset();
}

void tst_Problems::openProject()
{
    // The Quake folder is set before the project loads. progs.src names the output first, then,
    // after an empty line, the two sources, with CRLF line ends.
    m_env->settings.write(QStringLiteral("Settings"), QStringLiteral("quakefolder"), m_env->path(QStringLiteral("quake")));
    m_env->writeFile(QStringLiteral("quake/mymod/src/progs.src"), "../progs.dat\r\n\r\ndefs.qc\r\nsub/b.qc\r\n");
    QByteArray lines;
    for (int i = 1; i <= 12; ++i)
        lines += "float line" + QByteArray::number(i) + ";\r\n";
    m_env->writeFile(QStringLiteral("quake/mymod/src/defs.qc"), lines);
    m_env->writeFile(QStringLiteral("quake/mymod/src/sub/b.qc"), lines);
    QVERIFY(m_subsystems->projects.LoadProject(QDir(m_src).filePath(QStringLiteral("progs.src"))));
}

void tst_Problems::readLog(const QByteArray &text)
{
    // mkpath creates the compile folder if it is absent, so the log can be opened for writing
    // before ReadCompileLog reads it.
    QDir().mkpath(m_env->tlv->compileFolder());
    QFile log(build().logPath());
    QVERIFY(log.open(QIODevice::WriteOnly));
    log.write(text);
    log.close();
    build().ReadCompileLog();
}

int tst_Problems::immediateRow()
{
    // The list shows rows through immediateFilter, so the current index is mapped to its source
    // row, the numbering build().messages() uses.
    const QModelIndex current = build().immediate()->currentIndex();
    return current.isValid() ? build().immediateFilter().mapToSource(current).row() : -1;
}

frmDocument *tst_Problems::documentOf(const QString &relative)
{
    const QString path = QDir(m_src).filePath(relative);
    // Matches by the absolute path built from m_src, so a document opened by another path is not
    // found.
    for (frmDocument *document : m_subsystems->documents.documents()) {
        if (document->name() == path)
            return document;
    }
    return nullptr;
}

int tst_Problems::caretLine(frmDocument *document)
{
    int line = -1;
    int column = -1;
    document->rtfText()->getCursorPosition(&line, &column);
    return line;
}

QList<int> tst_Problems::markedLines(frmDocument *document, int marker)
{
    QList<int> lines;
    QsciScintilla *editor = document->rtfText();
    // markerFindNext takes a mask, hence 1 << marker. Each search resumes one line below the last
    // hit until it returns -1.
    for (int line = editor->markerFindNext(0, 1 << marker); line >= 0; line = editor->markerFindNext(line + 1, 1 << marker))
        lines << line;
    return lines;
}

void tst_Problems::stepThroughMessages_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("steps"); // n: Next Message, p: Previous Message
    QTest::addColumn<QList<int>>("rows"); // the message row after each step, -1 for none
    // Rows count every log line, not only messages. With no messages, both steps leave nothing
    // selected.
    QTest::newRow("no messages") << QByteArray("defs.qc\nCompile Complete\n") << "np" << QList<int>{-1, -1};
    // The log's rows are: 0 "defs.qc", 1 and 2 the warnings, 3 "Compile Complete". Next goes 1, 2,
    // then wraps to 1. Previous from 1 wraps to 2, then goes to 1.
    QTest::newRow("only warnings") << QByteArray("defs.qc\nWARNING: defs.qc(2): a\nWARNING: defs.qc(4): b\nCompile Complete\n")
                                   << "nnnpp" << QList<int>{1, 2, 1, 2, 1};
    // Rows 1 and 4 are errors and row 3 a warning, and stepping visits all of them regardless of
    // kind. The fourth Next wraps to 1, and Previous walks back 4, 3, 1.
    QTest::newRow("errors in several files")
        << QByteArray("defs.qc\nERROR: defs.qc(1): a\nsub/b.qc\nWARNING: sub/b.qc(3): w\nERROR: sub/b.qc(11): b\nCompile failed\n")
        << "nnnnppp" << QList<int>{1, 3, 4, 1, 4, 3, 1};
    // With nothing selected, Previous starts at the last message, row 2, and then skips row 1,
    // which is no message.
    QTest::newRow("previous first goes to the last")
        << QByteArray("WARNING: defs.qc(5): a\nin function x\nWARNING: sub/b.qc(6): b\n") << "pp" << QList<int>{2, 0};
    // A missing file still takes part in stepping: 0, 1, then a wrap back to 0.
    QTest::newRow("a file that no longer exists")
        << QByteArray("WARNING: gone.qc(2): a\nWARNING: defs.qc(7): w\n") << "nnn" << QList<int>{0, 1, 0};
}

void tst_Problems::stepThroughMessages()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, steps);
    QFETCH(QList<int>, rows);
    // An error in the log opens its file by itself: start with none open.
    readLog(log);
    m_subsystems->documents.closeAllDocuments();
    for (int i = 0; i < steps.size(); ++i) {
        // A label naming the step's index and letter, shown when a check fails.
        const QByteArray step = QByteArray::number(i) + ": " + steps.at(i).toLatin1();
        if (steps.at(i) == QLatin1Char('n'))
            problems().nextMessage();
        else
            problems().previousMessage();
        const int row = rows.at(i);
        QVERIFY2(immediateRow() == row, step);
        // Without a message the status line says so and no document is opened.
        if (row < 0) {
            QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("No errors or warnings"));
            QVERIFY(!m_subsystems->documents.activeDocument());
            continue;
        }
        const CompilerMessage &message = build().messages().message(row);
        const QString path = QDir(m_src).filePath(message.file);
        // The Problems tab follows.
        const QModelIndex selected = problemsTree()->currentIndex();
        QVERIFY2(selected.isValid(), step);
        // The tree's selected row carries its message row under MessageRowRole, and whatever the
        // tree's order, it must equal the Immediate row.
        QCOMPARE(selected.data(ProblemsModel::MessageRowRole).toInt(), row);
        // For a file that is not there, the status line names its full path and no document is
        // checked.
        if (!QFile::exists(path)) {
            QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("File not found: ") + path);
            continue;
        }
        frmDocument *document = m_subsystems->documents.activeDocument();
        QVERIFY2(document, step);
        QCOMPARE(document->name(), path);
        QCOMPARE(document->message(), message.text);
        // Message lines count from 1 and the caret from 0. QTRY_COMPARE processes events and
        // retries until they agree or it times out.
        QTRY_COMPARE(caretLine(document), message.line() - 1);
    }
    // Nothing was asked along the way, not even for the missing file.
    QVERIFY(m_env->prompter.asked().isEmpty());
}

void tst_Problems::stepStartsAfterTheSelectedRow()
{
    // Row 1, "x", is no message. Selecting row 2 by hand makes Next go on to row 3 rather than
    // stay on 2.
    readLog("WARNING: defs.qc(1): a\nx\nWARNING: defs.qc(2): b\nWARNING: sub/b.qc(3): c\n");
    QListView *immediate = build().immediate();
    immediate->setCurrentIndex(immediate->model()->index(2, 0));
    problems().nextMessage();
    QCOMPARE(immediateRow(), 3);
    // A click in the Problems tab moves the place to count from as well.
    problems().showMessage(0);
    QCOMPARE(immediateRow(), 0);
    // From row 0, chosen through the Problems tab, Next skips the plain row 1 and lands on 2.
    problems().nextMessage();
    QCOMPARE(immediateRow(), 2);
}

void tst_Problems::menuItemsStep()
{
    readLog("WARNING: defs.qc(1): a\nWARNING: sub/b.qc(3): c\n");
    // Each menu action is found by its object name. The first Next selects the first message, row
    // 0, from nothing selected.
    m_main->action(QStringLiteral("mnuBuildNextMessage"))->trigger();
    QCOMPARE(immediateRow(), 0);
    m_main->action(QStringLiteral("mnuBuildNextMessage"))->trigger();
    QCOMPARE(immediateRow(), 1);
    m_main->action(QStringLiteral("mnuBuildPreviousMessage"))->trigger();
    QCOMPARE(immediateRow(), 0);
}

void tst_Problems::problemsTab()
{
    BottomPane &pane = m_main->bottomPane();
    // Problems comes after Immediate and the two Find in Files tabs, at an index of at least 3.
    // The pane's list for that tab is the tree itself.
    QCOMPARE(pane.tabText(0), QStringLiteral("Immediate"));
    QCOMPARE(pane.tabText(1), QStringLiteral("Find in Files 1"));
    QCOMPARE(pane.tabText(2), QStringLiteral("Find in Files 2"));
    QVERIFY(problems().tabIndex() >= 3);
    QCOMPARE(pane.tabText(problems().tabIndex()), QStringLiteral("Problems"));
    QCOMPARE(pane.list(problems().tabIndex()), problemsTree());

    // Of the five log lines, only the two with a file and line become problems. "in function x" is
    // no message and "ERROR: nowhere" has no place, so each button counts one.
    readLog("defs.qc\nERROR: defs.qc(3): bad\nin function x\nWARNING: sub/b.qc(5): odd\nERROR: nowhere\n");
    QAbstractItemModel *shown = problemsTree()->model();
    QCOMPARE(shown->rowCount(), 2);
    QCOMPARE(shown->index(0, ProblemsModel::FileColumn).data().toString(), QStringLiteral("defs.qc"));
    QCOMPARE(shown->index(0, ProblemsModel::LineColumn).data().toInt(), 3);
    QCOMPARE(shown->index(1, ProblemsModel::TextColumn).data().toString(), QStringLiteral("odd"));
    QCOMPARE(problems().view()->errorsButton()->text(), QStringLiteral("Errors (1)"));
    QCOMPARE(problems().view()->warningsButton()->text(), QStringLiteral("Warnings (1)"));
    // The kind column carries an icon beside the kind's name.
    QStyleOptionViewItem option;
    option.initFrom(problemsTree());
    option.decorationSize = QSize(16, 16);
    const QModelIndex kind = shown->index(0, ProblemsModel::KindColumn);
    QStyledItemDelegate plain;
    QVERIFY(problemsTree()->itemDelegateForIndex(kind)->sizeHint(option, kind).width()
            >= plain.sizeHint(option, kind).width() + 16);
    // The Immediate list keeps the whole log.
    QCOMPARE(build().immediate()->model()->rowCount(), 5);
}

void tst_Problems::clickOnAProblemOpensItsLine()
{
    readLog("WARNING: defs.qc(3): a\nWARNING: sub/b.qc(9): b\n");
    BottomPane &pane = m_main->bottomPane();
    // The pane and window are sized, and the window shown and exposed, so that the second row has
    // a visible rectangle to click.
    pane.resize(700, 300);
    pane.setCurrentIndex(problems().tabIndex());
    m_main->window().resize(800, 600);
    m_main->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_main->window()));
    const QModelIndex second = problemsTree()->model()->index(1, ProblemsModel::TextColumn);
    const QRect place = problemsTree()->visualRect(second);
    QVERIFY(!place.isEmpty());
    QTest::mouseClick(problemsTree()->viewport(), Qt::LeftButton, {}, place.center());
    frmDocument *document = m_subsystems->documents.activeDocument();
    QVERIFY(document);
    QCOMPARE(document->name(), QDir(m_src).filePath(QStringLiteral("sub/b.qc")));
    QCOMPARE(document->message(), QStringLiteral("WARNING: sub/b.qc(9): b"));
    QTRY_COMPARE(caretLine(document), 8);
    QCOMPARE(immediateRow(), 1);
}

void tst_Problems::filterByKind()
{
    readLog("WARNING: defs.qc(1): w1\nERROR: defs.qc(2): e1\nWARNING: sub/b.qc(3): w2\n");
    QAbstractItemModel *shown = problemsTree()->model();
    auto texts = [shown] {
        QStringList values;
        for (int row = 0; row < shown->rowCount(); ++row)
            values << shown->index(row, ProblemsModel::TextColumn).data().toString();
        return values;
    };
    QCOMPARE(texts(), (QStringList{"w1", "e1", "w2"}));
    // Each button hides its kind while unchecked. Warnings off leaves "e1", Errors off too leaves
    // nothing, and Warnings on again brings back "w1" and "w2".
    problems().view()->warningsButton()->click();
    QCOMPARE(texts(), QStringList{"e1"});
    problems().view()->errorsButton()->click();
    QCOMPARE(texts(), QStringList());
    problems().view()->warningsButton()->click();
    QCOMPARE(texts(), (QStringList{"w1", "w2"}));
    // The filter stays for the next compile's log.
    readLog("ERROR: defs.qc(4): e2\nWARNING: defs.qc(5): w3\n");
    // Errors are still hidden, so of "e2" and "w3" only "w3" shows.
    QCOMPARE(texts(), QStringList{"w3"});
    // Stepping still visits the hidden kinds, in the Immediate list.
    problems().nextMessage();
    QCOMPARE(immediateRow(), 0);
    // The error at row 0 is hidden in the tree, which therefore has no current row.
    QVERIFY(!problemsTree()->currentIndex().isValid());
}

void tst_Problems::sortByColumn()
{
    readLog("WARNING: sub/b.qc(10): a\nWARNING: defs.qc(9): b\nWARNING: defs.qc(11): c\n");
    QAbstractItemModel *shown = problemsTree()->model();
    auto column = [shown](int column) {
        QStringList values;
        for (int row = 0; row < shown->rowCount(); ++row)
            values << shown->index(row, column).data().toString();
        return values;
    };
    QVERIFY(problemsTree()->isSortingEnabled());
    // Before any sort indicator is set, the rows keep the log's order.
    QCOMPARE(column(ProblemsModel::TextColumn), (QStringList{"a", "b", "c"}));
    // A click on a column's header sorts by it.
    problemsTree()->header()->setSortIndicator(ProblemsModel::LineColumn, Qt::AscendingOrder);
    // Lines sort by number; sorted as text, "10" would come before "9".
    QCOMPARE(column(ProblemsModel::LineColumn), (QStringList{"9", "10", "11"}));
    problemsTree()->header()->setSortIndicator(ProblemsModel::FileColumn, Qt::AscendingOrder);
    QCOMPARE(column(ProblemsModel::FileColumn), (QStringList{"defs.qc", "defs.qc", "sub/b.qc"}));
    // A click on a sorted row still opens its own message.
    emit problemsTree()->clicked(shown->index(2, 0));
    QCOMPARE(immediateRow(), 0);
}

void tst_Problems::markersInOpenAndLaterDocuments()
{
    // defs.qc is open before the log is read, so its marks are set at once.
    frmDocument *before = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(before);
    readLog("defs.qc\nERROR: defs.qc(2): first\nWARNING: defs.qc(5): unused\nsub/b.qc\nWARNING: sub/b.qc(4): odd\n"
            "ERROR: sub/b.qc(7): second\nWARNING: defs.qc(7): \nERROR: defs.qc(40): past the end\n");
    QCOMPARE(markedLines(before, CompileMarkers::errorMarker), QList<int>{1});
    QCOMPARE(markedLines(before, CompileMarkers::warningMarker), (QList<int>{4, 6}));
    // A message with nothing after its place is shown whole.
    QCOMPARE(before->rtfText()->annotation(6), QStringLiteral("WARNING: defs.qc(7): "));
    QCOMPARE(before->rtfText()->annotation(1), QStringLiteral("Error: first"));
    QCOMPARE(before->rtfText()->annotation(4), QStringLiteral("Warning: unused"));
    QCOMPARE(before->rtfText()->annotation(0), QString());
    // The symbol margin shows the two markers.
    const int mask = before->rtfText()->marginMarkerMask(CompileMarkers::symbolMargin);
    QVERIFY(mask & (1 << CompileMarkers::errorMarker));
    QVERIFY(mask & (1 << CompileMarkers::warningMarker));
    QVERIFY(before->rtfText()->marginWidth(CompileMarkers::symbolMargin) > 0);

    // The last error opened nothing new (it lies past the end of defs.qc);
    // sub/b.qc is opened now, after the compile.
    QVERIFY(!documentOf(QStringLiteral("sub/b.qc")));
    frmDocument *after = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("sub/b.qc")), 0);
    QVERIFY(after);
    QTRY_COMPARE(markedLines(after, CompileMarkers::errorMarker), QList<int>{6});
    QCOMPARE(markedLines(after, CompileMarkers::warningMarker), QList<int>{3});
    QCOMPARE(after->rtfText()->annotation(6), QStringLiteral("Error: second"));
    QCOMPARE(after->rtfText()->annotation(3), QStringLiteral("Warning: odd"));

    // Closed and opened again, it is marked again.
    after->parentWidget()->close();
    QTRY_VERIFY(!documentOf(QStringLiteral("sub/b.qc")));
    frmDocument *again = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("sub/b.qc")), 0);
    QVERIFY(again);
    QTRY_COMPARE(markedLines(again, CompileMarkers::errorMarker), QList<int>{6});
}

void tst_Problems::markersMoveWithEdits()
{
    frmDocument *document = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(document);
    readLog("WARNING: defs.qc(3): w\nWARNING: defs.qc(8): v\n");
    QsciScintilla *editor = document->rtfText();
    // Two lines inserted at the top move the marks from 2 and 7 to 4 and 9, and each annotation
    // goes with its mark.
    editor->insertAt(QStringLiteral("// one\r\n// two\r\n"), 0, 0);
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), (QList<int>{4, 9}));
    QCOMPARE(editor->annotation(4), QStringLiteral("Warning: w"));
    QCOMPARE(editor->annotation(2), QString());
    // An edit below a mark leaves it; one between the marks moves the second.
    editor->insertAt(QStringLiteral("// three\r\n"), 6, 0);
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), (QList<int>{4, 10}));
    QCOMPARE(editor->annotation(10), QStringLiteral("Warning: v"));
}

void tst_Problems::markersLeaveAtTheNextCompile()
{
    frmDocument *document = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(document);
    readLog("WARNING: defs.qc(3): w\nWARNING: defs.qc(6): v\n");
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker).size(), 2);
    // A compile that is started changes nothing yet ...
    build().Compile();
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker).size(), 2);
    // timer1 is stopped so it does not fire again during the test, which then supplies the
    // compile's log itself.
    m_subsystems->build.timer1()->stop();
    // ... its log replaces the marks by its own.
    readLog("defs.qc\nWARNING: defs.qc(9): x\n");
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), QList<int>{8});
    QCOMPARE(document->rtfText()->annotation(2), QString());
    QCOMPARE(document->rtfText()->annotation(8), QStringLiteral("Warning: x"));
    // A log without messages removes every mark and annotation.
    readLog("defs.qc\nCompile Complete\n");
    QVERIFY(markedLines(document, CompileMarkers::warningMarker).isEmpty());
    QVERIFY(markedLines(document, CompileMarkers::errorMarker).isEmpty());
    QCOMPARE(document->rtfText()->annotation(8), QString());
}

void tst_Problems::severalMessagesOnOneLine()
{
    frmDocument *document = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(document);
    readLog("WARNING: defs.qc(4): w\nERROR: defs.qc(4): e\n");
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), QList<int>{3});
    QCOMPARE(markedLines(document, CompileMarkers::errorMarker), QList<int>{3});
    QCOMPARE(document->rtfText()->annotation(3), QStringLiteral("Warning: w\nError: e"));
}

void tst_Problems::markersReachAFileByAnotherPath()
{
    const QString link = QDir(m_src).filePath(QStringLiteral("link.qc"));
    // link.qc is a link to defs.qc, and the document keeps the link's path as its name.
    QVERIFY(QFile::link(QDir(m_src).filePath(QStringLiteral("defs.qc")), link));
    frmDocument *document = m_subsystems->documents.OpenDocument(link, 0);
    QVERIFY(document);
    QCOMPARE(document->name(), link);
    readLog("WARNING: defs.qc(3): w\nWARNING: sub/../defs.qc(5): v\nWARNING: sub/b.qc(4): elsewhere\n");
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), (QList<int>{2, 4}));
}

// Messages count the file's lines; a file shown cut for a very long line
// is marked on the shown line that holds each, opened before or after.
void tst_Problems::markersInADocumentShownCut()
{
    const QString path = QDir(m_src).filePath(QStringLiteral("long.qc"));
    m_env->writeFile(QStringLiteral("quake/mymod/src/long.qc"),
                     "float a;\n// " + QByteArray(20 * LongLines::pieceLength, 'x') + "\nfloat b;\nfloat c;\n");
    frmDocument *before = m_subsystems->documents.OpenDocument(path, 0);
    QVERIFY(before);
    QVERIFY(before->showsLongLinesCut());
    const int extra = 20; // the long line is shown in 21 pieces
    readLog("WARNING: long.qc(1): first\nERROR: long.qc(4): last\nWARNING: long.qc(6): past the file's lines\n");
    QCOMPARE(markedLines(before, CompileMarkers::warningMarker), QList<int>{0});
    QCOMPARE(markedLines(before, CompileMarkers::errorMarker), QList<int>{3 + extra});
    QCOMPARE(before->rtfText()->annotation(3 + extra), QStringLiteral("Error: last"));

    before->parentWidget()->close();
    QTRY_VERIFY(!documentOf(QStringLiteral("long.qc")));
    // Opened again after the compile, the document gets the same shifted mark.
    frmDocument *after = m_subsystems->documents.OpenDocument(path, 0);
    QVERIFY(after);
    QTRY_COMPARE(markedLines(after, CompileMarkers::errorMarker), QList<int>{3 + extra});
}

void tst_Problems::clearOnImmediateEmptiesOnlyTheView()
{
    frmDocument *document = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(document);
    readLog("defs.qc\nWARNING: defs.qc(3): w\nWARNING: defs.qc(6): v\n");
    // The project is flagged changed first, so the test can see that Clear leaves the flag as it
    // is.
    m_subsystems->projects.setProjectChanged(true);
    // A press on the Immediate list makes it the list that Clear acts on.
    QTest::mousePress(build().immediate()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    m_main->bottomPane().clearAction()->trigger();
    // Clear empties only the view. The messages keep all three log rows, the tree keeps its two
    // problems and the document keeps its marks.
    QCOMPARE(build().immediate()->model()->rowCount(), 0);
    QCOMPARE(build().messages().rowCount(), 3);
    QCOMPARE(problemsTree()->model()->rowCount(), 2);
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), (QList<int>{2, 5}));
    QVERIFY(m_subsystems->projects.state().ProjectChanged);
    // Stepping goes on over the kept messages.
    problems().nextMessage();
    QCOMPARE(problemsTree()->currentIndex().data(ProblemsModel::MessageRowRole).toInt(), 1);
    QTRY_COMPARE(caretLine(document), 2);
    problems().nextMessage();
    QCOMPARE(problemsTree()->currentIndex().data(ProblemsModel::MessageRowRole).toInt(), 2);
    // The next log shows whole.
    readLog("a\nb\n");
    QCOMPARE(build().immediate()->model()->rowCount(), 2);
}

void tst_Problems::clearOnProblemsHidesItsRows()
{
    frmDocument *document = m_subsystems->documents.OpenDocument(QDir(m_src).filePath(QStringLiteral("defs.qc")), 0);
    QVERIFY(document);
    readLog("WARNING: defs.qc(3): w\nWARNING: defs.qc(6): v\n");
    // A right press on the tree makes the Problems tab the pane's popup list, so Clear acts on it.
    QTest::mousePress(problemsTree()->viewport(), Qt::RightButton, {}, QPoint(2, 2));
    QCOMPARE(m_main->bottomPane().PopupListIndex, problems().tabIndex());
    m_main->bottomPane().clearAction()->trigger();
    // The tree's rows and the Warnings count go, while the Immediate lines and the document's
    // marks stay.
    QCOMPARE(problemsTree()->model()->rowCount(), 0);
    QCOMPARE(problems().view()->warningsButton()->text(), QStringLiteral("Warnings (0)"));
    QCOMPARE(build().immediate()->model()->rowCount(), 2);
    QCOMPARE(markedLines(document, CompileMarkers::warningMarker), (QList<int>{2, 5}));
    // The next log's problems show again, with their count.
    readLog("WARNING: defs.qc(1): x\n");
    QCOMPARE(problemsTree()->model()->rowCount(), 1);
    QCOMPARE(problems().view()->warningsButton()->text(), QStringLiteral("Warnings (1)"));
}

void tst_Problems::compileShowsElapsedSeconds()
{
    // Zero seconds shows no count; 75 shows " 75 s" after the ellipsis.
    QCOMPARE(BuildManager::progressText(0), QStringLiteral("Compiling\u2026"));
    QCOMPARE(BuildManager::progressText(75), QStringLiteral("Compiling\u2026 75 s"));
    build().Compile();
    // Right after starting, the status line shows no seconds yet.
    QCOMPARE(m_main->statusLine()->currentMessage(), QStringLiteral("Compiling\u2026"));
    static const QRegularExpression counting(QStringLiteral("^Compiling\u2026 [1-9][0-9]* s$"));
    // Waits up to ten seconds for a count of one second or more, whose leading digit is never 0.
    QTRY_VERIFY_WITH_TIMEOUT(counting.match(m_main->statusLine()->currentMessage()).hasMatch(), 10000);
    QVERIFY(m_subsystems->build.timer1()->isActive());
    // The timer is stopped before the finishing log is read. After that, the status line no longer
    // reports compiling.
    m_subsystems->build.timer1()->stop();
    readLog("Compile Complete\n");
    QVERIFY(!m_main->statusLine()->currentMessage().startsWith(QStringLiteral("Compiling")));
}

// The tests show windows and click widgets, so a full application is built.
QTEST_MAIN(tst_Problems)
#include "tst_problems.moc"
