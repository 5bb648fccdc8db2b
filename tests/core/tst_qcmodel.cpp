// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcModel.h"
#include "core/SymbolIndex.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString fixture = QStringLiteral(TALVIK_SOURCE_DIR "/tests/core/data/modern");

QString path(const QString &name)
{
    return fixture + QLatin1Char('/') + name;
}

QByteArray read(const QString &file)
{
    QFile source(file);
    return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
}

// The modern fixture project as the editor's index holds it.
struct Project
{
    QcModel model;
    SymbolIndex index;

    Project()
    {
        const QByteArray projectText = read(path(QStringLiteral("progs.src")));
        model.setProject(path(QStringLiteral("progs.src")),
                         {path(QStringLiteral("defs.qc")), path(QStringLiteral("items.qc")),
                          path(QStringLiteral("player.qc"))},
                         QcModel::projectDefines(projectText));
        publish(model.update());
    }

    void publish(const QStringList &files)
    {
        for (const QString &file : files) {
            const QcModel::Source *source = model.source(file);
            index.setFile(file, source->symbols, source->uses, source->inactiveLines);
        }
        index.setProjectSymbols(model.projectFile(), model.projectSymbols());
        index.setFileOrder(model.sources());
    }
};

// Line and column of the n-th occurrence of needle in a file, plus offset.
std::pair<int, int> find(const QString &file, const QByteArray &needle, int offset = 0)
{
    const QList<QByteArray> lines = read(file).split('\n');
    for (int line = 0; line < lines.size(); ++line) {
        const qsizetype at = lines.at(line).indexOf(needle);
        if (at >= 0)
            return {line, int(at) + offset};
    }
    return {-1, -1};
}

QString described(const QuakeCSymbol &symbol)
{
    return QStringLiteral("%1 %2 %3:%4")
        .arg(QString::fromLatin1(symbol.kindName()), QString::fromLatin1(symbol.name),
             QFileInfo(symbol.file).fileName())
        .arg(symbol.line + 1);
}

} // namespace

class tst_QcModel : public QObject
{
    Q_OBJECT
private slots:
    void useBindsToDeclaration_data();
    void useBindsToDeclaration();
    void inactiveRegionsAndProjectDefines();
    void declarationsOfTheCurrentDialect();
    void membersAfterDot();
    void editRebindsDependantsOnly();
    void macroChangeReadsLaterSourcesAgain();
    void unreadableSourceIsReported();
};

void tst_QcModel::useBindsToDeclaration_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");

    QTest::newRow("field after dot") << "items.qc" << QByteArray("self.health") << 5 << "field health defs.qc:3";
    QTest::newRow("local shadows the field's name") << "items.qc" << QByteArray("health = self") << 0
                                                     << "local health items.qc:20";
    QTest::newRow("struct member") << "items.qc" << QByteArray("pose.frame =") << 5 << "member frame defs.qc:14";
    QTest::newRow("typedef") << "items.qc" << QByteArray("pose_t pose") << 0 << "typedef pose_t defs.qc:15";
    QTest::newRow("macro with arguments") << "items.qc" << QByteArray("SQUARE(") << 0 << "macro SQUARE defs.qc:20";
    QTest::newRow("statement macro") << "items.qc" << QByteArray("SKIP_IN_COOP") << 0
                                     << "macro SKIP_IN_COOP defs.qc:21";
    QTest::newRow("vector part") << "items.qc" << QByteArray("v_forward_x") << 0 << "global v_forward defs.qc:5";
    QTest::newRow("body before prototype") << "items.qc" << QByteArray("twice(pose") << 0
                                           << "function twice items.qc:3";
    QTest::newRow("member of a typedef'd named struct") << "player.qc" << QByteArray("a.first") << 2
                                                         << "member first defs.qc:17";
    QTest::newRow("enum member") << "player.qc" << QByteArray("STATE_RUN") << 0 << "enum-member STATE_RUN defs.qc:7";
    QTest::newRow("enumflags member") << "player.qc" << QByteArray("FL_TWO") << 0 << "enum-member FL_TWO defs.qc:8";
    QTest::newRow("field vector part") << "player.qc" << QByteArray("origin_z") << 0 << "field origin defs.qc:4";
    QTest::newRow("frame") << "player.qc" << QByteArray("$stand1") << 1 << "frame stand1 player.qc:1";
    QTest::newRow("frame function's next") << "player.qc" << QByteArray("player_stand]") << 0
                                           << "function player_stand player.qc:3";
}

void tst_QcModel::useBindsToDeclaration()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, needle);
    QFETCH(int, offset);
    QFETCH(QString, expected);
    Project project;
    const auto [line, column] = find(path(file), needle, offset);
    QVERIFY(line >= 0);
    const std::optional<QuakeCUse> use = project.index.useAt(path(file), line, column);
    QVERIFY2(use, qPrintable(QStringLiteral("nothing bound at %1:%2").arg(line + 1).arg(column + 1)));
    const std::optional<QuakeCSymbol> symbol = project.index.definitionOfUse(path(file), *use);
    QVERIFY(symbol);
    QCOMPARE(described(*symbol), expected);
}

void tst_QcModel::inactiveRegionsAndProjectDefines()
{
    Project project;
    const QString items = path(QStringLiteral("items.qc"));
    // "#else" after a project-file define, and "#if" on its value.
    const int elseBranch = find(items, "float bounce = 0").first;
    const int tooHigh = find(items, "float huge_health").first;
    QCOMPARE(project.index.inactiveLines(items),
             (QList<QPair<int, int>>{{elseBranch, elseBranch}, {tooHigh, tooHigh}}));
    const QList<QuakeCSymbol> bounce = project.index.declarations("bounce");
    QCOMPARE(bounce.size(), 1);
    QCOMPARE(bounce.first().line, find(items, "float bounce = 1").first);
    QVERIFY(project.index.declarations("huge_health").isEmpty());
    const std::optional<QuakeCSymbol> define = project.index.definitionAt("MAX_HEALTH", items, 0);
    QVERIFY(define);
    QCOMPARE(described(*define), QStringLiteral("macro MAX_HEALTH progs.src:3"));
    QCOMPARE(define->column, 8);
    QVERIFY(project.model.diagnostics().isEmpty());
}

void tst_QcModel::declarationsOfTheCurrentDialect()
{
    Project project;
    QStringList found;
    for (const QuakeCSymbol &symbol : project.index.fileSymbols(path(QStringLiteral("defs.qc"))))
        found << described(symbol);
    for (const char *expected : {"enum-member STATE_IDLE defs.qc:7", "enum Weapon defs.qc:9",
                                 "enum-member Shotgun defs.qc:9", "typedef pose_t defs.qc:15",
                                 "member mdl defs.qc:13", "struct anim_s defs.qc:17", "typedef anim_t defs.qc:18",
                                 "macro SQUARE defs.qc:20", "builtin remove defs.qc:24", "builtin rint defs.qc:25",
                                 "prototype twice defs.qc:27"})
        QVERIFY2(found.contains(QLatin1String(expected)), expected);
    // A struct's members follow it in the Outline.
    QCOMPARE(found.indexOf(QStringLiteral("member mdl defs.qc:13")), found.indexOf(QStringLiteral("typedef pose_t defs.qc:15")) + 1);
}

void tst_QcModel::membersAfterDot()
{
    Project project;
    const QString items = path(QStringLiteral("items.qc"));
    const int line = find(items, "pose.frame =").first;
    QCOMPARE(project.index.typeOfChain({"pose"}, items, line), QByteArray("pose_t"));
    QStringList names;
    for (const QuakeCSymbol &member : project.index.members(project.index.typeOfChain({"pose"}, items, line)))
        names << QString::fromLatin1(member.name);
    QCOMPARE(names, (QStringList{"mdl", "frame"}));
    const QString player = path(QStringLiteral("player.qc"));
    QCOMPARE(project.index.typeOfChain({"a"}, player, find(player, "a.first").first), QByteArray("anim_s"));
    // An entity's chain ends at a field's type.
    QCOMPARE(project.index.typeOfChain({"self", "origin"}, items, line), QByteArray("vector"));
}

void tst_QcModel::editRebindsDependantsOnly()
{
    Project project;
    const QString defs = path(QStringLiteral("defs.qc"));
    const QString items = path(QStringLiteral("items.qc"));
    // A comment changes nothing another source depends on.
    project.model.setText(defs, "// Changed.\n" + read(defs).mid(read(defs).indexOf('\n') + 1));
    QCOMPARE(project.model.update(), QStringList{defs});
    // A global taken away: the sources that used it are bound again.
    QByteArray without = read(defs);
    without.replace("vector v_forward;", "float unrelated;");
    project.model.setText(defs, without);
    QCOMPARE(project.model.update(), (QStringList{defs, items}));
    project.publish({defs, items});
    const auto [line, column] = find(items, "v_forward_x");
    QVERIFY(!project.index.useAt(items, line, column));
}

void tst_QcModel::macroChangeReadsLaterSourcesAgain()
{
    Project project;
    const QString defs = path(QStringLiteral("defs.qc"));
    QByteArray changed = read(defs);
    changed.replace("#define SQUARE(x) ((x) * (x))", "#define SQUARE(x) ((x) + (x))");
    project.model.setText(defs, changed);
    const QStringList again = project.model.update();
    QVERIFY(again.contains(path(QStringLiteral("items.qc"))));
    QVERIFY(again.contains(path(QStringLiteral("player.qc"))));
}

void tst_QcModel::unreadableSourceIsReported()
{
    QcModel model;
    model.setFileReader([](const QString &) { return std::nullopt; });
    model.setProject(QStringLiteral("/p/progs.src"), {QStringLiteral("/p/missing.qc")}, {});
    model.update();
    const QList<QcModel::Diagnostic> found = model.diagnostics();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().file, QStringLiteral("/p/missing.qc"));
    QVERIFY(found.first().error);
}

QTEST_GUILESS_MAIN(tst_QcModel)
#include "tst_qcmodel.moc"
