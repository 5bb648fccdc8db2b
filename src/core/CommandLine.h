// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PathStyle.h"

#include <QList>
#include <QString>
#include <QStringList>

struct CommandLineRequest
{
    bool isProject = false;
    QString path;
    int line = 0; // 0: no particular line
};

// What the program's argument text asks for: a project (a path ending in
// "progs.src", without case) or a document, optionally with a line.
class CommandLine
{
public:
    // currentFolder makes a relative path absolute before anything else.
    // Windows style: the line follows the first "/". POSIX style, where every
    // path is full of "/": the text after the last "/" is the line only when
    // it is a whole number and the text before it is not an existing folder.
    static CommandLineRequest parse(const QString &text, const PathStyle &style, const QString &currentFolder);
    // Each argument on its own, in the order given; empty ones ask for nothing.
    static QList<CommandLineRequest> parseAll(const QStringList &arguments, const PathStyle &style,
                                              const QString &currentFolder);
};
