// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The QuakeC compilers a modder may have: found on PATH by their usual
// names, or any program picked by hand, each with the version it reports.
// Used by Options > Compiler to offer them and by the compiler driver to say
// which one ran.
class QuakeCCompilers
{
public:
    // The names current and older compilers are installed under.
    static QStringList knownNames();
    // The knownNames found on PATH (one path each, in that order).
    static QStringList findOnPath();
    // What the program says of its version when asked, as the first line
    // that names one; empty when it reports none (Debian's fteqcc does not).
    // It runs with no shell in an empty folder of its own, so an old
    // compiler that takes every option for a compile finds nothing to build.
    static QString version(const QString &program);
    // "fteqcc 1.0 (/usr/bin/fteqcc)", or "... (reports no version)".
    static QString describe(const QString &program, const QString &version);
    // The version as it appears in the compiler's own words.
    static QString versionIn(const QString &printed);
};
