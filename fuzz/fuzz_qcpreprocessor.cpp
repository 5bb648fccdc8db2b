// SPDX-License-Identifier: GPL-3.0-or-later
// Preprocesses any bytes, with includes, and checks what the result
// promises once the preprocessor and the input are gone: every token's text
// lies in a buffer the result keeps alive, every index names an entry, and
// the tokens end with one End.
//
// The input is up to four files split at "\n--\n": the source, then the
// files "1.qc", "2.qc" and "3.qc" beside it, which "#include" can name (or
// any other path, which is missing). A second run reads the file "1.qc" as
// the next source of the project, with the macros the first one left.
#include "core/QcPreprocessor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void verify(const QcPreprocessed &p)
{
    check(!p.tokens.empty() && p.tokens.back().kind == QcToken::End);
    check(!p.files.isEmpty());
    // The buffers the tokens may point into
    std::vector<std::pair<const char *, const char *>> buffers;
    for (const QByteArray &t : p.texts)
        buffers.emplace_back(t.constData(), t.constData() + t.size());
    for (const auto &e : p.expansions) {
        check(e.macro != nullptr);
        buffers.emplace_back(e.macro->text.constData(), e.macro->text.constData() + e.macro->text.size());
    }
    // Distinct live allocations never overlap: the one that starts last
    // before a token is the only one that can hold it.
    std::sort(buffers.begin(), buffers.end());
    buffers.erase(std::unique(buffers.begin(), buffers.end()), buffers.end());
    const auto kept = [&](QByteArrayView text) {
        const char *begin = text.data();
        auto it = std::upper_bound(buffers.begin(), buffers.end(), begin,
                                   [](const char *p, const auto &b) { return p < b.first; });
        if (it == buffers.begin())
            return false;
        --it;
        return it->first <= begin && begin + text.size() <= it->second;
    };
    unsigned checksum = 0;
    const int files = int(p.files.size());
    for (size_t i = 0; i < p.tokens.size(); ++i) {
        const QcSourceToken &t = p.tokens[i];
        check((t.kind == QcToken::End) == (i + 1 == p.tokens.size()));
        check(t.file >= 0 && t.file < files);
        check(t.line >= 0 && t.column >= 0 && t.start >= 0);
        check(t.expansion >= -1 && t.expansion < int(p.expansions.size()));
        check((t.flags & ~0x0F) == 0);
        check(t.kind != QcToken::Directive);
        if (!t.text.isEmpty()) {
            check(kept(t.text));
            for (const char c : t.text)
                checksum += static_cast<unsigned char>(c); // reads every byte: ASan sees a freed one
        }
    }
    for (size_t i = 0; i < p.expansions.size(); ++i) {
        const auto &e = p.expansions[i];
        check(e.file >= 0 && e.file < files && e.length > 0);
        check(e.parent >= -1 && e.parent < int(i));
    }
    for (const auto &r : p.inactive)
        check(r.file >= 0 && r.file < files && r.firstLine <= r.lastLine);
    for (const auto &d : p.diagnostics)
        check(d.file >= 0 && d.file < files && d.length > 0 && !d.message.isEmpty());
    for (const auto &d : p.directives)
        check(d.file >= 0 && d.file < files && d.line <= d.lastLine);
    for (const auto &f : p.frames)
        check(f.file >= 0 && f.file < files);
    for (const auto &m : p.definitions)
        check(m != nullptr && !m->name.isEmpty());
    volatile unsigned sink = checksum;
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> parts;
    {
        const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
        qsizetype from = 0;
        while (parts.size() < 3) {
            const qsizetype cut = input.indexOf("\n--\n", from);
            if (cut < 0)
                break;
            parts.append(input.mid(from, cut - from));
            from = cut + 4;
        }
        parts.append(input.mid(from));
    }
    QHash<QString, QByteArray> files;
    for (qsizetype i = 1; i < parts.size(); ++i)
        files.insert(QStringLiteral("/fuzz/%1.qc").arg(i), parts[i]);

    QcPreprocessed alone;
    QcPreprocessed first;
    QcPreprocessed second;
    {
        QcPreprocessor pp;
        pp.setIncludeReader([&files](const QString &path) -> std::optional<QByteArray> {
            const auto found = files.constFind(path);
            if (found == files.constEnd())
                return std::nullopt;
            return QByteArray(found->constData(), found->size()); // a copy of its own
        });
        pp.define("FUZZ");
        pp.define("TWICE(x)", "((x) + (x))", QStringLiteral("/fuzz/progs.src"), 3);
        QByteArray source(parts[0].constData(), parts[0].size());
        alone = QcPreprocessor::tokensOnly(QStringLiteral("/fuzz/main.qc"), source);
        first = pp.run(QStringLiteral("/fuzz/main.qc"), source);
        const QcMacroTable between = pp.macros();
        if (parts.size() > 1)
            second = pp.run(QStringLiteral("/fuzz/1.qc"), QByteArray(parts[1].constData(), parts[1].size()));
        pp.setMacros(between);
        source.fill('\0');
    }
    files.clear();
    parts.clear();
    verify(alone);
    check(alone.expansions.empty() && alone.diagnostics.empty() && alone.inactive.empty());
    verify(first);
    if (!second.tokens.empty())
        verify(second);
    return 0;
}
