// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageScanner.h"

#include <QTest>

// QtTest runs each slot that has a _data twin once for every row the twin adds. Here jump_data
// feeds jump, and getnextpart_data feeds getnextpart.
class tst_MessageScanner : public QObject
{
    Q_OBJECT
private slots:
    void jump_data();
    void jump();
    void getnextpart_data();
    void getnextpart();
};

// Every worked example and edge case of the message grammar, in the Windows
// form as written and translated to POSIX paths.
void tst_MessageScanner::jump_data()
{
    // The columns, in order, are: the path style, the log line, the name of the expected kind as
    // keyed in jump's table, whether jumpFor opens something, the full path it should give, and
    // its line text.
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("line");

    // Both folders must match the ones jump passes to jumpFor, because the expected paths are
    // built from them here.
    const QString w = QStringLiteral("c:\\quake\\mymod\\src");
    const QString p = QStringLiteral("/quake/mymod/src");
    // Each row is one expectation, written once with "/" separators and reused for both styles.
    // Rows that open nothing leave file and line empty.
    struct Row
    {
        const char *name;
        const char *item;
        const char *kind;
        bool opens;
        const char *file; // relative to the project folder, "/" separated; "=" for the item itself
        const char *line;
    };
    const Row rows[] = {
        {"error", "ERROR: a.qc(12): x", "error", true, "a.qc", "12"},
        {"error with spaces in the location", "ERROR: sub/a.qc (12) : x", "error", true, "sub/a.qc", "12"},
        {"lower-case kind word without colon", "error defs.qc(5): x", "error", true, "defs.qc", "5"},
        {"warning", "WARNING: sub/b.qc(30): x", "warning", true, "sub/b.qc", "30"},
        {"warning without colon", "WARNING a.qc(7): x", "warning", true, "a.qc", "7"},
        {"error, no colon after the location", "ERROR: a.qc(12)", "error", false, "", ""},
        {"error, location without (", "ERROR: a.qc:12: x", "error", false, "", ""},
        {"warning, no space after the location", "WARNING: a.qc(7):x", "warning", false, "", ""},
        {"colon among the first three characters", "ERROR: a:b(1): x", "error", true, "a:b", "1"},
        {"location with spaces", "ERROR: a.qc (12): x", "error", true, "a.qc", "12"},
        {"no colon after the closing", "ERROR: a.qc(12) x", "error", false, "", ""},
        {"only the last character dropped", "ERROR: a.qc(12) x: y", "error", true, "a.qc", "12)"},
        {"error line ending in .qc is a file", "ERROR: see a.qc", "file", true, "=", "0"},
        {"capital .QC is no file", "ERROR: a.QC(3): b.QC", "error", true, "a.QC", "3"},
        {"mixed-case kind word", "Warning: a.qc(2): x", "warning", true, "a.qc", "2"},
        {"no space at all", "ERROR:a.qc(1):x", "error", false, "", ""},
        {"nothing after the (", "ERROR: a.qc(: x", "error", false, "", ""},
        {"one character after the ( in error mode", "ERROR: a.qc(1: x", "error", true, "a.qc", ""},
        {"one character after the ( in warning mode", "WARNING: a.qc(1 x", "warning", false, "", ""},
        {"backslashes", "ERROR: sub\\a.qc(4): x", "error", true, "sub/a.qc", "4"},
        {"leading space is no error", " ERROR: a.qc(1): x", "other", false, "", ""},
        {"other line", "Compile Complete", "other", false, "", ""},
        {"empty line", "", "other", false, "", ""},
    };
    // Each row is added twice, first in the Windows style and then in the POSIX style.
    for (const bool windows : {true, false}) {
        const QString folder = windows ? w : p;
        const QChar sep = windows ? QLatin1Char('\\') : QLatin1Char('/');
        for (const Row &row : rows) {
            QString file = QString::fromLatin1(row.file);
            QString item = QString::fromLatin1(row.item);
            QString path;
            // The expected path is the item itself for "=". For rows that open, it is the folder,
            // a separator and the file with its separators made native. Otherwise it is empty. For
            // example, "sub/a.qc" gives "c:\quake\mymod\src\sub\a.qc" or
            // "/quake/mymod/src/sub/a.qc".
            if (file == QLatin1String("="))
                path = item;
            else if (row.opens)
                path = folder + sep + file.replace(QLatin1Char('/'), sep);
            // The style prefix keeps row names unique across the two passes.
            QTest::addRow("%s %s", windows ? "windows:" : "posix:", row.name)
                << windows << item << QString::fromLatin1(row.kind) << row.opens << path << QString::fromLatin1(row.line);
        }
    }
    // A file line as written: Windows keeps it, POSIX makes its separators native.
    QTest::newRow("windows: absolute file line") << true << "c:\\quake\\mymod\\src\\world.qc" << "file" << true
                                                  << "c:\\quake\\mymod\\src\\world.qc" << "0";
    // A relative file line is not joined to the folder; only its backslashes become "/".
    QTest::newRow("posix: file line with backslashes") << false << "sub\\world.qc" << "file" << true << "sub/world.qc" << "0";
    // The location is joined to the folder as text, so "/etc/a.qc" gives
    // "/quake/mymod/src//etc/a.qc" with two slashes.
    QTest::newRow("posix: absolute location still under the project") << false << "ERROR: /etc/a.qc(1): x" << "error" << true
                                                                       << p + "//etc/a.qc" << "1";
}

void tst_MessageScanner::jump()
{
    QFETCH(bool, windows);
    QFETCH(QString, item);
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QFETCH(QString, path);
    QFETCH(QString, line);

    static const QHash<QString, MessageScanner::Kind> kinds{
        {"file", MessageScanner::Kind::File},
        {"warning", MessageScanner::Kind::Warning},
        {"error", MessageScanner::Kind::Error},
        {"other", MessageScanner::Kind::Other},
    };
    // kind() is static and takes no path style, so each row's kind is checked the same way in both
    // passes.
    QCOMPARE(MessageScanner::kind(item), kinds.value(kind));

    MessageScanner scanner(windows ? PathStyle::windows() : PathStyle::posix());
    // Must match the folders in jump_data.
    const QString folder = windows ? QStringLiteral("c:\\quake\\mymod\\src") : QStringLiteral("/quake/mymod/src");
    const MessageScanner::Jump jump = scanner.jumpFor(item, folder);
    QCOMPARE(jump.opens, opens);
    QCOMPARE(jump.path, path);
    // lineText stays text, not a number, which lets rows expect values such as "12)" or "".
    QCOMPARE(jump.lineText, line);
}

void tst_MessageScanner::getnextpart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("delimiters");
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QList<int>>("positions"); // MsgScanPos, MsgScanHit after each call
    // Trace: the first call finds the space at 6, returns "ERROR:" and moves on to 7. The second
    // call skips the colon at 8 and stops at the one at 13, returning "a:b(1)".
    QTest::newRow("error message") << "ERROR: a:b(1): x" << QStringList{" ", ":"} << QStringList{"ERROR:", "a:b(1)"}
                                   << QList<int>{7, 6, 14, 13};
    // A miss returns an empty part, sets the position back to 0 and sets the hit to -1.
    QTest::newRow("delimiter not found resets to 0") << "abc" << QStringList{" ", " "} << QStringList{"", ""}
                                                     << QList<int>{0, -1, 0, -1};
    // The first "x" matches the capital "X" at 1. The second call, from position 2, skips the "x"
    // at 3 and finds none.
    QTest::newRow("case ignored") << "aXbxc" << QStringList{"x", "x"} << QStringList{"a", ""}
                                  << QList<int>{2, 1, 0, -1};
    // Spaces lie at 1, 3, 5 and 7. The second call skips the one at 3 and stops at 5, returning "b
    // c". The third stops at 7, right after its start at 6.
    QTest::newRow("third part has no offset") << "a b c d e" << QStringList{" ", " ", " "} << QStringList{"a", "b c", "d"}
                                              << QList<int>{2, 1, 6, 5, 8, 7};
    // After "a" the position is 2 in a text of length 3, and the second call finds nothing.
    QTest::newRow("search start beyond the end") << "a b" << QStringList{" ", " "} << QStringList{"a", ""}
                                                 << QList<int>{2, 1, 0, -1};
}

void tst_MessageScanner::getnextpart()
{
    QFETCH(QString, text);
    QFETCH(QStringList, delimiters);
    QFETCH(QStringList, parts);
    QFETCH(QList<int>, positions);
    // start sets the position to 0 and the part number to 1 before any call.
    MessageScanner scanner;
    scanner.start(text);
    QCOMPARE(scanner.MsgScanPos, 0);
    QCOMPARE(scanner.MsgPartNumber, 1);
    // Each call, a miss included, adds one to the part number. positions holds the position and
    // the hit for call i at 2i and 2i+1.
    for (qsizetype i = 0; i < delimiters.size(); ++i) {
        QCOMPARE(scanner.getnextpart(delimiters.at(i)), parts.at(i));
        QCOMPARE(scanner.MsgScanPos, positions.at(2 * i));
        QCOMPARE(scanner.MsgScanHit, positions.at(2 * i + 1));
        QCOMPARE(scanner.MsgPartNumber, int(i) + 2);
    }
}

// Nothing here needs widgets, so a GUI-less application runs the tests.
QTEST_GUILESS_MAIN(tst_MessageScanner)
#include "tst_messagescanner.moc"
