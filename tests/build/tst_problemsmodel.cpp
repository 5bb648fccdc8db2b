// SPDX-License-Identifier: GPL-3.0-or-later
// The compile's problems apart from any widget: stepping through them, the
// Problems table, and what a view shows of the messages after Clear.
#include "core/CompilerMessagesModel.h"
#include "core/MessagesFilter.h"
#include "core/ProblemsModel.h"

#include <QTest>

class tst_ProblemsModel : public QObject
{
    Q_OBJECT
private slots:
    void stepRow_data();
    void stepRow();
    void table();
    void followsTheLog();
    void detail_data();
    void detail();
    void clearHidesTheRowsOfNow();
    void kindsAndSorting();
};

using Kind = CompilerMessage::Kind;

namespace {

// Messages: 0 file line, 1 error, 2 statistics, 3 warning, 4 error without
// a place, 5 warning, 6 "ERROR ... .qc" (a file line).
const char *const mixedLog = "defs.qc\n"
                             "ERROR: defs.qc(3): first\n"
                             "in function main (line 4),\n"
                             "WARNING: sub/b.qc(7): F306: unused\n"
                             "ERROR: out of memory\n"
                             "warning sub/b.qc(9): late\n"
                             "ERROR x.qc\n";

} // namespace

void tst_ProblemsModel::stepRow_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty log") << "" << -1 << true << -1;
    QTest::newRow("no problems") << "defs.qc\nCompile Complete\n" << -1 << true << -1;
    QTest::newRow("first from nowhere") << mixedLog << -1 << true << 1;
    QTest::newRow("last from nowhere") << mixedLog << -1 << false << 5;
    QTest::newRow("skips lines without a place") << mixedLog << 1 << true << 3;
    QTest::newRow("skips an error without a place") << mixedLog << 3 << true << 5;
    QTest::newRow("forward past the end goes round") << mixedLog << 5 << true << 1;
    QTest::newRow("back past the start goes round") << mixedLog << 1 << false << 5;
    QTest::newRow("from a statistics line") << mixedLog << 2 << false << 1;
    QTest::newRow("from past the end") << mixedLog << 99 << true << 1;
    QTest::newRow("only one problem comes back to itself") << "a\nWARNING: a.qc(1): w\nb\n" << 1 << true << 1;
}

void tst_ProblemsModel::stepRow()
{
    QFETCH(QString, log);
    QFETCH(int, from);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    CompilerMessagesModel messages(PathStyle::posix());
    messages.setLog(log);
    QCOMPARE(messages.stepRow(from, forward), expected);
}

void tst_ProblemsModel::table()
{
    CompilerMessagesModel messages(PathStyle::posix());
    messages.setLog(QString::fromLatin1(mixedLog));
    ProblemsModel problems(messages);
    QCOMPARE(problems.rowCount(), 3);
    QCOMPARE(problems.columnCount(), 5);
    const QList<QStringList> expected{{"Error", "defs.qc", "3", "", "first"},
                                      {"Warning", "sub/b.qc", "7", "F306", "unused"},
                                      {"Warning", "sub/b.qc", "9", "", "late"}};
    const QList<int> messageRows{1, 3, 5};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < ProblemsModel::ColumnCount; ++column)
            QCOMPARE(problems.index(row, column).data().toString(), expected[row][column]);
        QCOMPARE(problems.index(row, 2).data(ProblemsModel::MessageRowRole).toInt(), messageRows[row]);
        QCOMPARE(problems.index(row, 0).data(ProblemsModel::KindRole).toInt(),
                 int(row == 0 ? Kind::Error : Kind::Warning));
        QCOMPARE(problems.index(row, ProblemsModel::TextColumn).data(Qt::ToolTipRole).toString(), messages.message(messageRows[row]).text);
        QCOMPARE(problems.rowOfMessage(messageRows[row]), row);
    }
    // The line sorts as a number, not as text.
    QCOMPARE(problems.index(0, ProblemsModel::LineColumn).data().typeId(), QMetaType::Int);
    QCOMPARE(problems.rowOfMessage(2), -1);
    QCOMPARE(problems.headerData(ProblemsModel::FileColumn, Qt::Horizontal).toString(), QStringLiteral("File"));
}

void tst_ProblemsModel::followsTheLog()
{
    CompilerMessagesModel messages(PathStyle::posix());
    ProblemsModel problems(messages);
    messages.append(QStringLiteral("defs.qc"));
    messages.append(QStringLiteral("ERROR: defs.qc(1): a"));
    messages.append(QStringLiteral("Compile failed"));
    messages.append(QStringLiteral("WARNING: defs.qc(2): b"));
    QCOMPARE(problems.rowCount(), 2);
    QCOMPARE(problems.messageRow(1), 3);
    messages.setLog(QStringLiteral("WARNING: x.qc(5): c\n"));
    QCOMPARE(problems.rowCount(), 1);
    QCOMPARE(problems.index(0, ProblemsModel::FileColumn).data().toString(), QStringLiteral("x.qc"));
    messages.clear();
    QCOMPARE(problems.rowCount(), 0);
}

void tst_ProblemsModel::detail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lineText");
    QTest::addColumn<QString>("detail");
    QTest::newRow("error") << "ERROR: a.qc(12): type mismatch" << "12" << "type mismatch";
    QTest::newRow("blanks around the colon") << "ERROR: a.qc (12) : x" << "12" << "x";
    QTest::newRow("warning") << "WARNING: a.qc(7): unused z" << "7" << "unused z";
    QTest::newRow("the same number earlier") << "ERROR: a(1).qc(1): x" << "1" << "x";
    QTest::newRow("the number again in the message") << "ERROR: a.qc(5): (5) twice" << "5" << "(5) twice";
    QTest::newRow("no colon after the place") << "WARNING: a.qc(5) x" << "5" << "WARNING: a.qc(5) x";
    QTest::newRow("nothing after the place") << "ERROR: a.qc(12):" << "12" << "ERROR: a.qc(12):";
    QTest::newRow("no line") << "ERROR: a.qc(12): x" << "" << "ERROR: a.qc(12): x";
}

void tst_ProblemsModel::detail()
{
    QFETCH(QString, text);
    QFETCH(QString, lineText);
    QFETCH(QString, detail);
    QCOMPARE(ProblemsModel::detailOf(text, lineText), detail);
}

void tst_ProblemsModel::clearHidesTheRowsOfNow()
{
    CompilerMessagesModel messages(PathStyle::posix());
    messages.setLog(QStringLiteral("a\nb\nc\n"));
    MessagesFilter shown(CompilerMessagesModel::KindRole);
    shown.setSourceModel(&messages);
    QCOMPARE(shown.rowCount(), 3);
    shown.clearView();
    QCOMPARE(shown.rowCount(), 0);
    QVERIFY(shown.isCleared());
    QCOMPARE(messages.rowCount(), 3);
    // A line that comes after the Clear shows.
    messages.append(QStringLiteral("d"));
    QCOMPARE(shown.rowCount(), 1);
    QCOMPARE(shown.index(0, 0).data().toString(), QStringLiteral("d"));
    QCOMPARE(shown.mapToSource(shown.index(0, 0)).row(), 3);
    // A new log shows whole.
    messages.setLog(QStringLiteral("x\ny\n"));
    QCOMPARE(shown.rowCount(), 2);
    QVERIFY(!shown.isCleared());
    // Another source shows whole and is followed as the first was.
    shown.clearView();
    CompilerMessagesModel other(PathStyle::posix());
    other.setLog(QStringLiteral("p\nq\n"));
    shown.setSourceModel(&other);
    QCOMPARE(shown.rowCount(), 2);
    other.append(QStringLiteral("r"));
    QCOMPARE(shown.rowCount(), 3);
    shown.clearView();
    QCOMPARE(shown.rowCount(), 0);
    other.setLog(QStringLiteral("s\n"));
    QCOMPARE(shown.rowCount(), 1);
}

void tst_ProblemsModel::kindsAndSorting()
{
    CompilerMessagesModel messages(PathStyle::posix());
    messages.setLog(QStringLiteral("WARNING: b.qc(30): w1\nERROR: a.qc(4): e1\nWARNING: a.qc(100): w2\nERROR: c.qc(9): e2\n"));
    ProblemsModel problems(messages);
    MessagesFilter shown(ProblemsModel::KindRole);
    shown.setSourceModel(&problems);
    auto column = [&shown](int column) {
        QStringList values;
        for (int row = 0; row < shown.rowCount(); ++row)
            values << shown.index(row, column).data().toString();
        return values;
    };
    QCOMPARE(column(ProblemsModel::TextColumn), (QStringList{"w1", "e1", "w2", "e2"}));
    shown.setKindShown(Kind::Warning, false);
    QCOMPARE(column(ProblemsModel::TextColumn), (QStringList{"e1", "e2"}));
    QVERIFY(!shown.isKindShown(Kind::Warning));
    shown.setKindShown(Kind::Warning, true);
    shown.setKindShown(Kind::Error, false);
    QCOMPARE(column(ProblemsModel::TextColumn), (QStringList{"w1", "w2"}));
    shown.setKindShown(Kind::Error, true);
    shown.sort(ProblemsModel::LineColumn, Qt::AscendingOrder);
    QCOMPARE(column(ProblemsModel::LineColumn), (QStringList{"4", "9", "30", "100"}));
    shown.sort(ProblemsModel::FileColumn, Qt::DescendingOrder);
    QCOMPARE(column(ProblemsModel::FileColumn).first(), QStringLiteral("c.qc"));
    shown.sort(-1);
    QCOMPARE(column(ProblemsModel::TextColumn), (QStringList{"w1", "e1", "w2", "e2"}));
}

QTEST_GUILESS_MAIN(tst_ProblemsModel)
#include "tst_problemsmodel.moc"
