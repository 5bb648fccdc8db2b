// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpBrowser.h"
#include "app/frmHelp.h"
#include "app/frmMain.h"
#include "core/HelpGuide.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QToolButton>
#include <QTest>

namespace {
QString shippedGuide()
{
    QFile file(QStringLiteral(TALVIK_SOURCE_DIR "/doc/guide.html"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList titles(const QList<HelpSection> &sections)
{
    QStringList out;
    for (const HelpSection &s : sections)
        out << s.title;
    return out;
}

QStringList listed(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
} // namespace

class tst_Help : public QObject
{
    Q_OBJECT

private slots:
    void guideCoversTheTopics();
    void search_data();
    void search();
    void shortcutTableIsEscaped();
    void contentsShowsTheMenusShortcuts();
    void writtenTableIsTheMenus();
    void searchOpensASectionAndHistoryWorks();
    void missingGuideSaysWhere();
};

void tst_Help::guideCoversTheTopics()
{
    const HelpGuide guide(shippedGuide());
    QStringList anchors;
    for (const HelpSection &s : guide.sections())
        anchors << s.anchor;
    for (const char *topic : {"installing", "first-project", "editing", "compiling", "running", "find-in-files",
                              "settings", "shortcuts", "troubleshooting", "licence"})
        QVERIFY2(anchors.contains(QLatin1String(topic)), topic);
    QVERIFY(shippedGuide().contains(HelpGuide::shortcutsMarker()));
    // Every link inside the guide leads to a section that exists.
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    for (auto it = link.globalMatch(shippedGuide()); it.hasNext();) {
        const QString target = it.next().captured(1);
        QVERIFY2(anchors.contains(target), qPrintable(target));
    }
}

void tst_Help::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("first");     // these lead, in this order
    QTest::addColumn<QStringList>("alsoListed"); // and these follow somewhere
    QTest::addColumn<int>("count");              // -1: not checked
    QTest::newRow("title first") << "find in files" << QStringList{"Find in Files"} << QStringList{} << -1;
    QTest::newRow("any case, every word") << "NO ENGINE" << QStringList{} << QStringList{"Troubleshooting"} << -1;
    QTest::newRow("body text") << "fteqcc" << QStringList{}
                               << QStringList{"Installing", "Compiling and messages", "Troubleshooting"} << -1;
    QTest::newRow("settings file") << "Talvik.ini" << QStringList{"Settings"} << QStringList{} << 1;
    QTest::newRow("nothing matches") << "zzqqxx" << QStringList{} << QStringList{} << 0;
    QTest::newRow("words in two sections only") << "link wizard" << QStringList{"The first project"}
                                                << QStringList{} << 1;
}

void tst_Help::search()
{
    QFETCH(QString, query);
    QFETCH(QStringList, first);
    QFETCH(QStringList, alsoListed);
    QFETCH(int, count);
    const QStringList found = titles(HelpGuide(shippedGuide()).search(query));
    QCOMPARE(found.mid(0, first.size()), first);
    for (const QString &t : alsoListed)
        QVERIFY2(found.contains(t), qPrintable(found.join(", ")));
    if (count >= 0)
        QCOMPARE(found.size(), count);
}

void tst_Help::shortcutTableIsEscaped()
{
    const HelpGuide guide(QStringLiteral("<h2><a name=\"k\"></a>Keys</h2>\n") + HelpGuide::shortcutsMarker());
    const QString html = guide.htmlWithShortcuts({{QStringLiteral("Edit > Find & Replace"), QStringLiteral("Ctrl+<")}});
    QVERIFY(!html.contains(HelpGuide::shortcutsMarker()));
    QVERIFY(html.contains(QStringLiteral("<td>Edit &gt; Find &amp; Replace</td><td>Ctrl+&lt;</td>")));
    QCOMPARE(guide.search(QString()).size(), 1);
}

void tst_Help::contentsShowsTheMenusShortcuts()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->action(QStringLiteral("mnuHelpContents"))->trigger();
    auto *help = main->findChild<frmHelp *>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    auto *browser = help->findChild<HelpBrowser *>();
    const QString text = browser->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Talvik User Guide")));
    // The table comes from the menus themselves, so a changed shortcut shows.
    main->action(QStringLiteral("mnuBuildCompile"))->setShortcut(QKeySequence(Qt::Key_F9));
    const QList<HelpShortcut> shortcuts = frmHelp::shortcutsOf(main->menuBar());
    bool compileOnF9 = false;
    for (const HelpShortcut &s : shortcuts)
        compileOnF9 = compileOnF9 || (s.command == QLatin1String("Build > Compile") && s.keys == QLatin1String("F9"));
    QVERIFY(compileOnF9);
    QVERIFY(text.contains(QStringLiteral("Build > Compile")));
    QVERIFY(text.contains(QStringLiteral("File > Open...")));
    QVERIFY(!text.contains(HelpGuide::shortcutsMarker()));

    // A second use brings the same window back.
    main->action(QStringLiteral("mnuHelpSearchForHelpOn"))->trigger();
    QCOMPARE(main->findChildren<frmHelp *>().size(), 1);
}

// The guide read outside the program (from the package's doc folder, in a
// browser) holds the table too; it must be the menus' own, key for key.
void tst_Help::writtenTableIsTheMenus()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    const QString fromMenus = HelpGuide::shortcutsTable(frmHelp::shortcutsOf(main->menuBar())).trimmed();
    const QString written = HelpGuide(shippedGuide()).writtenShortcutsTable();
    if (written != fromMenus)
        qInfo().noquote() << "The table doc/guide.html should hold between its shortcut markers:\n" << fromMenus;
    QVERIFY2(written == fromMenus, "doc/guide.html's shortcut table is not the menus' (the right one is printed above)");
    for (const char *key : {"Ctrl+W", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+Shift+F", "Ctrl+H", "F6", "Shift+F6", "Ctrl+Z"})
        QVERIFY2(written.contains(QStringLiteral("<td>%1</td>").arg(QLatin1String(key))), key);
    // Shown in the program, the page holds the table once, without the markers' text.
    const QString shown = HelpGuide(shippedGuide()).htmlWithShortcuts(frmHelp::shortcutsOf(main->menuBar()));
    QCOMPARE(shown.count(QStringLiteral("<th>Command</th>")), 1);
    QVERIFY(!shown.contains(HelpGuide::shortcutsEndMarker()));
}

void tst_Help::searchOpensASectionAndHistoryWorks()
{
    TestEnvironment env;
    frmMain *main = env.loadMainWindow();
    main->action(QStringLiteral("mnuHelpSearchForHelpOn"))->trigger();
    auto *help = main->findChild<frmHelp *>();
    QVERIFY(help);
    auto *box = help->findChild<QLineEdit *>(QStringLiteral("helpSearch"));
    auto *results = help->findChild<QListWidget *>(QStringLiteral("helpResults"));
    auto *browser = help->findChild<HelpBrowser *>();
    auto *back = help->findChild<QToolButton *>(QStringLiteral("helpBack"));
    auto *forward = help->findChild<QToolButton *>(QStringLiteral("helpForward"));

    QTest::keyClicks(box, QStringLiteral("engine"));
    QCOMPARE(listed(results).first(), QStringLiteral("Running the engine"));
    QVERIFY(!back->isEnabled());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(browser->source().fragment(), QStringLiteral("running"));
    QVERIFY(back->isEnabled());

    box->setText(QStringLiteral("zzqqxx"));
    QCOMPARE(results->count(), 0);
    QTest::keyClick(box, Qt::Key_Return); // nothing to open: stays where it is
    QCOMPARE(browser->source().fragment(), QStringLiteral("running"));

    back->click();
    QCOMPARE(browser->source().fragment(), QString());
    QVERIFY(forward->isEnabled());
    forward->click();
    QCOMPARE(browser->source().fragment(), QStringLiteral("running"));
}

void tst_Help::missingGuideSaysWhere()
{
    QTemporaryDir dir;
    frmHelp help(frmHelp::guidePath(dir.path()), nullptr);
    help.showContents();
    const QString text = help.findChild<HelpBrowser *>()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("not found")), qPrintable(text));
    QVERIFY(text.contains(dir.path()));
}

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
