// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// One token of QuakeC source, of the 1996 dialect or of the current one.
// Positions count bytes: start is the offset in the text it was read from,
// line and column are 0-based (a column counts bytes, not characters).
struct QcToken
{
    enum Kind : quint8 {
        End,        // past the last token
        Name,       // a name or keyword; bytes 0x80-0xFF count as letters
        Number,     // 12, 1.5, .5, 0x1F, 3i, 1e3
        String,     // "..." with its quotes and escapes as written
        Char,       // 'a', '\n': one character in single quotes
        Vector,     // '0 0 1'
        Punct,      // an operator or punctuation, longest match: "+=", "...", "::", "><"
        FrameMacro, // $name in code: a model frame's number (start/length cover the "$")
        Directive,  // $word opening a line: "$frame", "$cd" (the rest of the line follows as tokens)
        Hash,       // "#" (or "##"): at a line start it opens a preprocessor line
        Unknown,    // a byte that opens no token ("`", "@", a control byte)
    };
    enum Flag : quint8 {
        LineStart = 1,   // the first token on its line (a "\" line splice does not start one)
        SpaceBefore = 2, // blanks or a comment stand between it and the token before
        Unclosed = 4,    // a string, character or vector whose closing quote is missing
        IntegerForm = 8, // a number written as an integer: 12, 0x1F, 3i (not 1.5, 1e3)
    };

    int start = 0;
    int length = 0;
    int line = 0;
    int column = 0;
    Kind kind = End;
    quint8 flags = 0;

    bool lineStart() const { return flags & LineStart; }
    bool spaceBefore() const { return flags & SpaceBefore; }
    QByteArrayView text(QByteArrayView source) const { return source.sliced(start, length); }
};
Q_DECLARE_TYPEINFO(QcToken, Q_PRIMITIVE_TYPE);

// A token as the parser reads it, after the preprocessor: its text, and the
// place it was read from. file indexes the file list of the unit the token
// belongs to. A token that a macro gave has its place in the macro's
// definition and expansion set (the index of the expansion, whose call site
// is where the editor shows it); a token made by "#" or "##" has its call
// site's place. A token of a macro's argument is the one written at the call:
// its place and expansion are where it was written (expansion -1 for one in
// the source), inside the call site's span. flags holds QcToken::Flag bits
// only; the first token of an expansion has the LineStart and SpaceBefore
// of the name it stands for, and no other token of a macro has LineStart.
struct QcSourceToken
{
    QByteArrayView text;
    int file = 0;
    int start = 0;
    int line = 0;
    int column = 0;
    int expansion = -1;
    QcToken::Kind kind = QcToken::End;
    quint8 flags = 0;

    bool is(QByteArrayView word) const { return text == word; }
    bool isName() const { return kind == QcToken::Name; }
    bool isPunct(QByteArrayView op) const { return kind == QcToken::Punct && text == op; }
};
Q_DECLARE_TYPEINFO(QcSourceToken, Q_PRIMITIVE_TYPE);
