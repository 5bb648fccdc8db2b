// SPDX-License-Identifier: GPL-3.0-or-later
// Lexes any bytes and checks what the lexer promises: tokens in order,
// inside the text, never overlapping, one End at the end, and each one's
// line and column those of its first byte (lines end at CR LF, LF or CR).
#include "core/QcLexer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));

    // Where each line starts, counted apart from the lexer.
    std::vector<int> lineStarts{0};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        if (text[i] == '\n' || text[i] == '\r')
            lineStarts.push_back(int(i + 1));
    }

    const QcLexer::Result result = QcLexer::tokenize(text, true);
    check(!result.tokens.empty() && result.tokens.back().kind == QcToken::End);
    check(result.lineCount == int(lineStarts.size()));
    int at = 0;
    for (size_t i = 0; i < result.tokens.size(); ++i) {
        const QcToken &t = result.tokens[i];
        check((t.kind == QcToken::End) == (i + 1 == result.tokens.size()));
        check(t.start >= at && t.length >= 0 && t.start + t.length <= text.size());
        check(t.kind == QcToken::End || t.length > 0);
        check(t.line >= 0 && t.line < int(lineStarts.size()));
        check(lineStarts[size_t(t.line)] <= t.start);
        check(size_t(t.line) + 1 == lineStarts.size() || t.start < lineStarts[size_t(t.line) + 1]
              || t.kind == QcToken::End);
        check(t.column == t.start - lineStarts[size_t(t.line)]);
        if (t.kind == QcToken::Name) {
            for (const char c : t.text(text))
                check(QcLexer::isNameChar(c));
        }
        at = t.start + t.length;
    }
    int commentEnd = 0;
    for (const QcLexer::Comment &c : result.comments) {
        check(c.start >= commentEnd && c.length >= 2 && c.start + c.length <= text.size());
        check(c.firstLine <= c.lastLine && c.lastLine < int(lineStarts.size()));
        check(!c.unclosed || c.start + c.length == text.size());
        commentEnd = c.start + c.length;
    }

    // Token by token gives the same tokens.
    QcLexer lexer(text);
    for (const QcToken &t : result.tokens) {
        const QcToken n = lexer.next();
        check(n.start == t.start && n.length == t.length && n.kind == t.kind && n.flags == t.flags
              && n.line == t.line && n.column == t.column);
    }
    check(lexer.next().kind == QcToken::End);
    return 0;
}
