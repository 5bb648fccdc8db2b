#include "core/FileSearch.h"
#include "core/LineCounter.h"
#include "core/TextFinder.h"

#include <QTemporaryDir>
#include <QTest>

#include <random>

using Lines = std::vector<qint64>;
Q_DECLARE_METATYPE(Lines)

namespace {

Lines search(const QByteArray &text, const QString &what, bool caseSensitive)
{
    Lines lines;
    FileSearch::searchText(TextFinder(what, caseSensitive), text.constData(), text.size(), lines);
    return lines;
}

// The slow, obvious way, to hold the fast one against.
unsigned char fold(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

Lines reference(const QByteArray &text, const QByteArray &what, bool caseSensitive)
{
    Lines lines;
    for (qsizetype q = 0; q + what.size() <= text.size(); ++q) {
        bool match = true;
        for (qsizetype j = 0; j < what.size() && match; ++j) {
            const auto a = static_cast<unsigned char>(text.at(q + j));
            const auto b = static_cast<unsigned char>(what.at(j));
            match = caseSensitive ? a == b : fold(a) == fold(b);
        }
        if (!match)
            continue;
        qint64 line = 1;
        for (qsizetype p = 0; p < q; ++p) {
            if (text.at(p) == '\n' || (text.at(p) == '\r' && !(p + 1 < text.size() && text.at(p + 1) == '\n')))
                ++line;
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace

class tst_TextSearch : public QObject
{
    Q_OBJECT
private slots:
    void occurrences_data();
    void occurrences();
    void agreesWithPlainSearch_data();
    void agreesWithPlainSearch();
    void breaksCountedIncrementally();
    void filesInOrderAndUnreadableSkipped();
    void cancelStopsBeforeNextFile();
};

void tst_TextSearch::occurrences_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("first character of the file") << QByteArray("void main") << "void" << false << Lines{1};
    QTest::newRow("overlapping: aa in aaa") << QByteArray("x\naaa\n") << "aa" << false << Lines{2, 2};
    QTest::newRow("every occurrence on a line") << QByteArray("ab ab ab") << "ab" << false << Lines{1, 1, 1};
    QTest::newRow("VOID finds void") << QByteArray("void\nVoid\nvOID") << "VOID" << false << Lines{1, 2, 3};
    QTest::newRow("case sensitive: VOID misses void") << QByteArray("void\nVoid\nVOID") << "VOID" << true << Lines{3};
    QTest::newRow("LF") << QByteArray("a\nb\nb") << "b" << false << Lines{2, 3};
    QTest::newRow("CR only") << QByteArray("a\rb\r\rb") << "b" << false << Lines{2, 4};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n\r\nb\r\n") << "b" << false << Lines{2, 4};
    QTest::newRow("mixed breaks") << QByteArray("x\n\r\r\nx\rx") << "x" << false << Lines{1, 4, 5};
    QTest::newRow("last line without a break") << QByteArray("a\r\nb\r\nend") << "end" << false << Lines{3};
    QTest::newRow("hit ends the text") << QByteArray("aaaa") << "aaaa" << false << Lines{1};
    QTest::newRow("LF of a CR LF still on its line") << QByteArray("a\r\nb") << "\nb" << false << Lines{1};
    QTest::newRow("CR ending the text") << QByteArray("a\r") << "\r" << false << Lines{1};
    QTest::newRow("text longer than the file") << QByteArray("abc") << "abcd" << false << Lines{};
    QTest::newRow("Latin-1 letter, both cases") << QByteArray("\xC9t\xE9") << QString(QChar(0xE9)) << false
                                                << Lines{1, 1};
    QTest::newRow("Latin-1 letter with case") << QByteArray("\xC9t\xE9") << QString(QChar(0xE9)) << true
                                              << Lines{1};
    QTest::newRow("multiplication sign is no letter") << QByteArray("\xF7") << QString(QChar(0xD7)) << false
                                                      << Lines{};
    QTest::newRow("sharp s has no capital here") << QByteArray("\xFF") << QString(QChar(0xDF)) << false
                                                 << Lines{};
    QTest::newRow("@ is not a capital backquote") << QByteArray("`") << "@" << false << Lines{};
    QTest::newRow("[ is not a capital brace") << QByteArray("{") << "[" << false << Lines{};
    QTest::newRow("empty search text") << QByteArray("anything") << QString() << false << Lines{};
    QTest::newRow("beyond Latin-1 never matches") << QByteArray("cost: ? euro") << QString(QChar(0x20AC))
                                                  << false << Lines{};
    QTest::newRow("NUL bytes are text") << QByteArray("a\0b\nab", 6) << "b" << false << Lines{1, 2};
}

void tst_TextSearch::occurrences()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, what);
    QFETCH(bool, caseSensitive);
    QFETCH(Lines, lines);
    QCOMPARE(search(text, what, caseSensitive), lines);
}

// Long texts put hits at every offset of the vector blocks, at block edges
// and in the scalar tail; a plain search decides what is right.
void tst_TextSearch::agreesWithPlainSearch_data()
{
    QTest::addColumn<int>("patternLength");
    QTest::addColumn<bool>("caseSensitive");
    for (int length : {1, 2, 3, 7, 16, 33}) {
        QTest::addRow("length %d without case", length) << length << false;
        QTest::addRow("length %d with case", length) << length << true;
    }
}

void tst_TextSearch::agreesWithPlainSearch()
{
    QFETCH(int, patternLength);
    QFETCH(bool, caseSensitive);
    std::mt19937 random(unsigned(patternLength) * 7919u + (caseSensitive ? 1u : 0u));
    const char alphabet[] = {'a', 'A', 'b', '\r', '\n', '\xE9', '\xC9', '@', '`'};
    std::uniform_int_distribution<int> pick(0, int(sizeof alphabet) - 1);
    for (int round = 0; round < 40; ++round) {
        // Few distinct bytes, so hits are dense and overlap.
        QByteArray text;
        const int size = 1 + round * 37;
        for (int i = 0; i < size; ++i)
            text.append(alphabet[pick(random) % (round % 3 == 0 ? 3 : int(sizeof alphabet))]);
        QByteArray what = text.mid(qsizetype(random() % quint32(text.size())), patternLength);
        if (what.size() < patternLength)
            what = QByteArray(patternLength, 'a');
        const QString whatText = QString::fromLatin1(what);
        QCOMPARE(search(text, whatText, caseSensitive), reference(text, what, caseSensitive));
        const QByteArray upper = whatText.toUpper().toLatin1();
        QCOMPARE(search(text, QString::fromLatin1(upper), caseSensitive), reference(text, upper, caseSensitive));
    }
}

void tst_TextSearch::breaksCountedIncrementally()
{
    const QByteArray text = QByteArray("a\r\n").repeated(40) + QByteArray("b\rc\n").repeated(40);
    LineCounter counter(text.constData(), text.size());
    qint64 expected = 1;
    qsizetype last = 0;
    for (qsizetype pos = 0; pos < text.size(); pos += 5) {
        expected += LineCounter::countBreaks(text.constData(), text.size(), last, pos);
        last = pos;
        QCOMPARE(counter.lineAt(pos), expected);
    }
    QCOMPARE(LineCounter::countBreaks(text.constData(), text.size(), 0, text.size()), 40 + 80);

    // Long stretches, beyond what one pass of the vector counter sums, also
    // where every byte ends a line.
    std::mt19937 random(4242);
    const char pieces[] = {'x', '\r', '\n'};
    QByteArray mixed;
    for (int i = 0; i < 50000; ++i)
        mixed.append(pieces[random() % 3]);
    for (const QByteArray &longText : {mixed, QByteArray(50000, '\n'), QByteArray(50000, '\r')}) {
        auto plainCount = [&longText](qsizetype from, qsizetype to) {
            qint64 breaks = 0;
            for (qsizetype p = from; p < to; ++p) {
                if (longText.at(p) == '\n'
                    || (longText.at(p) == '\r' && !(p + 1 < longText.size() && longText.at(p + 1) == '\n')))
                    ++breaks;
            }
            return breaks;
        };
        for (const auto &[from, to] : {std::pair<qsizetype, qsizetype>{0, 50000}, {3, 49999}, {17, 4113}, {4080, 9000}})
            QCOMPARE(LineCounter::countBreaks(longText.constData(), longText.size(), from, to), plainCount(from, to));
    }
}

void tst_TextSearch::filesInOrderAndUnreadableSkipped()
{
    QTemporaryDir dir;
    auto write = [&dir](const QString &name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(QStringLiteral("one.qc"), "self\nSELF\n");
    write(QStringLiteral("two.qc"), "nothing here");
    write(QStringLiteral("three.qc"), QByteArray(100000, ' ') + "\n\nself");
    write(QStringLiteral("empty.qc"), QByteArray());
    const QStringList files = {dir.filePath(QStringLiteral("three.qc")), dir.filePath(QStringLiteral("missing.qc")),
                               dir.filePath(QStringLiteral("empty.qc")), dir.filePath(QStringLiteral("two.qc")),
                               dir.filePath(QStringLiteral("one.qc")), dir.path()};

    const TextFinder finder(QStringLiteral("self"), false);
    FileSearch search(finder);
    QList<QPair<qsizetype, Lines>> seen;
    qsizetype progress = 0;
    const bool complete = search.run(
        files, [&seen](qsizetype index, const Lines &lines) { seen.append({index, lines}); }, nullptr,
        [&progress](qsizetype done) { progress = done; });
    QVERIFY(complete);
    QCOMPARE(progress, files.size());
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).first, 0);
    QCOMPARE(seen.at(0).second, Lines{3});
    QCOMPARE(seen.at(1).first, 4);
    QCOMPARE(seen.at(1).second, (Lines{1, 2}));
}

void tst_TextSearch::cancelStopsBeforeNextFile()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << dir.filePath(QStringLiteral("f%1.qc").arg(i));
        QFile file(files.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hit");
    }
    const TextFinder finder(QStringLiteral("hit"), false);
    FileSearch search(finder);
    std::atomic<bool> cancel{false};
    qsizetype hits = 0;
    const bool complete = search.run(
        files, [&](qsizetype, const Lines &) { ++hits; }, &cancel,
        [&cancel](qsizetype done) { cancel = done == 2; });
    QVERIFY(!complete);
    QCOMPARE(hits, 2);
}

QTEST_GUILESS_MAIN(tst_TextSearch)
#include "tst_textsearch.moc"
