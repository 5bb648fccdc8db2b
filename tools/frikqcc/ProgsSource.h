// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// progs.src as the compiler reads it: whitespace-separated names, "//" and
// "/* */" comments, double-quoted names; the first name is the output file,
// the rest are the sources in compile order.
class ProgsSource
{
public:
    struct Item
    {
        QString name; // as written, bytes one per character
        int line = 0; // 1-based line of progs.src
    };

    static ProgsSource parse(const QByteArray &text);

    bool hasOutput() const { return m_hasOutput; }
    Item output() const { return m_output; }
    QList<Item> sources() const { return m_sources; }

private:
    bool m_hasOutput = false;
    Item m_output;
    QList<Item> m_sources;
};
