// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PathStyle.h"

#include <QString>

// Cuts a compiler message into its parts. The position is kept between
// calls of getnextpart, and the second part's delimiter is never looked for
// among its first three characters, so a drive letter's ":" stays inside a
// location. Positions are 0-based; the search ignores letter case.
class MessageScanner
{
public:
    enum class Kind { File, Warning, Error, Other };

    // What a message points at: the file as named in it (native separators)
    // and the line as text, unconverted.
    struct Location
    {
        bool valid = false;
        QString file;
        QString lineText;
    };

    explicit MessageScanner(PathStyle style = PathStyle::native()) : m_style(style) {}

    // The double-click test: a line ending in ".qc" (case counts) is a file,
    // then "WARNING", then "ERROR" at the start, upper-cased.
    static Kind kind(const QString &line);

    void start(const QString &text);
    QString getnextpart(const QString &findpart);

    // Where a message leads: the path and line text for OpenDocument.
    struct Jump
    {
        bool opens = false;
        QString path;
        QString lineText;
    };

    // The double-click on an output line: a file line opens that file at no
    // line, a warning or error line its location under the project folder.
    Jump jumpFor(const QString &line, const QString &projectFolder);
    // The jump of one message in error or warning mode; the file is always
    // taken relative to the project folder.
    Jump goToMessage(bool errorMode, const QString &line, const QString &projectFolder);

    // The location of a message in error mode (errorMode) or warning mode;
    // invalid when the line does not fit that mode's grammar.
    Location parse(bool errorMode, const QString &line);
    // The reading for names the grammar above cannot carry (a blank, "(" or
    // ":" in the path): the file is everything after the kind word and its
    // blank up to the "(" that directly precedes "digits):", blanks kept.
    Location parseKeepingBlanks(const QString &line) const;
    // Which reading a jump takes: the one above while its file exists under
    // projectFolder, else the blank-keeping one when its file exists; with
    // neither, the one above as it is (its failure is the loader's to tell).
    Location locate(bool errorMode, const QString &line, const QString &projectFolder);

    int MsgScanPos = 0;
    int MsgScanHit = 0;
    int MsgPartNumber = 0;

private:
    PathStyle m_style;
    QString m_text;
};
