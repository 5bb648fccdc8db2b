// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// QuakeC that only current compilers accept, named the way a modder knows
// it, so that an old compiler's "\":\" is not a type" can be explained: the
// compiler driver writes the notice into the log, and the IDE shows it in
// the status bar as well.
class NewerSyntax
{
public:
    // What on a source line an old compiler would not understand, as a
    // short description; empty when nothing on it is new.
    static QString find(const QString &line);
    // The same for a line of progs.src: a directive of current compilers.
    static QString findDirective(const QString &line);

    // "The compiler <described> is older than this code: it does not
    // understand <what> (<where>)."
    static QString notice(const QString &compiler, const QString &what, const QString &where);
    static QString advice();
    // Whether a log line is such a notice.
    static bool isNotice(const QString &line);
};
