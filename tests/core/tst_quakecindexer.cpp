// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuakeCIndexer.h"

#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

QString kindName(QuakeCSymbol::Kind kind)
{
    switch (kind) {
    case QuakeCSymbol::Kind::Function: return QStringLiteral("Function");
    case QuakeCSymbol::Kind::Builtin: return QStringLiteral("Builtin");
    case QuakeCSymbol::Kind::Field: return QStringLiteral("Field");
    case QuakeCSymbol::Kind::Global: return QStringLiteral("Global");
    case QuakeCSymbol::Kind::Constant: return QStringLiteral("Constant");
    case QuakeCSymbol::Kind::FrameMacro: return QStringLiteral("FrameMacro");
    case QuakeCSymbol::Kind::Parameter: return QStringLiteral("Parameter");
    case QuakeCSymbol::Kind::Local: return QStringLiteral("Local");
    case QuakeCSymbol::Kind::Macro: return QStringLiteral("Macro");
    case QuakeCSymbol::Kind::Enum: return QStringLiteral("Enum");
    case QuakeCSymbol::Kind::EnumMember: return QStringLiteral("EnumMember");
    case QuakeCSymbol::Kind::Typedef: return QStringLiteral("Typedef");
    case QuakeCSymbol::Kind::Struct: return QStringLiteral("Struct");
    case QuakeCSymbol::Kind::Member: return QStringLiteral("Member");
    case QuakeCSymbol::Kind::Class: return QStringLiteral("Class");
    }
    return QStringLiteral("?");
}

// "Kind name line:column", and " def" for a definition: one line per symbol,
// so a failure shows the whole list side by side.
QStringList described(const QList<QuakeCSymbol> &symbols)
{
    QStringList out;
    for (const QuakeCSymbol &symbol : symbols) {
        out << QStringLiteral("%1 %2 %3:%4%5")
                   .arg(kindName(symbol.kind), QString::fromLatin1(symbol.name))
                   .arg(symbol.line)
                   .arg(symbol.column)
                   .arg(symbol.isDefinition ? QStringLiteral(" def") : QString());
    }
    return out;
}

const QuakeCSymbol *find(const QList<QuakeCSymbol> &symbols, const QByteArray &name)
{
    for (const QuakeCSymbol &symbol : symbols) {
        if (symbol.name == name)
            return &symbol;
    }
    return nullptr;
}

const QString file = QStringLiteral("/project/a.qc");

} // namespace

class tst_QuakeCIndexer : public QObject
{
    Q_OBJECT
private slots:
    void symbols_data();
    void symbols();
    void declarationText_data();
    void declarationText();
    void comments_data();
    void comments();
    void scopes();
    void fileAndLatin1BytesKept();
    void halfTypedLinesKeepTheRest_data();
    void halfTypedLinesKeepTheRest();
};

void tst_QuakeCIndexer::symbols_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");

    // Every definition form.
    QTest::newRow("field") << QByteArray(".float health;") << QStringList{"Field health 0:7"};
    QTest::newRow("field list") << QByteArray(".vector mins, maxs;") << QStringList{"Field mins 0:8", "Field maxs 0:14"};
    QTest::newRow("function field") << QByteArray(".void() think;") << QStringList{"Field think 0:8"};
    QTest::newRow("global") << QByteArray("entity self;") << QStringList{"Global self 0:7"};
    QTest::newRow("global list") << QByteArray("float a, b;") << QStringList{"Global a 0:6", "Global b 0:9"};
    QTest::newRow("number constant") << QByteArray("float MOVETYPE_NONE = 0;")
                                     << QStringList{"Constant MOVETYPE_NONE 0:6 def"};
    QTest::newRow("string constant") << QByteArray("string s = \"\";") << QStringList{"Constant s 0:7 def"};
    QTest::newRow("vector constant") << QByteArray("vector up = '0 0 1', down = '0 0 -1';")
                                     << QStringList{"Constant up 0:7 def", "Constant down 0:21 def"};
    QTest::newRow("prototype") << QByteArray("void() main;") << QStringList{"Function main 0:7"};
    QTest::newRow("prototype with parameters")
        << QByteArray("void(entity e, float f) hurt;") << QStringList{"Function hurt 0:24"};
    QTest::newRow("builtin") << QByteArray("void(vector ang) makevectors = #1;")
                             << QStringList{"Builtin makevectors 0:17 def"};
    QTest::newRow("builtin with field parameter")
        << QByteArray("entity(entity start, .string fld, string match) find = #18;")
        << QStringList{"Builtin find 0:48 def"};
    QTest::newRow("function with body") << QByteArray("void(entity e) touch_me =\n{\n    local float x;\n    x = e.health;\n};")
                                        << QStringList{"Function touch_me 0:15 def", "Parameter e 0:12",
                                                       "Local x 2:16"};
    QTest::newRow("state function")
        << QByteArray("void() run1 = [$run1, run2] { self.frame = 1; };\nfloat after;")
        << QStringList{"Function run1 0:7 def", "Global after 1:6"};
    QTest::newRow("C-style function") << QByteArray("float add(float a, float b) { return a + b; }\nfloat after;")
                                      << QStringList{"Function add 0:6 def", "Parameter a 0:16", "Parameter b 0:25",
                                                     "Global after 1:6"};
    QTest::newRow("function alias") << QByteArray("void() alias = other;") << QStringList{"Function alias 0:7 def"};
    QTest::newRow("frame macros") << QByteArray("$frame stand1 stand2\n$frame run1")
                                  << QStringList{"FrameMacro stand1 0:7 def", "FrameMacro stand2 0:14 def",
                                                 "FrameMacro run1 1:7 def"};
    QTest::newRow("other $ lines") << QByteArray("$cd id1/models/player\n$origin 0 0 24\n$base base\nfloat x;")
                                   << QStringList{"Global x 3:6"};
    QTest::newRow("modifiers") << QByteArray("const float C = 1;\nvar float v = 2;\nnosave float n;")
                               << QStringList{"Constant C 0:12 def", "Global v 1:10 def", "Global n 2:13"};
    QTest::newRow("array") << QByteArray("float arr[4];\nfloat after;") << QStringList{"Global arr 0:6", "Global after 1:6"};
    QTest::newRow("locals of every form")
        << QByteArray("void() f =\n{\n\tlocal vector v, w;\n\tfloat n = 3;\n\tif (n)\n\t{\n\t\tlocal entity e;\n\t}\n};")
        << QStringList{"Function f 0:7 def", "Local v 2:14", "Local w 2:17", "Local n 3:7 def", "Local e 6:15"};

    // What only looks like a definition.
    QTest::newRow("line and block comments")
        << QByteArray("// float fake;\n/* void() nope; */\nfloat real;") << QStringList{"Global real 2:6"};
    QTest::newRow("comment over lines") << QByteArray("/*\nfloat a;\n*/ float b;") << QStringList{"Global b 2:9"};
    QTest::newRow("string") << QByteArray("string s = \"float fake; void() nope = {\";\nfloat real;")
                            << QStringList{"Constant s 0:7 def", "Global real 1:6"};
    // A macro is a declaration of its own; what the include brings belongs to its file.
    QTest::newRow("preprocessor lines") << QByteArray("#define X 1\n#include \"a.qc\"\nfloat x;")
                                        << QStringList{"Macro X 0:8 def", "Global x 2:6"};
    // "foo bar;" declares bar of a type another file may define; these cannot.
    QTest::newRow("statements at top level") << QByteArray("foo(bar);\nx = 3;\nfloat x;") << QStringList{"Global x 2:6"};

    // Broken code: what follows still counts.
    QTest::newRow("half-typed function")
        << QByteArray("void() first =\n{\n    if (self.health\nvoid() second =\n{\n};\nfloat after;")
        << QStringList{"Function first 0:7 def", "Function second 3:7 def", "Global after 6:6"};
    QTest::newRow("half-typed body before field")
        << QByteArray("void() first = {\n  local float a;\n.float speed;") << QStringList{"Function first 0:7 def", "Local a 1:14", "Field speed 2:7"};
    QTest::newRow("missing semicolon") << QByteArray("float a\nfloat b;") << QStringList{"Global a 0:6", "Global b 1:6"};
    QTest::newRow("half-typed parameter list") << QByteArray("void(entity e\nfloat x;") << QStringList{"Global x 1:6"};
    QTest::newRow("value left out") << QByteArray("void() f =\nvoid() g = { };")
                                    << QStringList{"Function f 0:7", "Function g 1:7 def"};
    QTest::newRow("unclosed string") << QByteArray("string s = \"abc;\nfloat x;")
                                     << QStringList{"Constant s 0:7 def", "Global x 1:6"};
    QTest::newRow("unclosed block comment") << QByteArray("float a;\n/* open\nfloat b;") << QStringList{"Global a 0:6"};
    QTest::newRow("body open at the end") << QByteArray("void() f = {\n local float x;\n")
                                          << QStringList{"Function f 0:7 def", "Local x 1:13"};
    QTest::newRow("stray closing braces") << QByteArray("};\n}\nfloat x;") << QStringList{"Global x 2:6"};
    QTest::newRow("half-typed body before global")
        << QByteArray("void() f = {\n\tif (x) {\n\t\ty = 1;\n\nfloat after = 2;\nentity other;")
        << QStringList{"Function f 0:7 def", "Constant after 4:6 def", "Global other 5:7"};
    QTest::newRow("half-typed body before frames")
        << QByteArray("void() f = {\n\tif (x) {\n$frame stand1\n") << QStringList{"Function f 0:7 def", "FrameMacro stand1 2:7 def"};
    QTest::newRow("type alone") << QByteArray("float\nfloat x;") << QStringList{"Global x 1:6"};
    QTest::newRow("empty") << QByteArray() << QStringList{};

    // Line ends.
    QTest::newRow("CR") << QByteArray("float a;\rfloat b;\r\rfloat c;")
                        << QStringList{"Global a 0:6", "Global b 1:6", "Global c 3:6"};
    QTest::newRow("CR LF") << QByteArray("float a;\r\nfloat b;\r\n\r\nfloat c;")
                           << QStringList{"Global a 0:6", "Global b 1:6", "Global c 3:6"};
    QTest::newRow("mixed") << QByteArray("float a;\r\nfloat b;\rfloat c;\nfloat d;")
                           << QStringList{"Global a 0:6", "Global b 1:6", "Global c 2:6", "Global d 3:6"};
    QTest::newRow("CR in comments and body")
        << QByteArray("/* one\rtwo */\rvoid() f =\r{\r\tlocal float x;\r};\rfloat y;")
        << QStringList{"Function f 2:7 def", "Local x 4:13", "Global y 6:6"};

    // Latin-1 names: bytes 0x80-0xFF are letters, digits may follow them.
    QTest::newRow("Latin-1") << QByteArray("float caf\xe9;\nfloat \xe9t\xe9" "1 = 2;")
                             << QStringList{QString::fromLatin1("Global caf\xe9 0:6"),
                                            QString::fromLatin1("Constant \xe9t\xe9" "1 1:6 def")};
}

void tst_QuakeCIndexer::symbols()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);
    QCOMPARE(described(indexQuakeC(source, file)), expected);
}

void tst_QuakeCIndexer::declarationText_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("declaration");
    QTest::addColumn<QByteArrayList>("parameters");

    QTest::newRow("prototype") << QByteArray("void(entity e, float f) hurt;") << QByteArray("hurt")
                               << QByteArray("void(entity e, float f) hurt") << QByteArrayList{"entity e", "float f"};
    QTest::newRow("field") << QByteArray(".float   health ;") << QByteArray("health") << QByteArray(".float health")
                           << QByteArrayList{};
    QTest::newRow("function field") << QByteArray(".void() think;") << QByteArray("think")
                                    << QByteArray(".void() think") << QByteArrayList{};
    QTest::newRow("constant") << QByteArray("float MOVETYPE_NONE\t= 0;") << QByteArray("MOVETYPE_NONE")
                              << QByteArray("float MOVETYPE_NONE = 0") << QByteArrayList{};
    QTest::newRow("vector") << QByteArray("vector up = '0 0 1';") << QByteArray("up")
                            << QByteArray("vector up = '0 0 1'") << QByteArrayList{};
    QTest::newRow("builtin with ...") << QByteArray("void(string e, ...) error = #10;") << QByteArray("error")
                                      << QByteArray("void(string e, ...) error = #10")
                                      << QByteArrayList{"string e", "..."};
    QTest::newRow("field parameter") << QByteArray("entity(entity start, .string fld, string match) find = #18;")
                                     << QByteArray("find")
                                     << QByteArray("entity(entity start, .string fld, string match) find = #18")
                                     << QByteArrayList{"entity start", ".string fld", "string match"};
    QTest::newRow("function parameter") << QByteArray("void(void() fn, float t) later;") << QByteArray("later")
                                        << QByteArray("void(void() fn, float t) later")
                                        << QByteArrayList{"void() fn", "float t"};
    QTest::newRow("C-style") << QByteArray("float add(float a, float b) { return a; }") << QByteArray("add")
                             << QByteArray("float add(float a, float b)") << QByteArrayList{"float a", "float b"};
    QTest::newRow("over two lines") << QByteArray("void(entity targ,\r\n     float damage) T_Damage;")
                                    << QByteArray("T_Damage") << QByteArray("void(entity targ, float damage) T_Damage")
                                    << QByteArrayList{"entity targ", "float damage"};
    QTest::newRow("local") << QByteArray("void() f = { local vector v; };") << QByteArray("v")
                           << QByteArray("vector v") << QByteArrayList{};
    QTest::newRow("parameter") << QByteArray("void(entity who) f = { };") << QByteArray("who")
                               << QByteArray("entity who") << QByteArrayList{};
    QTest::newRow("frame macro") << QByteArray("$frame stand1 stand2") << QByteArray("stand2")
                                 << QByteArray("$frame stand2") << QByteArrayList{};
}

void tst_QuakeCIndexer::declarationText()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, declaration);
    QFETCH(QByteArrayList, parameters);
    const QList<QuakeCSymbol> symbols = indexQuakeC(source, file);
    const QuakeCSymbol *symbol = find(symbols, name);
    QVERIFY(symbol);
    QCOMPARE(symbol->declaration, declaration);
    QCOMPARE(symbol->parameters, parameters);
}

void tst_QuakeCIndexer::comments_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("comment");

    QTest::newRow("line above") << QByteArray("// The player's health.\n.float x;") << QByteArray("The player's health.");
    QTest::newRow("lines above") << QByteArray("// one\r\n// two\r\nfloat x;") << QByteArray("one\ntwo");
    QTest::newRow("block above") << QByteArray("/*\n    Hurts e.\n    Twice.\n*/\nvoid(entity e) x = { };")
                                 << QByteArray("Hurts e.\nTwice.");
    QTest::newRow("only the block right above")
        << QByteArray("// far\n/* near */\nfloat x;") << QByteArray("near");
    QTest::newRow("behind the name") << QByteArray(".float x; // behind") << QByteArray("behind");
    QTest::newRow("above wins over behind") << QByteArray("// above\nfloat x; // behind") << QByteArray("above");
    QTest::newRow("blank line between") << QByteArray("// far\n\nfloat x;") << QByteArray();
    QTest::newRow("behind the line above") << QByteArray("float y; // y's\nfloat x;") << QByteArray();
    QTest::newRow("above a frame line") << QByteArray("// standing\n$frame x") << QByteArray("standing");
    QTest::newRow("CR") << QByteArray("/* one\rtwo */\rfloat x;") << QByteArray("one\ntwo");
}

void tst_QuakeCIndexer::comments()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, comment);
    const QList<QuakeCSymbol> symbols = indexQuakeC(source, file);
    const QuakeCSymbol *symbol = find(symbols, "x");
    QVERIFY(symbol);
    QCOMPARE(symbol->comment, comment);
}

void tst_QuakeCIndexer::scopes()
{
    const QByteArray source = "float g;\n"             // 0
                              "void(float p) f =\n"    // 1
                              "{\n"                    // 2
                              "\tlocal float l;\n"     // 3
                              "\tif (p) {\n"           // 4
                              "\t}\n"                  // 5
                              "};\n"                   // 6
                              "void() h = {\n"         // 7
                              "\tlocal float m;\n"     // 8
                              "void() after = { };\n"; // 9: h's body was left open
    const QList<QuakeCSymbol> symbols = indexQuakeC(source, file);
    const auto scope = [&symbols](const QByteArray &name) {
        const QuakeCSymbol *symbol = find(symbols, name);
        return symbol ? QPair<int, int>(symbol->scopeStartLine, symbol->scopeEndLine) : QPair<int, int>(-2, -2);
    };
    QCOMPARE(scope("g"), qMakePair(-1, -1));
    QCOMPARE(scope("f"), qMakePair(2, 6));
    QCOMPARE(scope("p"), qMakePair(2, 6));
    QCOMPARE(scope("l"), qMakePair(2, 6));
    QCOMPARE(scope("h"), qMakePair(7, 8));
    QCOMPARE(scope("m"), qMakePair(7, 8));
    QCOMPARE(scope("after"), qMakePair(9, 9));
}

void tst_QuakeCIndexer::fileAndLatin1BytesKept()
{
    const QByteArray name("\xc4rger\xff");
    const QList<QuakeCSymbol> symbols = indexQuakeC("float " + name + ";", file);
    QCOMPARE(symbols.size(), 1);
    QCOMPARE(symbols.first().name, name);
    QCOMPARE(symbols.first().file, file);
    QCOMPARE(symbols.first().declaration, "float " + name);
}

void tst_QuakeCIndexer::halfTypedLinesKeepTheRest_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : {"client.qc", "entities.qc", "player.qc", "util.qc", "world.qc"})
        QTest::newRow(name) << QStringLiteral(TALVIK_SOURCE_DIR "/data/qc/src/") + QLatin1String(name);
}

// Every line inside a function body of the default code base, cut in half
// as if typing stopped there: every global below that line is still found
// where the intact file has it.
void tst_QuakeCIndexer::halfTypedLinesKeepTheRest()
{
    QFETCH(QString, file);
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray intact = source.readAll();
    const QList<QuakeCSymbol> expected = indexQuakeC(intact, file);
    const QList<QByteArray> lines = intact.split('\n');
    int cuts = 0;
    bool inBody = false;
    for (int cut = 0; cut < lines.size(); ++cut) {
        if (lines.at(cut).startsWith('{'))
            inBody = true;
        else if (lines.at(cut).startsWith("};"))
            inBody = false;
        if (!inBody || lines.at(cut).trimmed().isEmpty())
            continue;
        QList<QByteArray> broken = lines;
        broken[cut] = lines.at(cut).left(lines.at(cut).size() / 2);
        const QList<QuakeCSymbol> found = indexQuakeC(broken.join('\n'), file);
        ++cuts;
        for (const QuakeCSymbol &symbol : expected) {
            if (!symbol.isGlobal() || symbol.line <= cut)
                continue;
            const bool kept = std::any_of(found.begin(), found.end(), [&symbol](const QuakeCSymbol &other) {
                return other.name == symbol.name && other.line == symbol.line && other.kind == symbol.kind;
            });
            QVERIFY2(kept, qPrintable(QStringLiteral("line %1 cut: %2 of line %3 lost")
                                          .arg(cut)
                                          .arg(QString::fromLatin1(symbol.name))
                                          .arg(symbol.line)));
        }
    }
    QVERIFY(cuts > 0);
}

QTEST_GUILESS_MAIN(tst_QuakeCIndexer)
#include "tst_quakecindexer.moc"
