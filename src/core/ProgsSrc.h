// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ProjectList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The progs.src format: the pane shows only the lines that name a source the
// compiler reads (ProgsSource decides which), but every other line of the
// file (directives, comments, blank lines, the output line) is kept where
// it was, with the file's own line breaks, so that a changed list changes
// only its own lines.
class ProgsSrc
{
public:
    // The output line used when a file names none. An empty one would make
    // the compiler take the first source as its output and overwrite it.
    static QString defaultOutput() { return QStringLiteral("../progs.dat"); }

    static ProjectList read(const QByteArray &bytes);
    // headerLine is the line this program writes at the top; an old one of
    // any version is recognised by its first 15 characters.
    static QByteArray write(const ProjectList &list, const QString &headerLine);

    // Whether write puts a header line at the top: not when the first entry
    // already begins like one (prefix: the header's first 15 characters).
    static bool writesHeader(const ProjectList &list, const QString &prefix);

    // Lines ended by CR LF, LF or a lone CR; a last line without a break
    // is a line too.
    static QStringList splitLines(const QString &text);
    // The lines of a text split at LF with every CR removed, and a last line
    // without LF as an item of its own.
    static QStringList FillListFromText(const QString &text);

private:
    static QString headerPrefix(const QString &headerLine) { return headerLine.left(15); }
};
