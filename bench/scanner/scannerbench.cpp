// SPDX-License-Identifier: GPL-3.0-or-later
// Colours a generated QuakeC file of about a megabyte (the 1996 dialect
// with some lines of the current one) with the editor's scanner and prints
// the processor time of the best of several runs: the whole file at once,
// the file in 80-line pieces chained as the editor colours them, and one
// 80-line screen coloured again and again, as every key does.
//
// Usage: scanner-bench [megabytes] [runs]   (defaults: 1, 15)
#include "common/TlvFuncs.h"
#include "core/QuakeCLanguage.h"
#include "core/QuakeCScanner.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

const char *const sourceLines[] = {
    "/*",
    "==============",
    "monster_army_%d",
    "==============",
    "*/",
    "$frame stand1 stand2 stand3 stand4 stand5 stand6 stand7 stand8",
    "void() army_stand%d =[ $stand1, army_stand2 ] {ai_stand();};",
    "#ifdef COOP_%d",
    "void(entity attacker, float damage) army_pain%d =",
    "{",
    "\tlocal float r;",
    "\tlocal vector org = '0 0 %d';",
    "",
    "\tif (self.pain_finished > time)",
    "\t\treturn;",
    "\tr = random();",
    "\tif (r < 0.2)   // short pain",
    "\t{",
    "\t\tself.pain_finished = time + 0.6;",
    "\t\tsound (self, CHAN_VOICE, \"soldier/pain1.wav\", 1, ATTN_NORM);",
    "\t\tsprint (self, \"you got \\\"%d\\\" points\\n\");",
    "\t\tmakevectors (self.angles);",
    "\t\tself.velocity = v_forward * 300 + '0 0 200' + org;",
    "\t}",
    "\telse if (self.health < %d && self.flags & FL_ONGROUND)",
    "\t\tarmy_painb1 ();",
    "};",
    "#endif",
    "#define ARMY_HEALTH_%d 30 + \\",
    "\t\t10",
    "enumflags { ARMY_DEAF, ARMY_BLIND };",
    "float FL_FLY = %d;   // changes the SV_Movestep() behavior to not need to be on ground",
    ".float frags, health, max_health;",
};

QByteArray source(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 256);
    int n = 0;
    while (text.size() < size) {
        for (const char *line : sourceLines) {
            text += QByteArray(line).replace("%d", QByteArray::number(n++));
            text += '\n';
        }
    }
    return text;
}

// Processor time, so that other work on the machine counts less.
double milliseconds(const std::function<void()> &work)
{
    timespec start{};
    timespec end{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

double best(int runs, const std::function<void()> &work)
{
    double fastest = 1e30;
    for (int run = 0; run < runs; ++run)
        fastest = std::min(fastest, milliseconds(work));
    return fastest;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int megabytes = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 1;
    const int runs = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 15;
    const QuakeCScanner scanner(QuakeCLanguage::build(TlvFuncs::quakeCKeywords()));
    const QByteArray text = source(qsizetype(megabytes) << 20);
    QByteArray styles(text.size(), 0);

    std::vector<qsizetype> pieceStarts{0};
    int lines = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\n' && ++lines % 80 == 0)
            pieceStarts.push_back(i + 1);
    }
    pieceStarts.push_back(text.size());

    QList<QuakeCScanner::LineFold> folds;
    const double whole = best(runs, [&] {
        folds.clear();
        scanner.scan(text.constData(), text.size(), 0, QuakeCScanner::Carry(), styles.data(), &folds);
    });
    const double pieces = best(runs, [&] {
        QuakeCScanner::Carry carry;
        for (size_t p = 0; p + 1 < pieceStarts.size(); ++p) {
            QList<QuakeCScanner::LineFold> pieceFolds;
            carry = scanner.scan(text.constData() + pieceStarts[p], pieceStarts[p + 1] - pieceStarts[p],
                                 int(p * 80), carry, styles.data() + pieceStarts[p], &pieceFolds);
        }
    });
    const size_t middle = pieceStarts.size() / 2;
    const qsizetype screen = pieceStarts[middle + 1] - pieceStarts[middle];
    const int keys = 2000;
    const double typing = best(runs, [&] {
        for (int key = 0; key < keys; ++key) {
            QList<QuakeCScanner::LineFold> screenFolds;
            scanner.scan(text.constData() + pieceStarts[middle], screen, int(middle * 80), QuakeCScanner::Carry(),
                         styles.data() + pieceStarts[middle], &screenFolds);
        }
    });

    std::printf("file: %lld bytes, %lld lines\n", static_cast<long long>(text.size()),
                static_cast<long long>(folds.size()));
    std::printf("whole file: %.2f ms\n", whole);
    std::printf("80-line pieces: %.2f ms\n", pieces);
    std::printf("one screen: %.2f us\n", typing * 1000.0 / keys);
    return 0;
}
