// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class MessageScanner;

// One line of the compiler's log: the text the Immediate list shows, and
// what it points at, worked out once when the log is read.
struct CompilerMessage
{
    // In the order the double-click tests them: a line ending in ".qc" is a
    // file, then "WARNING" and "ERROR" at the start, any letter case.
    enum class Kind { Error, Warning, File, Other };

    Kind kind = Kind::Other;
    QString text;
    // Whether a double-click leads anywhere; a warning or error line only
    // when it fits its grammar.
    bool opens = false;
    // The file as the message names it, native separators; a relative name
    // counts from the project folder.
    QString file;
    // The line number as the message writes it; empty for none.
    QString lineText;
    // The line starts with "ERROR" (any case): the compile failed, even when
    // the line also ends in ".qc" and so counts as a file line.
    bool reportsError = false;

    // lineText as a number, 0 when there is none or it is not a number.
    int line() const { return lineText.toInt(); }

    static CompilerMessage fromLine(const QString &text, MessageScanner &scanner);
};
