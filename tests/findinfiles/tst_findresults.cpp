// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FindInFilesJob.h"
#include "core/FindResultsModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Covers FindResultsModel's rows, roles and insert signals, and FindInFilesJob's background search
// feeding that model.
class tst_FindResults : public QObject
{
    Q_OBJECT
private slots:
    void rowsShowPathAndLine();
    void rowsShowTheLineText_data();
    void rowsShowTheLineText();
    void batchesAppendInOrder();
    void clearEmpties();
    void jobDeliversResultsInWalkOrder();
    void jobWithNothingToFind();
    void jobCancelled();
};

namespace {

FindResultBatch batch(const QStringList &paths, const std::vector<FindResultBatch::Hit> &hits)
{
    FindResultBatch result;
    result.paths = paths;
    result.hits = hits;
    return result;
}

// Creates any missing parent folders. If the file cannot be opened, nothing is written and the
// path is still returned.
QString writeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &content)
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Collects text(row) for every row, which is the "path::line" form without the line's content.
QStringList texts(const FindResultsModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.text(row);
    return result;
}

} // namespace

// QAbstractItemModelTester checks the model's signals and counts as rows change. The display text
// joins path and line with "::", while PathRole and LineRole keep each part whole, even for a name
// that contains "::".
void tst_FindResults::rowsShowPathAndLine()
{
    FindResultsModel model;
    QAbstractItemModelTester tester(&model);
    // A Linux file name may hold "::"; the data roles keep it whole.
    model.append(batch({"/q/odd::name.qc", "/q/world.qc"}, {{0, 7}, {1, 12}}));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0).data().toString(), QStringLiteral("/q/odd::name.qc::7"));
    QCOMPARE(model.index(0).data(FindResultsModel::PathRole).toString(), QStringLiteral("/q/odd::name.qc"));
    QCOMPARE(model.index(0).data(FindResultsModel::LineRole).toLongLong(), 7);
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("/q/world.qc::12"));
    QVERIFY(!model.index(0).flags().testFlag(Qt::ItemIsEditable));
}

void tst_FindResults::rowsShowTheLineText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first line") << QByteArray("void() main;\r\nx;") << qint64(1) << "void() main;";
    QTest::newRow("indent dropped, tabs as blanks") << QByteArray("a\n\t  if (x)\tb;\n") << qint64(2) << "if (x) b;";
    QTest::newRow("lone CR ends a line") << QByteArray("a\rb\rc") << qint64(3) << "c";
    QTest::newRow("long line cut") << (QByteArray(200, 'x') + "\n") << qint64(1)
                                   << QString(LineTextCache::maxShown, QLatin1Char('x')) + "...";
    QTest::newRow("high bytes") << QByteArray("\xe9t\xe9") << qint64(1) << QString::fromLatin1("\xe9t\xe9");
    QTest::newRow("line past the end") << QByteArray("a\n") << qint64(9) << "";
    QTest::newRow("empty line") << QByteArray("\n\n") << qint64(1) << "";
}

// text() stays "path::line", while the display role adds four spaces and the line's content, or
// nothing when that content is empty.
void tst_FindResults::rowsShowTheLineText()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, line);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("a.qc"), content);
    FindResultsModel model;
    model.append(batch({path}, {{0, line}}));
    const QString item = path + "::" + QString::number(line);
    QCOMPARE(model.text(0), item);
    QCOMPARE(model.index(0).data().toString(), shown.isEmpty() ? item : item + "    " + shown);
    // Opening still goes by the item's own data.
    QCOMPARE(model.index(0).data(FindResultsModel::PathRole).toString(), path);
    QCOMPARE(model.index(0).data(FindResultsModel::LineRole).toLongLong(), line);
}

// Duplicate hits are kept as separate rows. The empty batch emits no rowsInserted, so only two
// inserts occur. The second covers rows 3 to 4, because the first batch filled rows 0 to 2.
void tst_FindResults::batchesAppendInOrder()
{
    FindResultsModel model;
    QAbstractItemModelTester tester(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.append(batch({"a.qc"}, {{0, 1}, {0, 1}, {0, 3}}));
    model.append(FindResultBatch());
    model.append(batch({"b.qc", "c.qc"}, {{0, 2}, {1, 9}}));
    QCOMPARE(texts(model), QStringList({"a.qc::1", "a.qc::1", "a.qc::3", "b.qc::2", "c.qc::9"}));
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(inserted.at(1).at(1).toInt(), 3);
    QCOMPARE(inserted.at(1).at(2).toInt(), 4);
}

void tst_FindResults::clearEmpties()
{
    FindResultsModel model;
    QAbstractItemModelTester tester(&model);
    model.append(batch({"a.qc"}, {{0, 1}}));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    model.append(batch({"b.qc"}, {{0, 5}}));
    QCOMPARE(texts(model), QStringList({"b.qc::5"}));
}

void tst_FindResults::jobDeliversResultsInWalkOrder()
{
    QTemporaryDir dir;
    writeFile(dir, QStringLiteral("b.qc"), "void\r\nx\r\nVOID");
    writeFile(dir, QStringLiteral("a.qc"), "no hit");
    writeFile(dir, QStringLiteral("sub/c.qc"), "\n\nvoid void");
    writeFile(dir, QStringLiteral("sub/d.txt"), "void");

    FindInFilesJob job;
    FindResultsModel model;
    connect(&job, &FindInFilesJob::resultsFound, &model, &FindResultsModel::append);
    QSignalSpy progress(&job, &FindInFilesJob::progress);
    QSignalSpy finished(&job, &FindInFilesJob::finished);
    QVERIFY(job.start({dir.path(), QStringLiteral("void"), true, false}));
    QVERIFY(job.isRunning());
    // A second start while the job runs is refused.
    QVERIFY(!job.start({dir.path(), QStringLiteral("void"), true, false}));
    QVERIFY(finished.wait(10000));
    // finished carries false here, for a run that was not cancelled.
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(!job.isRunning());
    const QString b = dir.filePath(QStringLiteral("b.qc"));
    const QString c = dir.filePath(QStringLiteral("sub/c.qc"));
    QCOMPARE(texts(model), QStringList({b + "::1", b + "::3", c + "::3", c + "::3"}));
    QVERIFY(!progress.isEmpty());
    // Both progress values end at 3, the number of .qc files in the tree.
    QCOMPARE(progress.last().at(0).value<qsizetype>(), 3);
    QCOMPARE(progress.last().at(1).value<qsizetype>(), 3);

    // The same job runs again once done, here with case and without subfolders.
    model.clear();
    finished.clear();
    // Swapping the two flags searches only the top folder and matches by case, which leaves b.qc's
    // "VOID".
    QVERIFY(job.start({dir.path(), QStringLiteral("VOID"), false, true}));
    QVERIFY(finished.wait(10000));
    QCOMPARE(texts(model), QStringList({b + "::3"}));
}

// An empty search text still runs the job to an uncancelled finish, but emits no results.
void tst_FindResults::jobWithNothingToFind()
{
    QTemporaryDir dir;
    writeFile(dir, QStringLiteral("a.qc"), "text");
    FindInFilesJob job;
    QSignalSpy results(&job, &FindInFilesJob::resultsFound);
    QSignalSpy finished(&job, &FindInFilesJob::finished);
    QVERIFY(job.start({dir.path(), QString(), true, false}));
    QVERIFY(finished.wait(10000));
    QVERIFY(results.isEmpty());
    QCOMPARE(finished.first().first().toBool(), false);
}

// Writes 200 one-file folders, f000 to f199, so a cancel issued right after start usually lands
// mid-walk. finished must fire exactly once per run, and true means the cancel took effect.
void tst_FindResults::jobCancelled()
{
    QTemporaryDir dir;
    for (int i = 0; i < 200; ++i)
        writeFile(dir, QStringLiteral("f%1/a.qc").arg(i, 3, 10, QLatin1Char('0')), "hit");
    FindInFilesJob job;
    QSignalSpy finished(&job, &FindInFilesJob::finished);
    // A job that still wins the race against the cancel is run again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        finished.clear();
        QVERIFY(job.start({dir.path(), QStringLiteral("hit"), true, false}));
        job.cancel();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!job.isRunning());
        if (finished.first().first().toBool())
            return;
    }
    QFAIL("every job ended before the cancel");
}

QTEST_GUILESS_MAIN(tst_FindResults)
#include "tst_findresults.moc"
