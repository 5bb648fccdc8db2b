#include "app/TlvFuncs.h"
#include "core/QuakeCScanner.h"

#include <QtTest>

// Each expected style string holds one letter per byte of the text:
// . default, c comment, b block comment, k keyword, w second word list,
// s string, n number.
class tst_QuakeCScanner : public QObject
{
    Q_OBJECT

private slots:
    void styles_data();
    void styles();
    void blockCommentAcrossPieces();
    void languageDefinition();

private:
    static QString letters(const QByteArray &styles);
};

QString tst_QuakeCScanner::letters(const QByteArray &styles)
{
    static const char names[] = ".cbkwsn";
    QString result;
    for (char style : styles)
        result += QLatin1Char(style >= 0 && style < 7 ? names[int(style)] : '?');
    return result;
}

void tst_QuakeCScanner::styles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("keyword") << QByteArray("void x;") << "kkkk...";
    QTest::newRow("case matters") << QByteArray("VOID Void") << ".........";
    QTest::newRow("keyword inside a word") << QByteArray("voids avoid") << "...........";
    QTest::newRow("dotted keyword") << QByteArray(".float frags;") << "kkkkkk.......";
    QTest::newRow("dotted non-keyword") << QByteArray(".foo float") << ".....kkkkk";
    QTest::newRow("upper constants") << QByteArray("TRUE true") << "kkkk.....";
    QTest::newRow("second words") << QByteArray("$frame $cd $frames") << "wwwwww.www........";
    QTest::newRow("line comment") << QByteArray("x; // void\ny") << "...ccccccc..";
    QTest::newRow("block comment") << QByteArray("a /* if */ if") << "..bbbbbbbb.kk";
    QTest::newRow("block comment lines") << QByteArray("/* a\nb */c") << "bbbbbbbbb.";
    QTest::newRow("unclosed block") << QByteArray("/* a\nb") << "bbbbbb";
    QTest::newRow("string") << QByteArray("\"void\" void") << "ssssss.kkkk";
    QTest::newRow("escaped quote") << QByteArray("\"a\\\"b\" if") << "ssssss.kk";
    QTest::newRow("escaped backslash") << QByteArray("\"a\\\\\" if") << "sssss.kk";
    QTest::newRow("string stops at line end") << QByteArray("\"abc\nif") << "ssss.kk";
    QTest::newRow("comment in string") << QByteArray("\"//\" if") << "ssss.kk";
    QTest::newRow("numbers") << QByteArray("1 2.5 .5 x1") << "n.nnn.nn...";
    QTest::newRow("high bytes") << QByteArray("\xe9if \x80") << ".kk..";
    QTest::newRow("NUL byte") << QByteArray("if\0if", 5) << "kk.kk";
}

void tst_QuakeCScanner::styles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    const QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    QByteArray styles(text.size(), '\x7f');
    scanner.scan(text.constData(), text.size(), false, styles.data());
    QCOMPARE(letters(styles), expected);
}

void tst_QuakeCScanner::blockCommentAcrossPieces()
{
    const QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    const QByteArray first("if /* open\n");
    QByteArray styles(first.size(), 0);
    QVERIFY(scanner.scan(first.constData(), first.size(), false, styles.data()));

    const QByteArray second("still void */ void\n");
    styles.fill(0, second.size());
    QVERIFY(!scanner.scan(second.constData(), second.size(), true, styles.data()));
    QCOMPARE(letters(styles), QStringLiteral("bbbbbbbbbbbbb.kkkk."));
}

void tst_QuakeCScanner::languageDefinition()
{
    const QuakeCLanguage language = QuakeCLanguage::build(TlvFuncs::quakeCKeywords());
    QVERIFY(language.caseSensitive);
    QCOMPARE(language.secondWords, QStringLiteral("$frame\n$cd\n$model\n$origin\n$base\n$skin"));
    QCOMPARE(language.lineComment, QStringLiteral("//"));
    QCOMPARE(language.blockCommentOpen, QStringLiteral("/*"));
    QCOMPARE(language.blockCommentClose, QStringLiteral("*/"));
    QCOMPARE(language.stringDelimiter, QLatin1Char('"'));
    QCOMPARE(language.escapeCharacter, QLatin1Char('\\'));
    QCOMPARE(language.statementTerminator, QStringLiteral(";"));
    QCOMPARE(language.kind, 0);
    QVERIFY(language == QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
}

QTEST_GUILESS_MAIN(tst_QuakeCScanner)
#include "tst_quakecscanner.moc"
