// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// progs.src as the compiler reads it: whitespace-separated names, "//" and
// "/* */" comments, double-quoted names, and the directives current
// compilers know (#output, #copyright, #define, #undef, #pragma, #include,
// #includelist ... #endlist). The output is the #output argument, else the
// first plain name; the sources are the other plain names, the names inside
// #includelist blocks and #include arguments, in compile order. The
// compiler driver and the IDE both read the project here, so they can never
// disagree on which files are compiled or which file was built.
class ProgsSource
{
public:
    // The IDE compiles three folders deep in its private state folder, so an
    // output path may climb that far and no further.
    static constexpr int maxOutputClimb = 3;

    struct Item
    {
        QString name; // as written, without quotes, bytes one per character
        int line = 0; // 1-based line of progs.src, lines ending at LF
        // Where the name is in the text, quotes included, so that a copy of
        // the file can change the name and nothing else.
        qsizetype start = 0;
        qsizetype end = 0;
    };

    static ProgsSource parse(const QByteArray &text);
    // The path of the compiled output as the compiler reads it from a
    // progs.src, without the blanks and quotes around it, with "/"
    // separators; empty when it names none.
    static QString compiledOutput(const QByteArray &text) { return parse(text).outputPath(); }
    // Whether an output path, taken from the compile folder, stays inside
    // the compile folder's private tree: relative, no drive, a file name,
    // and climbing no more than maxOutputClimb folders.
    static bool outputStaysInside(const QString &path);

    bool hasOutput() const { return m_hasOutput; }
    Item output() const { return m_output; }
    // The output came from an #output line rather than the first name.
    bool outputFromDirective() const { return m_outputFromDirective; }
    // The output item as a path with "/" separators, empty without one.
    QString outputPath() const;
    QList<Item> sources() const { return m_sources; }
    // The project lists (some of) its sources between #includelist and #endlist.
    bool usesIncludeList() const { return m_usesIncludeList; }

private:
    bool m_hasOutput = false;
    bool m_outputFromDirective = false;
    bool m_usesIncludeList = false;
    Item m_output;
    QList<Item> m_sources;
};
