// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgsSrc.h"
#include "core/QuakeCIndexer.h"
#include "core/SymbolIndex.h"
#include "core/SymbolReferences.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// These are only names for the index; nothing is read from disk at these paths.
const QString fileA = QStringLiteral("/p/a.qc");
const QString fileB = QStringLiteral("/p/b.qc");
const QString fileC = QStringLiteral("/p/c.qc");

// Indexes each text under its path and sets the compile order to the order of the list, so earlier
// pairs count as compiled first.
SymbolIndex indexOf(const QList<QPair<QString, QByteArray>> &files)
{
    SymbolIndex index;
    QStringList order;
    for (const auto &[file, text] : files) {
        index.setFile(file, indexQuakeC(text, file));
        order << file;
    }
    index.setFileOrder(order);
    return index;
}

// "file:line" of a symbol, "none" without one.
QString place(const std::optional<QuakeCSymbol> &symbol)
{
    // Only the file name is kept, so expected strings stay short. Lines are zero-based, as the
    // numbered sample texts show.
    return symbol ? QStringLiteral("%1:%2").arg(QFileInfo(symbol->file).fileName()).arg(symbol->line)
                  : QStringLiteral("none");
}

QStringList places(const QList<QuakeCSymbol> &symbols)
{
    QStringList out;
    for (const QuakeCSymbol &symbol : symbols)
        out << place(symbol);
    return out;
}

QByteArrayList names(const QList<QuakeCSymbol> &symbols)
{
    QByteArrayList out;
    for (const QuakeCSymbol &symbol : symbols)
        out << symbol.name;
    return out;
}

// Formats each use as "line:column", both zero-based.
QStringList positions(const QList<IdentifierUse> &uses)
{
    QStringList out;
    for (const IdentifierUse &use : uses)
        out << QStringLiteral("%1:%2").arg(use.line).arg(use.column);
    return out;
}

// A file that cannot be opened gives empty text, so it ends up indexed with no symbols.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A plain cross-check for the reference search: blank out comments and
// strings by hand, then count whole-word matches.
int wholeWordCount(QByteArray text, const QByteArray &name)
{
    // Four-state scanner over the bytes; every byte inside a comment or a string is turned into a
    // space in the local copy.
    enum { Code, Line, Block, String } state = Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const char next = i + 1 < text.size() ? text.at(i + 1) : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/')
                state = Line;
            else if (c == '/' && next == '*')
                state = Block, text[i++] = ' ';
            else if (c == '"')
                state = String;
            break;
        case Line:
            if (c == '\n' || c == '\r')
                state = Code;
            break;
        case Block:
            if (c == '*' && next == '/')
                state = Code, text[i++] = ' ';
            break;
        case String:
            // A backslash blanks itself and skips the escaped byte, so an escaped quote does not
            // end the string. A backslash just before a newline is not skipped, so that newline
            // still ends the string.
            if (c == '\\' && next != '\n')
                text[i++] = ' ';
            else if (c == '"' || c == '\n')
                state = Code;
            break;
        }
        // Blanks every byte outside code, along with both quote marks: the opening one because the
        // state has just become String, and the closing one because c is still '"'.
        if (state != Code || c == '"')
            text[i] = ' ';
    }
    // The lookbehind and lookahead require that no letter, digit or underscore touches the match,
    // so only whole words count. The name is escaped, and Latin-1 keeps one character per byte.
    const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])")
                                      .arg(QRegularExpression::escape(QString::fromLatin1(name))));
    return int(QString::fromLatin1(text).count(word));
}

} // namespace

class tst_SymbolIndex : public QObject
{
    Q_OBJECT
private slots:
    void definitionAt_data();
    void definitionAt();
    void declarationsInCompileOrder();
    void completions_data();
    void completions();
    void completionLimit();
    void search();
    void fileSymbolsAndLocals();
    void filesReplacedAndRemoved();
    void copiesStayApart();
    void filesOutsideTheOrderComeLast();
    void identifierUses_data();
    void identifierUses();

    void defaultCodeBaseDefinitions_data();
    void defaultCodeBaseDefinitions();
    void defaultCodeBaseReferences_data();
    void defaultCodeBaseReferences();
};

void tst_SymbolIndex::definitionAt_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    // The trailing numbers are the zero-based line numbers that the rows below use.
    const QByteArray shadow = "float health;\n"          // 0
                              "void(float health) f =\n" // 1
                              "{\n"                      // 2
                              "\thealth = 1;\n"          // 3
                              "};\n"                     // 4
                              "void() g =\n"             // 5
                              "{\n"                      // 6
                              "\tlocal entity health;\n" // 7
                              "\thealth = world;\n"      // 8
                              "};\n"                     // 9
                              "float x = health;\n";     // 10
    QTest::newRow("parameter shadows global") << shadow << QByteArray() << QByteArray("health") << fileA << 3
                                              << "a.qc:1";
    QTest::newRow("local shadows global") << shadow << QByteArray() << QByteArray("health") << fileA << 8 << "a.qc:7";
    QTest::newRow("global outside functions") << shadow << QByteArray() << QByteArray("health") << fileA << 10
                                              << "a.qc:0";
    // Looked up from b.qc, a's local is out of sight and the global in a.qc is found.
    QTest::newRow("local not seen from another file")
        << shadow << QByteArray("float y = health;") << QByteArray("health") << fileB << 0 << "a.qc:0";

    // a.qc compiles first, but its prototype loses to the body in b.qc.
    QTest::newRow("body beats prototype") << QByteArray("void() main;") << QByteArray("\n\nvoid() main = { };")
                                          << QByteArray("main") << fileA << 0 << "b.qc:2";
    // A "= #7" builtin number counts as a definition, so it wins over the prototype.
    QTest::newRow("builtin number beats prototype")
        << QByteArray("float() random;") << QByteArray("float() random = #7;") << QByteArray("random") << fileB << 0
        << "b.qc:0";
    // A declaration with a value counts as the definition, so it wins over a plain declaration.
    QTest::newRow("value beats declaration") << QByteArray("float x;") << QByteArray("\nfloat x = 3;")
                                             << QByteArray("x") << fileA << 0 << "b.qc:1";
    // Both files define f, and a.qc comes first in the compile order, so it wins even though the
    // lookup is from b.qc.
    QTest::newRow("first definition in compile order")
        << QByteArray("\nvoid() f = { };") << QByteArray("void() f = { };") << QByteArray("f") << fileB << 0
        << "a.qc:1";
    // Neither file defines f, so the first declaration in compile order is the answer.
    QTest::newRow("first declaration without definition")
        << QByteArray("\n\nvoid() f;") << QByteArray("void() f;") << QByteArray("f") << fileB << 0 << "a.qc:2";
    // A name used after a dot resolves to the field declared with a leading dot.
    QTest::newRow("field used after a dot") << QByteArray(".float speed;") << QByteArray("void() f = { self.speed = 1; };")
                                            << QByteArray("speed") << fileB << 0 << "a.qc:0";
    QTest::newRow("frame macro of the same file")
        << QByteArray("$frame stand1") << QByteArray("\n$frame walk1 stand1\nvoid() f = [$stand1, f] { };")
        << QByteArray("stand1") << fileB << 2 << "b.qc:1";
    // b.qc has no frame macros, so the one in a.qc is found.
    QTest::newRow("frame macro of another file") << QByteArray("$frame stand1") << QByteArray("float y;")
                                                 << QByteArray("stand1") << fileB << 0 << "a.qc:0";
    // An unknown name gives no symbol, which place prints as "none".
    QTest::newRow("unknown") << QByteArray("float x;") << QByteArray() << QByteArray("nothing") << fileA << 0
                             << "none";
}

void tst_SymbolIndex::definitionAt()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, name);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(QString, expected);
    const SymbolIndex index = indexOf({{fileA, a}, {fileB, b}});
    QCOMPARE(place(index.definitionAt(name, file, line)), expected);
}

void tst_SymbolIndex::declarationsInCompileOrder()
{
    // Only the lookup order changes between the two checks; the prototype and the body stay where
    // they are.
    SymbolIndex index = indexOf({{fileA, "void() main;"}, {fileB, "\nvoid() main = { };"}, {fileC, "float other;"}});
    QCOMPARE(places(index.declarations("main")), QStringList({"a.qc:0", "b.qc:1"}));
    index.setFileOrder({fileB, fileA, fileC});
    QCOMPARE(places(index.declarations("main")), QStringList({"b.qc:1", "a.qc:0"}));
    // The definition is found from a third file that neither declares nor defines main.
    QCOMPARE(place(index.definitionAt("main", fileC, 0)), QStringLiteral("b.qc:1"));
    QVERIFY(index.declarations("missing").isEmpty());
    // Parameters and locals are no global declarations.
    index.setFile(fileC, indexQuakeC("void(float main) f = { local float other; };", fileC));
    QCOMPARE(places(index.declarations("main")), QStringList({"b.qc:1", "a.qc:0"}));
    QVERIFY(index.declarations("other").isEmpty());
}

void tst_SymbolIndex::completions_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("afterDot");
    QTest::addColumn<QByteArrayList>("expected");

    QTest::newRow("locals first, then globals by name")
        << QByteArray("he") << 4 << false << QByteArrayList{"heal", "help", "HEAVY", "Hello", "helper"};
    QTest::newRow("case ignored") << QByteArray("HE") << 4 << false
                                  << QByteArrayList{"heal", "help", "HEAVY", "Hello", "helper"};
    QTest::newRow("out of scope: no locals") << QByteArray("he") << 7 << false
                                             << QByteArrayList{"HEAVY", "Hello", "helper"};
    QTest::newRow("after a dot: fields only") << QByteArray("he") << 4 << true << QByteArrayList{"health", "height"};
    // The local spot hides the global spot of b.qc, so spot is listed once, as the local.
    QTest::newRow("local shadows global of the same name") << QByteArray("sp") << 4 << false
                                                           << QByteArrayList{"spot", "spawn"};
    // Frame macros are offered as completions.
    QTest::newRow("frame macros") << QByteArray("st") << 7 << false << QByteArrayList{"stand1"};
    QTest::newRow("nothing") << QByteArray("zz") << 4 << false << QByteArrayList{};
}

void tst_SymbolIndex::completions()
{
    QFETCH(QByteArray, prefix);
    QFETCH(int, line);
    QFETCH(bool, afterDot);
    QFETCH(QByteArrayList, expected);
    // The trailing numbers are the zero-based lines that the rows' line column refers to.
    const QByteArray a = ".float health, height;\n"               // 0
                         "float HEAVY = 3;\n"                     // 1
                         "void(float help) helper =\n"            // 2
                         "{\n"                                    // 3
                         "\tlocal float heal, spot;\n"            // 4
                         "};\n"                                   // 5
                         "$frame stand1\n"                        // 6
                         "void() Hello;\n";                       // 7
    const QByteArray b = "entity() spawn = #14;\nfloat spot;\nvoid() Hello = { };\n";
    const SymbolIndex index = indexOf({{fileA, a}, {fileB, b}});
    QCOMPARE(names(index.completions(prefix, fileA, line, afterDot)), expected);
}

void tst_SymbolIndex::completionLimit()
{
    QByteArray text;
    // The names are written from name99 down to name00, so the results show sorting by name rather
    // than by file order.
    for (int i = 99; i >= 0; --i)
        text += "float name" + QByteArray::number(i).rightJustified(2, '0') + ";\n";
    text += "void() f = {\nlocal float namelocal;\n};\n";
    const SymbolIndex index = indexOf({{fileA, text}});
    const QList<QuakeCSymbol> some = index.completions("name", fileA, 101, false, 3);
    QCOMPARE(names(some), QByteArrayList({"namelocal", "name00", "name01"}));
    QCOMPARE(index.completions("name", fileA, 0, false).size(), 100);
    // The definition is offered rather than a prototype of the same name.
    const SymbolIndex twice = indexOf({{fileA, "void() go;"}, {fileB, "void() go = { };"}});
    const QList<QuakeCSymbol> go = twice.completions("go", fileA, 0, false);
    QCOMPARE(go.size(), 1);
    QVERIFY(go.first().isDefinition);
    QCOMPARE(go.first().file, fileB);
    const SymbolIndex sameFile = indexOf({{fileA, "void() go;\nvoid() Go;\nvoid() go = { };\nvoid() gO;"}});
    QCOMPARE(places(sameFile.completions("g", fileA, 0, false)), QStringList({"a.qc:1", "a.qc:3", "a.qc:2"}));
}

void tst_SymbolIndex::search()
{
    const SymbolIndex index = indexOf({{fileA, "float player_run;\nvoid() Player;\n.float playerclass;\nfloat xplayer;\n"
                                               "void() f = { local float player_local; };"},
                                       {fileB, "void() Player = { };"}});
    // The search ignores case and matches anywhere in the name (xplayer), skips locals, and lists
    // Player once.
    const QList<QuakeCSymbol> found = index.search("PLAYER");
    QCOMPARE(names(found), QByteArrayList({"Player", "player_run", "playerclass", "xplayer"}));
    QCOMPARE(found.first().file, fileB); // the definition, not the prototype
    // The limit keeps the first results in the same order.
    QCOMPARE(names(index.search("player", 2)), QByteArrayList({"Player", "player_run"}));
    QVERIFY(index.search("nothing").isEmpty());
}

void tst_SymbolIndex::fileSymbolsAndLocals()
{
    const SymbolIndex index = indexOf({{fileA, "float a;\nvoid(float p) f =\n{\n\tlocal float l;\n};\n.float b;"}});
    // Only file-level symbols are listed, in file order, including the field b; f's parameter and
    // local are not.
    QCOMPARE(names(index.fileSymbols(fileA)), QByteArrayList({"a", "f", "b"}));
    QCOMPARE(names(index.localsAt(fileA, 3)), QByteArrayList({"p", "l"}));
    QVERIFY(index.localsAt(fileA, 5).isEmpty());
    QVERIFY(index.fileSymbols(fileB).isEmpty());
}

void tst_SymbolIndex::filesReplacedAndRemoved()
{
    SymbolIndex index = indexOf({{fileA, "float a; float gone;"}, {fileB, "float a = 1;"}});
    // The three symbols are a and gone from a.qc plus a from b.qc.
    QCOMPARE(index.symbolCount(), 3);
    index.setFile(fileA, indexQuakeC("\nfloat a;", fileA));
    QCOMPARE(places(index.declarations("a")), QStringList({"a.qc:1", "b.qc:0"}));
    QVERIFY(index.declarations("gone").isEmpty());
    index.removeFile(fileB);
    QCOMPARE(places(index.declarations("a")), QStringList({"a.qc:1"}));
    QCOMPARE(index.files(), QStringList({fileA}));
    QVERIFY(!index.contains(fileB));
    // Back again, it takes its place in the compile order.
    index.setFile(fileB, indexQuakeC("float a = 1;", fileB));
    QCOMPARE(index.files(), QStringList({fileA, fileB}));
}

void tst_SymbolIndex::copiesStayApart()
{
    SymbolIndex index = indexOf({{fileA, "float a;"}});
    // The copy has to keep its own contents when the original is changed later.
    const SymbolIndex copy = index;
    index.setFile(fileA, indexQuakeC("float b;", fileA));
    index.setFile(fileB, indexQuakeC("float c;", fileB));
    QCOMPARE(names(copy.fileSymbols(fileA)), QByteArrayList({"a"}));
    QVERIFY(!copy.contains(fileB));
    QCOMPARE(names(index.fileSymbols(fileA)), QByteArrayList({"b"}));
}

void tst_SymbolIndex::filesOutsideTheOrderComeLast()
{
    SymbolIndex index;
    // Files are added in the order c, b, a, but only b is placed in the compile order.
    index.setFile(fileC, indexQuakeC("float x = 1;", fileC));
    index.setFile(fileB, indexQuakeC("float x = 2;", fileB));
    index.setFile(fileA, indexQuakeC("float x = 3;", fileA));
    index.setFileOrder({fileB});
    // Files in the order come first. Of the rest, a.qc is listed before c.qc even though c.qc was
    // added first.
    QCOMPARE(index.files(), QStringList({fileB, fileA, fileC}));
    // b.qc leads the order, so its x is the definition seen from a.qc.
    QCOMPARE(place(index.definitionAt("x", fileA, 0)), QStringLiteral("b.qc:0"));
}

void tst_SymbolIndex::identifierUses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("expected");

    // Expected positions are "line:column". The x in the line comment, in the string and in the
    // block comment are all skipped.
    QTest::newRow("comments and strings skipped")
        << QByteArray("float x; // x\nx = \"x\";\n/* x */ x;") << QByteArray("x") << QStringList{"0:6", "1:0", "2:8"};
    // A match touching another letter, digit or underscore is not a use.
    QTest::newRow("whole words") << QByteArray("float xx, x, x1, _x;") << QByteArray("x") << QStringList{"0:10"};
    QTest::newRow("fields after dots") << QByteArray("self.health = other.health;") << QByteArray("health")
                                       << QStringList{"0:5", "0:20"};
    // The x in "$cd x/models" is not counted, but the frame name on the $frame line and the $x in
    // the frame brackets are.
    QTest::newRow("$ lines") << QByteArray("$cd x/models\n$frame x y\nvoid() f = [$x, f] { };") << QByteArray("x")
                             << QStringList{"1:7", "2:13"};
    // 1x is read as a number token, so its x is no use, and x1 is a different name.
    QTest::newRow("number is no name") << QByteArray("float a = 1x; x1 = x;") << QByteArray("x") << QStringList{"0:19"};
    QTest::newRow("CR line ends") << QByteArray("a\r\ra // a\r\na") << QByteArray("a") << QStringList{"0:0", "2:0", "3:0"};
    // Bytes above 0x7F count as part of a name, so the plain "caf" and the longer name are both
    // rejected.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9 = caf; caf\xe9\xe9;") << QByteArray("caf\xe9")
                             << QStringList{"0:0"};
    QTest::newRow("absent") << QByteArray("float y;") << QByteArray("x") << QStringList{};
}

void tst_SymbolIndex::identifierUses()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, name);
    QFETCH(QStringList, expected);
    const QList<IdentifierUse> uses = findIdentifierUses(text, fileA, name);
    QCOMPARE(positions(uses), expected);
    for (const IdentifierUse &use : uses)
        QCOMPARE(use.file, fileA);
}

namespace {

QString codeBaseFolder()
{
    // The build-time macro has to expand to a string literal so that it joins the path literal.
    return QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/src");
}

// The default project, indexed in its progs.src order.
SymbolIndex codeBaseIndex(QStringList *files)
{
    const QString folder = codeBaseFolder();
    // progs.src sets which files the project has and their order; each entry is resolved against
    // the folder.
    const ProjectList list = ProgsSrc::read(readAll(folder + QStringLiteral("/progs.src")));
    SymbolIndex index;
    for (const QString &entry : list.texts()) {
        const QString path = QDir(folder).filePath(entry);
        index.setFile(path, indexQuakeC(readAll(path), path));
        // Paths are appended in progs.src order for the caller, and the same list then becomes the
        // compile order.
        files->append(path);
    }
    index.setFileOrder(*files);
    return index;
}

} // namespace

void tst_SymbolIndex::defaultCodeBaseDefinitions_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("usedIn");
    QTest::addColumn<QString>("definedIn");
    QTest::addColumn<QString>("definingLine"); // a pattern only the defining line matches

    // Each row has a name, a file that uses it, the file expected to define it, and a pattern for
    // the defining line.
    QTest::newRow("function prototyped in defs.qc")
        << QByteArray("PutClientInServer") << "client.qc" << "client.qc" << R"(^void\(\)\s+PutClientInServer\s*=)";
    QTest::newRow("helper of util.qc") << QByteArray("ClearFlags") << "player.qc" << "util.qc"
                                       << R"(^void\(.*\)\s*ClearFlags\s*=)";
    QTest::newRow("constant") << QByteArray("AIR_SUPPLY") << "player.qc" << "util.qc" << R"(^float\s+AIR_SUPPLY\s*=)";
    QTest::newRow("field") << QByteArray("air_finished") << "player.qc" << "util.qc" << R"(^\.float\s+air_finished;)";
    QTest::newRow("builtin") << QByteArray("setorigin") << "client.qc" << "defs.qc" << R"(setorigin\s*=\s*#2;)";
    QTest::newRow("system global") << QByteArray("self") << "player.qc" << "defs.qc" << R"(^entity\s+self;)";
}

void tst_SymbolIndex::defaultCodeBaseDefinitions()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, usedIn);
    QFETCH(QString, definedIn);
    QFETCH(QString, definingLine);
    QStringList files;
    const SymbolIndex index = codeBaseIndex(&files);
    // The default project's progs.src must list six source files.
    QCOMPARE(files.size(), 6);

    const QString user = QDir(codeBaseFolder()).filePath(usedIn);
    const QList<IdentifierUse> uses = findIdentifierUses(readAll(user), user, name);
    QVERIFY2(!uses.isEmpty(), "the name is used in that file");
    // The lookup starts from the name's last use in the using file, so it is resolved from a real
    // position.
    const std::optional<QuakeCSymbol> definition = index.definitionAt(name, user, uses.last().line);
    QVERIFY(definition);

    const QString definer = QDir(codeBaseFolder()).filePath(definedIn);
    const QList<QByteArray> lines = readAll(definer).split('\n');
    const QRegularExpression pattern(definingLine);
    int expectedLine = -1;
    // The defining file is scanned for the single line the pattern matches; a second match fails
    // the test.
    for (int i = 0; i < lines.size(); ++i) {
        if (pattern.match(QString::fromLatin1(lines.at(i))).hasMatch()) {
            QCOMPARE(expectedLine, -1); // the pattern picks one line
            expectedLine = i;
        }
    }
    QVERIFY(expectedLine >= 0);
    QCOMPARE(definition->file, definer);
    QCOMPARE(definition->line, expectedLine);
    QCOMPARE(definition->name, name);
    // The symbol's column must point at the start of the name on that line.
    QVERIFY(lines.at(definition->line).mid(definition->column).startsWith(name));
}

void tst_SymbolIndex::defaultCodeBaseReferences_data()
{
    QTest::addColumn<QByteArray>("name");
    // Ten names of several kinds used across the default project.
    for (const char *name : {"self", "PutClientInServer", "health", "ClearFlags", "AIR_SUPPLY", "time", "FL_ONGROUND",
                              "PlayerHurt", "setorigin", "world"})
        QTest::newRow(name) << QByteArray(name);
}

void tst_SymbolIndex::defaultCodeBaseReferences()
{
    QFETCH(QByteArray, name);
    QStringList files;
    // The index itself is not needed here; the call only fills files in progs.src order.
    codeBaseIndex(&files);
    int found = 0;
    int expected = 0;
    for (const QString &file : std::as_const(files)) {
        const QByteArray text = readAll(file);
        const QList<IdentifierUse> uses = findIdentifierUses(text, file, name);
        const QList<QByteArray> lines = text.split('\n');
        for (const IdentifierUse &use : uses)
            QVERIFY(lines.at(use.line).mid(use.column).startsWith(name));
        found += int(uses.size());
        expected += wholeWordCount(text, name);
    }
    // The name must appear at least once, so the comparison cannot pass as zero against zero.
    QVERIFY(expected > 0);
    // findIdentifierUses must agree with the hand-blanked whole-word count summed over every file.
    QCOMPARE(found, expected);
}

// Runs the tests with a non-GUI application object; the moc include is needed for the Q_OBJECT
// class in this file.
QTEST_GUILESS_MAIN(tst_SymbolIndex)
#include "tst_symbolindex.moc"
