// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The lines of "immediate.log". The IDE treats a line that begins with
// "ERROR" as a failed compile and jumps to the last one, opens a line that
// ends in ".qc" as a file, and parses ERROR and WARNING lines for their
// location; these helpers keep every other line out of those three shapes.
// Texts are bytes held one per character (Latin-1), so nothing is re-encoded.
class LogLine
{
public:
    // "ERROR: <file>(<line>): <text>"
    static QString error(const QString &file, int line, const QString &text);
    // "WARNING: <file>(<line>): <text>"
    static QString warning(const QString &file, int line, const QString &text);
    // A bare relative path, which a double-click opens.
    static QString file(const QString &relativePath);
    // Any other line: never read as an error, a warning or a file.
    static QString text(const QString &line);

    static bool isError(const QString &line);

private:
    static bool startsWithKindWord(const QString &line);
    static QString notAFileName(const QString &text);
};
