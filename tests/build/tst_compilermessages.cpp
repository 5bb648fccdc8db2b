// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler's log as messages: what each line is and where it leads.
#include "core/CompilerMessagesModel.h"

#include <QSignalSpy>
#include <QTest>

class tst_CompilerMessages : public QObject
{
    Q_OBJECT
private slots:
    void message_data();
    void message();
    void windowsStyle();
    void lastError_data();
    void lastError();
    void logSplitting_data();
    void logSplitting();
};

using Kind = CompilerMessage::Kind;
Q_DECLARE_METATYPE(CompilerMessage::Kind)

void tst_CompilerMessages::message_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::newRow("error") << "ERROR: sub/b.qc(4): Unknown value \"zz\"." << Kind::Error << true << "sub/b.qc" << 4;
    QTest::newRow("lower-case error") << "error defs.qc(12): e" << Kind::Error << true << "defs.qc" << 12;
    QTest::newRow("error without place") << "ERROR: defs.qc(1)" << Kind::Error << false << "" << 0;
    QTest::newRow("error without line") << "ERROR: something went wrong" << Kind::Error << false << "" << 0;
    QTest::newRow("warning") << "WARNING: sub/b.qc(2): w" << Kind::Warning << true << "sub/b.qc" << 2;
    QTest::newRow("lower-case warning") << "warning defs.qc(3): w" << Kind::Warning << true << "defs.qc" << 3;
    QTest::newRow("warning without place") << "WARNING: defs.qc(3)" << Kind::Warning << false << "" << 0;
    QTest::newRow("file line") << "sub/b.qc" << Kind::File << true << "sub/b.qc" << 0;
    QTest::newRow("file line with backslashes") << "sub\\b.qc" << Kind::File << true << "sub/b.qc" << 0;
    QTest::newRow("error naming a .qc at its end is a file line") << "ERROR x.qc" << Kind::File << true << "ERROR x.qc" << 0;
    QTest::newRow("upper-case extension is no file") << "DEFS.QC" << Kind::Other << false << "" << 0;
    QTest::newRow("statistics") << "Compile Complete" << Kind::Other << false << "" << 0;
    QTest::newRow("space before ERROR") << " ERROR: defs.qc(1): x" << Kind::Other << false << "" << 0;
    QTest::newRow("empty") << "" << Kind::Other << false << "" << 0;
}

void tst_CompilerMessages::message()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(bool, opens);
    QFETCH(QString, file);
    QFETCH(int, line);
    CompilerMessagesModel model(PathStyle::posix());
    model.append(text);
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex index = model.index(0, 0);
    QCOMPARE(index.data().toString(), text);
    QCOMPARE(index.data(CompilerMessagesModel::KindRole).toInt(), int(kind));
    QCOMPARE(index.data(CompilerMessagesModel::PathRole).toString(), file);
    QCOMPARE(index.data(CompilerMessagesModel::LineRole).toInt(), line);
    QCOMPARE(model.message(0).opens, opens);
}

void tst_CompilerMessages::windowsStyle()
{
    CompilerMessagesModel model(PathStyle::windows());
    model.append(QStringLiteral("ERROR: c:/mod/sub/b.qc(7): x"));
    model.append(QStringLiteral("sub/b.qc"));
    // The drive letter's ":" stays inside the location.
    QCOMPARE(model.message(0).file, QStringLiteral("c:\\mod\\sub\\b.qc"));
    QCOMPARE(model.message(0).line(), 7);
    QCOMPARE(model.message(1).file, QStringLiteral("sub\\b.qc"));
}

void tst_CompilerMessages::lastError_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("row");
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("warnings only") << "WARNING: a.qc(1): x\nwarning\n" << -1;
    QTest::newRow("last of several") << "ERROR: a.qc(1): x\nb.qc\nERROR: b.qc(2): y\nCompile failed\n" << 2;
    QTest::newRow("mixed case") << "a\nErRoR\n" << 1;
    QTest::newRow("error ending in .qc still fails") << "ERROR: a.qc(1): cannot open b.qc\nok\n" << 0;
}

void tst_CompilerMessages::lastError()
{
    QFETCH(QString, log);
    QFETCH(int, row);
    CompilerMessagesModel model(PathStyle::posix());
    model.setLog(log);
    QCOMPARE(model.lastErrorRow(), row);
}

void tst_CompilerMessages::logSplitting_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("no final LF") << "a\nb" << QStringList{"a", "b"};
    QTest::newRow("blank lines kept") << "a\n\n\nb\n" << QStringList{"a", "", "", "b"};
    QTest::newRow("lone CR removed") << "a\rb\n" << QStringList{"ab"};
}

void tst_CompilerMessages::logSplitting()
{
    QFETCH(QString, log);
    QFETCH(QStringList, lines);
    CompilerMessagesModel model(PathStyle::posix());
    model.append(QStringLiteral("from before"));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setLog(log);
    QCOMPARE(reset.size(), 1);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, 0).data().toString();
    QCOMPARE(shown, lines);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(tst_CompilerMessages)
#include "tst_compilermessages.moc"
