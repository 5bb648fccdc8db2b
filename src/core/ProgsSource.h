// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// progs.src as the compiler reads it: whitespace-separated names, "//" and
// "/* */" comments, double-quoted names; the first name is the output file,
// the rest are the sources in compile order. The compiler driver and the
// IDE's copy of the compiled output both read the output's path here, so
// they can never disagree on which file was built.
class ProgsSource
{
public:
    // The IDE compiles three folders deep in its private state folder, so an
    // output path may climb that far and no further.
    static constexpr int maxOutputClimb = 3;

    struct Item
    {
        QString name; // as written, bytes one per character
        int line = 0; // 1-based line of progs.src
    };

    static ProgsSource parse(const QByteArray &text);
    // The path of the compiled output as the compiler reads it from a
    // progs.src: its first item that is not a comment, without the blanks
    // and quotes around it, with "/" separators; empty when it names none.
    static QString compiledOutput(const QByteArray &text) { return parse(text).outputPath(); }
    // Whether an output path, taken from the compile folder, stays inside
    // the compile folder's private tree: relative, no drive, a file name,
    // and climbing no more than maxOutputClimb folders.
    static bool outputStaysInside(const QString &path);

    bool hasOutput() const { return m_hasOutput; }
    Item output() const { return m_output; }
    // The output item as a path with "/" separators, empty without one.
    QString outputPath() const;
    QList<Item> sources() const { return m_sources; }

private:
    bool m_hasOutput = false;
    Item m_output;
    QList<Item> m_sources;
};
