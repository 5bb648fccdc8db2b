// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/BatchFileReader.h"
#include "core/FileSearch.h"
#include "core/FindInFilesJob.h"
#include "core/FolderWalk.h"
#include "core/LineCounter.h"
#include "core/NativeName.h"
#include "core/ParallelFileSearch.h"
#include "core/TextFinder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <random>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using Lines = std::vector<qint64>;
// Tests the find-in-files core: a substring search that reports the 1-based line of every
// occurrence, folds case over ASCII and Latin-1 letters, and counts LF, lone CR and CR LF as one
// break each. The plain reference search below is the yardstick for the fast search, the
// incremental line counter and searches done in small file pieces, all run on random texts.
// Further tests drive FileSearch on real files (missing files, folders, cancel within a file) and
// ParallelFileSearch fed by a source that hands over paths a few at a time. Others cover
// BatchFileReader slot reuse, FindInFilesJob's delivery through the event loop, and byte-exact
// native names. Lines is registered as a metatype so data rows can carry expected line lists.
Q_DECLARE_METATYPE(Lines)

namespace {

// Runs the search under test over an in-memory text; lines gets one entry per occurrence, which
// the tests expect in offset order, so repeated hits on one line repeat its number.
Lines search(const QByteArray &text, const QString &what, bool caseSensitive)
{
    Lines lines;
    FileSearch::searchText(TextFinder(what, caseSensitive), text.constData(), text.size(), lines);
    return lines;
}

// The slow, obvious way, to hold the fast one against.
unsigned char fold(unsigned char c)
{
    // ASCII capitals lie 32 below their small forms, e.g. 'A' 0x41 becomes 'a' 0x61; '@' and '['
    // sit just outside this range and stay as they are.
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    // Latin-1 capitals 0xC0 to 0xDE also lie 32 below their small forms, e.g. 0xC9 becomes 0xE9;
    // 0xD7 is skipped so it never equals 0xF7, and 0xDF, outside the range, never meets 0xFF.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    return c;
}

// Tries every start offset q with q + length within the text, so overlapping hits all count, then
// counts the breaks before q from the very start; slow, quadratic and plainly right.
Lines reference(const QByteArray &text, const QByteArray &what, bool caseSensitive)
{
    Lines lines;
    for (qsizetype q = 0; q + what.size() <= text.size(); ++q) {
        bool match = true;
        for (qsizetype j = 0; j < what.size() && match; ++j) {
            const auto a = static_cast<unsigned char>(text.at(q + j));
            const auto b = static_cast<unsigned char>(what.at(j));
            // Without case both sides are folded, so the pattern may be given in either case.
            match = caseSensitive ? a == b : fold(a) == fold(b);
        }
        if (!match)
            continue;
        // Lines are 1-based; a CR counts only when no LF follows it, so CR LF adds one line, not
        // two, and a CR as the last byte still counts.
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

// Each private slot is one test; a slot named X_data supplies the rows that QTest runs X with.
class tst_TextSearch : public QObject
{
    Q_OBJECT
private slots:
    void occurrences_data();
    void occurrences();
    void agreesWithPlainSearch_data();
    void agreesWithPlainSearch();
    void breaksCountedIncrementally();
    void piecesAgreeWithWholeText_data();
    void piecesAgreeWithWholeText();
    void unreadableFiles();
    void cancelWithinAFile();
    void parallelSearchKeepsOrder();
    void cancelStopsTheParallelSearch();
    void batchReadingGivesOnlyWholeFiles();
    void resultsReachTheWindowBetweenOtherEvents();
    void nativeNamesKeptAsBytes();
};

// Rows cover overlap, the limits of folding, each break style, hits at the very start and end of
// the text, and bytes that a careless fold would treat as letters.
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
    // 0xF7 lies 32 above 0xD7, but 0xD7 is never folded, so they must not match.
    QTest::newRow("multiplication sign is no letter") << QByteArray("\xF7") << QString(QChar(0xD7)) << false
                                                      << Lines{};
    // 0xFF lies 32 above 0xDF, yet 0xDF is outside the folded range, so the two stay distinct.
    QTest::newRow("sharp s has no capital here") << QByteArray("\xFF") << QString(QChar(0xDF)) << false
                                                 << Lines{};
    // @ and [ lie 32 below ` and {, but they are no letters, so they are never folded together.
    QTest::newRow("@ is not a capital backquote") << QByteArray("`") << "@" << false << Lines{};
    QTest::newRow("[ is not a capital brace") << QByteArray("{") << "[" << false << Lines{};
    // An empty pattern yields no hits rather than one per offset.
    QTest::newRow("empty search text") << QByteArray("anything") << QString() << false << Lines{};
    // A character beyond Latin-1 has no single-byte form, so it matches nothing, not even the ? in
    // the text.
    QTest::newRow("beyond Latin-1 never matches") << QByteArray("cost: ? euro") << QString(QChar(0x20AC))
                                                  << false << Lines{};
    // Passing the size 6 keeps the embedded NUL; the search runs on through it and finds b at
    // offsets 2 and 5.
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
    // Each length is run both with and without case, giving twelve rows.
    for (int length : {1, 2, 3, 7, 16, 33}) {
        QTest::addRow("length %d without case", length) << length << false;
        QTest::addRow("length %d with case", length) << length << true;
    }
}

void tst_TextSearch::agreesWithPlainSearch()
{
    QFETCH(int, patternLength);
    QFETCH(bool, caseSensitive);
    // Seeded from the row, so a failure comes back with the same texts each run.
    std::mt19937 random(unsigned(patternLength) * 7919u + (caseSensitive ? 1u : 0u));
    // Both cases of a and of the Latin-1 letter, CR and LF for line counting, and @ and `, which
    // must never fold together.
    const char alphabet[] = {'a', 'A', 'b', '\r', '\n', '\xE9', '\xC9', '@', '`'};
    std::uniform_int_distribution<int> pick(0, int(sizeof alphabet) - 1);
    for (int round = 0; round < 40; ++round) {
        // Few distinct bytes, so hits are dense and overlap.
        QByteArray text;
        // Sizes grow by 37 bytes a round, from 1 to 1444, so texts end at many different offsets.
        const int size = 1 + round * 37;
        for (int i = 0; i < size; ++i)
            text.append(alphabet[pick(random) % (round % 3 == 0 ? 3 : int(sizeof alphabet))]);
        // Taking the pattern from the text makes it occur at least once; near the end mid returns
        // fewer bytes, and then a run of a's of full length is used instead.
        QByteArray what = text.mid(qsizetype(random() % quint32(text.size())), patternLength);
        if (what.size() < patternLength)
            what = QByteArray(patternLength, 'a');
        const QString whatText = QString::fromLatin1(what);
        QCOMPARE(search(text, whatText, caseSensitive), reference(text, what, caseSensitive));
        // The upper-cased pattern checks folding from the capital side; with case it is compared
        // against the reference just the same.
        const QByteArray upper = whatText.toUpper().toLatin1();
        QCOMPARE(search(text, QString::fromLatin1(upper), caseSensitive), reference(text, upper, caseSensitive));
    }
}

void tst_TextSearch::breaksCountedIncrementally()
{
    // Forty CR LF pairs, then forty lone CRs and forty LFs: 40 + 80 breaks in all.
    const QByteArray text = QByteArray("a\r\n").repeated(40) + QByteArray("b\rc\n").repeated(40);
    LineCounter counter(text.constData(), text.size());
    qint64 expected = 1;
    qsizetype last = 0;
    // lineAt is asked at rising positions 0, 5, 10, and so on; the expected line is 1 plus the
    // breaks in [0, pos), built up by adding the breaks of each step [last, pos).
    for (qsizetype pos = 0; pos < text.size(); pos += 5) {
        expected += LineCounter::countBreaks(text.constData(), text.size(), last, pos);
        last = pos;
        QCOMPARE(counter.lineAt(pos), expected);
    }
    QCOMPARE(LineCounter::countBreaks(text.constData(), text.size(), 0, text.size()), 40 + 80);

    // Long stretches, beyond what one pass of the vector counter sums, also
    // where every byte ends a line.
    std::mt19937 random(4242);
    // A random mix of x, CR and LF, then texts of all LF and all CR in which every byte is a
    // break.
    const char pieces[] = {'x', '\r', '\n'};
    QByteArray mixed;
    for (int i = 0; i < 50000; ++i)
        mixed.append(pieces[random() % 3]);
    for (const QByteArray &longText : {mixed, QByteArray(50000, '\n'), QByteArray(50000, '\r')}) {
        // The look-ahead at p + 1 checks against the whole text, not just the range, so a CR whose
        // LF lies past the range end is not counted.
        auto plainCount = [&longText](qsizetype from, qsizetype to) {
            qint64 breaks = 0;
            for (qsizetype p = from; p < to; ++p) {
                if (longText.at(p) == '\n'
                    || (longText.at(p) == '\r' && !(p + 1 < longText.size() && longText.at(p + 1) == '\n')))
                    ++breaks;
            }
            return breaks;
        };
        // Ranges start and end at odd offsets and leave out the last byte, so range edges inside
        // the text are checked, not only its ends.
        for (const auto &[from, to] : {std::pair<qsizetype, qsizetype>{0, 50000}, {3, 49999}, {17, 4113}, {4080, 9000}})
            QCOMPARE(LineCounter::countBreaks(longText.constData(), longText.size(), from, to), plainCount(from, to));
    }
}

// Pieces far smaller than the file put every seam position under an
// occurrence and between a CR and its LF; the whole-text search decides
// what is right.
void tst_TextSearch::piecesAgreeWithWholeText_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("pieceSize");
    // Patterns include a CR LF pair and a 20-byte run longer than pieces of 16 and 17, so one hit
    // can span several seams.
    for (const char *what : {"a", "\n", "\r\n", "ab", "abA", "aaaaaaaaaaaaaaaaaaaa"})
        for (int piece : {16, 17, 31, 64, 1000}) {
            // Percent encoding keeps CR and LF out of the row name.
            QTest::addRow("\"%s\", pieces of %d", QByteArray(what).toPercentEncoding().constData(), piece)
                << QString::fromLatin1(what) << piece;
        }
}

void tst_TextSearch::piecesAgreeWithWholeText()
{
    QFETCH(QString, what);
    QFETCH(int, pieceSize);
    QTemporaryDir dir;
    std::mt19937 random(unsigned(pieceSize) * 31u + unsigned(what.size()));
    const char alphabet[] = {'a', 'A', 'b', '\r', '\n'};
    for (int round = 0; round < 10; ++round) {
        QByteArray text;
        // Texts grow by 211 bytes a round, up to 1900, so with pieces of 16 a file is split more
        // than a hundred times.
        const int size = 1 + round * 211;
        for (int i = 0; i < size; ++i)
            text.append(alphabet[random() % sizeof alphabet]);
        const QString path = dir.filePath(QStringLiteral("t%1.qc").arg(round));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();

        const TextFinder finder(what, false);
        // The second argument sets the piece size, so the file is searched in chunks, yet hits and
        // breaks across a seam must come out as in the whole text.
        FileSearch pieces(finder, pieceSize);
        Lines lines;
        QCOMPARE(pieces.searchFile(QFile::encodeName(path), lines), FileSearch::Outcome::Searched);
        QCOMPARE(lines, search(text, what, false));
    }
}

void tst_TextSearch::unreadableFiles()
{
    QTemporaryDir dir;
    const TextFinder finder(QStringLiteral("x"), false);
    FileSearch search(finder);
    Lines lines;
    // A missing file and a folder both give Unreadable, and neither adds lines.
    QCOMPARE(search.searchFile(QFile::encodeName(dir.filePath(QStringLiteral("missing.qc"))), lines),
             FileSearch::Outcome::Unreadable);
    QCOMPARE(search.searchFile(QFile::encodeName(dir.path()), lines), FileSearch::Outcome::Unreadable);
    QVERIFY(lines.empty());
}

// Cancel is heard between the pieces of one large file, not only between files.
void tst_TextSearch::cancelWithinAFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.qc"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray line = "hit\n";
    for (int i = 0; i < 4096; ++i)
        file.write(line);
    file.close();

    const TextFinder finder(QStringLiteral("hit"), false);
    // Pieces of 1024 bytes split the 16384-byte file, 4096 lines of 4 bytes, into 16.
    FileSearch search(finder, 1024);
    // Cancel is set before the call, yet the first piece is still searched; the stop is heard only
    // before the next one.
    std::atomic<bool> cancel{true};
    Lines lines;
    QCOMPARE(search.searchFile(QFile::encodeName(path), lines, &cancel), FileSearch::Outcome::Cancelled);
    // Only the first piece was searched.
    QCOMPARE(qsizetype(lines.size()), 1024 / line.size());
    QCOMPARE(lines.back(), 1024 / line.size());
}

// Many files of mixed sizes, searched by several threads while the list is
// still being handed over in bits: every file arrives once, in order.
void tst_TextSearch::parallelSearchKeepsOrder()
{
    QTemporaryDir dir;
    std::mt19937 random(77);
    std::vector<QByteArray> files;
    std::vector<Lines> expected;
    for (int i = 0; i < 300; ++i) {
        // Every fiftieth file is too large to be read in one batch piece.
        const int repeats = i % 50 == 10 ? 6000 : int(random() % 200);
        const QByteArray text = QByteArray("nothing\nself\n").repeated(repeats) + "self";
        const QString path = dir.filePath(QStringLiteral("f%1.qc").arg(i));
        if (i % 7 != 3) { // every seventh file is missing: no hits, still handed on
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Files with i % 5 == 0 hold only none and so have no hits.
            file.write(i % 5 == 0 ? QByteArray("none") : text);
        }
        files.push_back(QFile::encodeName(path));
        // Expected lines come from the whole-text search without case, since the pattern SELF is
        // upper case.
        expected.push_back(i % 7 == 3 || i % 5 == 0 ? Lines{} : search(text, QStringLiteral("SELF"), false));
    }

    const TextFinder finder(QStringLiteral("SELF"), false);
    // One, two and four threads with batch reading, then one and two without it.
    for (const auto &[threads, batched] : {std::pair{1, true}, {2, true}, {4, true}, {1, false}, {2, false}}) {
        ParallelFileSearch parallel(finder, threads);
        parallel.setBatchReading(batched);
        size_t given = 0;
        // Hands over 1 to 5 paths per call, depending on how many were given so far, and returns
        // whether more remain, so searching starts before the list is complete.
        auto source = [&](std::vector<FoundFile> &more) {
            const size_t count = std::min<size_t>(1 + given % 5, files.size() - given);
            for (size_t i = 0; i < count; ++i)
                more.push_back({files[given++], nullptr, 0});
            return given < files.size();
        };
        qsizetype nextIndex = 0;
        bool inOrder = true;
        std::vector<Lines> seen;
        // The sink must see indexes 0, 1, 2 in turn, each once, with the path given at that index;
        // run must return true for a search that ran to the end.
        QVERIFY(parallel.run(source, [&](SearchedFile &file) {
            inOrder = inOrder && file.index == nextIndex++ && file.path == files[size_t(file.index)];
            seen.push_back(file.lines);
        }));
        QVERIFY(inOrder);
        QVERIFY(parallel.allFound());
        QCOMPARE(parallel.filesFound(), qsizetype(files.size()));
        QVERIFY(seen == expected);
    }
}

void tst_TextSearch::cancelStopsTheParallelSearch()
{
    QTemporaryDir dir;
    std::vector<QByteArray> files;
    for (int i = 0; i < 50; ++i) {
        files.push_back(QFile::encodeName(dir.filePath(QStringLiteral("f%1.qc").arg(i))));
        QFile file(QFile::decodeName(files.back()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hit");
    }
    const TextFinder finder(QStringLiteral("hit"), false);
    ParallelFileSearch parallel(finder, 2);
    std::atomic<bool> cancel{false};
    qsizetype handed = 0;
    bool gapless = true;
    // All fifty paths come in one call that returns false, so the list is complete from the start.
    const bool complete = parallel.run(
        [&files](std::vector<FoundFile> &more) {
            for (const QByteArray &path : files)
                more.push_back({path, nullptr, 0});
            return false;
        },
        [&](SearchedFile &file) {
            gapless = gapless && file.index == handed;
            // Cancel is set from inside the sink at the third file; results already found may
            // still arrive, but with no gap in the indexes and never all fifty.
            if (++handed == 3)
                cancel = true;
        },
        &cancel);
    // run reports false once cancelled.
    QVERIFY(!complete);
    QVERIFY(gapless);
    QVERIFY(handed >= 3);
    QVERIFY(handed < 50);
}

// The batch hands on a file only when it holds the whole of it; anything
// else (too large, missing, a folder) is left to the plain way, and a slot
// used before never gives its earlier file for a missing one. A fifo with
// no writer reads as empty, as it does the plain way, and never hangs.
void tst_TextSearch::batchReadingGivesOnlyWholeFiles()
{
    // Without batch reading on this system the test is skipped.
    BatchFileReader reader;
    if (!reader.isAvailable())
        QSKIP("batch reading is not offered by this system; every file is read the plain way");
    QTemporaryDir dir;
    // Only a file strictly smaller than pieceSize is whole: one byte less fits, exactly pieceSize
    // does not.
    const qsizetype piece = BatchFileReader::pieceSize;
    struct Case {
        QString name;
        QByteArray bytes;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"empty.qc", "", true},
        {"small.qc", "void() main =\r\n{\n};\n", true},
        {"just-fits.qc", QByteArray(piece - 1, 'x'), true},
        {"exactly-a-piece.qc", QByteArray(piece, 'y'), false},
        {"larger.qc", QByteArray(piece + 1, 'z'), false},
    };
    std::vector<FoundFile> files;
    for (const Case &c : cases) {
        QFile file(dir.filePath(c.name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(c.bytes), c.bytes.size());
        files.push_back({QFile::encodeName(file.fileName()), nullptr, 0});
    }
    // A missing path and the folder itself must give no bytes.
    files.push_back({QFile::encodeName(dir.filePath(QStringLiteral("missing.qc"))), nullptr, 0});
    files.push_back({QFile::encodeName(dir.path()), nullptr, 0});
#ifdef Q_OS_UNIX
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe.qc")));
    // A fifo with no writer: opening it for reading normally blocks until a writer appears, so the
    // batch must not wait on it.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    files.push_back({fifo, nullptr, 0});
#endif
    // One read fills slot i with file i; wholeFile(i, &size) then gives its bytes or null.
    reader.read(files.data(), int(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        qsizetype size = -1;
        const char *bytes = reader.wholeFile(int(i), &size);
        if (files[i].path.endsWith("pipe.qc")) {
            // For the fifo, either no bytes or an empty file is accepted.
            QVERIFY(!bytes || size == 0);
        } else if (i < cases.size() && cases[i].whole) {
            QVERIFY2(bytes, qPrintable(cases[i].name));
            QCOMPARE(QByteArray(bytes, size), cases[i].bytes);
        } else {
            QVERIFY2(!bytes, files[i].path.constData());
        }
    }

    // The same slots again, now each holding what another slot held: the
    // missing file comes first, where a whole file was read before.
    std::vector<FoundFile> again(files.rbegin(), files.rend());
    // Reversed, then rotated right by three, so most slots get a different file; slot 0, which
    // held empty.qc, is then given a missing file.
    std::rotate(again.begin(), again.begin() + qsizetype(again.size()) - 3, again.end());
    again.front() = {QFile::encodeName(dir.filePath(QStringLiteral("still-missing.qc"))), nullptr, 0};
    reader.read(again.data(), int(again.size()));
    qsizetype size = -1;
    // Slot 0 must report nothing, not the empty.qc contents from the earlier read.
    QVERIFY(!reader.wholeFile(0, &size));
    for (size_t i = 1; i < again.size(); ++i) {
        // Finds the slot's path among the cases; the missing file and the folder find none and
        // must give no bytes.
        const auto it = std::find_if(cases.begin(), cases.end(), [&](const Case &c) {
            return QFile::encodeName(dir.filePath(c.name)) == again[i].path;
        });
        const char *bytes = reader.wholeFile(int(i), &size);
        if (again[i].path.endsWith("pipe.qc"))
            continue;
        QCOMPARE(bytes != nullptr, it != cases.end() && it->whole);
        if (bytes)
            QCOMPARE(QByteArray(bytes, size), it->bytes);
    }
}

// Batches found while the window was busy are handed on one per turn of the
// event loop, with other events between them, and the end comes after the
// last of them.
void tst_TextSearch::resultsReachTheWindowBetweenOtherEvents()
{
    QTemporaryDir dir;
    // Three files of 60000 hits each, 180000 in all.
    for (int i = 0; i < 3; ++i) {
        QFile file(dir.filePath(QStringLiteral("hits%1.qc").arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("hit\n").repeated(60000));
    }
    FindInFilesJob job;
    QVERIFY(job.start({dir.path(), QStringLiteral("hit"), true, false}));
    // The window is busy while the whole search runs and posts its batches.
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // A zero-interval timer fires once per pass of the event loop, so turns at each batch tells
    // which pass delivered it.
    int turns = 0;
    QTimer turn;
    connect(&turn, &QTimer::timeout, [&turns] { ++turns; });
    turn.start(0);
    std::vector<int> turnOfBatch;
    qsizetype hits = 0;
    // Connected after the sleep, while the batches wait to be handed on by the event loop.
    connect(&job, &FindInFilesJob::resultsFound, [&](const FindResultBatch &batch) {
        turnOfBatch.push_back(turns);
        hits += qsizetype(batch.hits.size());
    });
    QSignalSpy finished(&job, &FindInFilesJob::finished);
    QVERIFY(job.isRunning());
    // wait runs the event loop for up to 20 seconds; that is what delivers both the batches and
    // the timer ticks.
    QVERIFY(finished.wait(20000));
    // The first argument of finished must be false for this search, which was never cancelled.
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(hits, 180000);
    QVERIFY(!job.isRunning());
    // Strictly rising turn numbers mean no two batches arrived in the same pass of the loop.
    QVERIFY(turnOfBatch.size() >= 3);
    for (size_t i = 1; i < turnOfBatch.size(); ++i)
        QVERIFY2(turnOfBatch[i] > turnOfBatch[i - 1], qPrintable(QStringLiteral("batch %1").arg(i)));
}

// A name that is not valid UTF-8 survives the walk and is searched under
// its own bytes, and its decoded form turns back into the same bytes.
void tst_TextSearch::nativeNamesKeptAsBytes()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // A lone 0xE9 is not valid UTF-8, while the second name spells é as valid UTF-8.
    const QByteArray latin = folder + "/lat\xe9.qc";
    const QByteArray utf8 = folder + "/mod\xc3\xa9.qc";
    for (const QByteArray &name : {latin, utf8}) {
        // Plain POSIX calls on the raw bytes, so no Qt name conversion takes part.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "x\nself\n", 7), 7);
        ::close(fd);
    }
    FolderWalk walk(dir.path(), true);
    std::vector<FoundFile> found;
    // next is called until it returns false, gathering every file found into found.
    while (walk.next(found)) {
    }
    QCOMPARE(found.size(), size_t(2));
    const TextFinder finder(QStringLiteral("self"), false);
    FileSearch search(finder);
    for (const FoundFile &file : found) {
        // Opened once by the name within its open folder, once by the whole path.
        Lines lines;
        QVERIFY(file.folder);
        QCOMPARE(search.searchFile(file, lines), FileSearch::Outcome::Searched);
        QCOMPARE(search.searchFile(file.path, lines), FileSearch::Outcome::Searched);
        QCOMPARE(lines, (Lines{2, 2}));
    }
    // The expected order is the byte order of the names, lat before mod.
    QCOMPARE(found[0].path, latin);
    QCOMPARE(found[1].path, utf8);
    for (const QByteArray &name : {latin, utf8}) {
        // decode then encode must give back the exact bytes, and display must not show the code
        // point that stands for the raw byte.
        const QString decoded = NativeName::decode(name);
        QCOMPARE(NativeName::encode(decoded), name);
        QVERIFY(!NativeName::display(decoded).contains(QChar(0xDCE9)));
    }
    // The undecodable byte 0xE9 becomes U+DCE9, which holds the byte, while the valid UTF-8 name
    // decodes to é.
    QVERIFY(NativeName::decode(latin).endsWith(QStringLiteral("lat") + QChar(0xDCE9) + QStringLiteral(".qc")));
    QVERIFY(NativeName::decode(utf8).endsWith(QStringLiteral("mod\u00e9.qc")));
    QCOMPARE(NativeName::display(NativeName::decode(latin)),
             QString::fromLocal8Bit(latin)); // shown as Qt shows any undecodable byte
#else
    QSKIP("names are UTF-16 on this system");
#endif
}

// Runs the tests without a GUI application; the moc include supplies the metadata for this file's
// test class.
QTEST_GUILESS_MAIN(tst_TextSearch)
#include "tst_textsearch.moc"
