// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// Splits QuakeC text into the tokens the symbol index and the reference
// search read. Strings and comments are told apart by the colouring scanner
// itself, so what the editor shows as a comment is never read as code.
// Lines end at CR LF, LF or a lone CR.
class QuakeCTokenizer
{
public:
    struct Token
    {
        enum Kind : quint8 {
            Word,      // a name or keyword; bytes 0x80-0xFF count as letters
            Number,
            String,    // "..." (to the line end when unclosed)
            Vector,    // '0 0 1'
            Punct,     // one byte; "..." is one token
            Macro,     // $name in code: a frame macro's use (start/length cover the name)
            Directive, // $word opening a line ("$frame", "$cd", ...)
        };
        enum Context : quint8 {
            Code,
            FrameLine,     // a word on a "$frame" line: a frame macro's definition
            DirectiveLine, // a word on any other $ line (paths, model names)
            PreprocessorLine, // a line opened by "#"
        };
        int start = 0;
        int length = 0;
        int line = 0;
        int column = 0;
        Kind kind = Word;
        Context context = Code;
        bool lineStart = false; // the first token on its line
    };

    struct Comment
    {
        int start = 0;
        int length = 0;
        int firstLine = 0;
        int lastLine = 0;
        bool ownLine = false; // nothing but blanks before it on its first line
        bool block = false;
    };

    struct Result
    {
        std::vector<Token> tokens;
        QList<Comment> comments;
        int lineCount = 0;
    };

    static Result tokenize(const QByteArray &text, bool wantComments = true);

    static bool isNameStart(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
    }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
};
