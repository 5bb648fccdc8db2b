// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Follows a log another process is still writing: each read returns the
// whole lines added since the last one; a line still being written waits
// for its line feed until finish().
class EngineLogReader
{
public:
    explicit EngineLogReader(const QString &path = QString());

    QString path() const { return m_path; }
    // The lines completed since the last read. A log that is not there yet
    // gives none.
    QStringList readLines();
    // Everything left, the unfinished last line included.
    QStringList finish();

    // Engines print 8-bit text: UTF-8 where it is valid, else one character
    // per byte. Carriage returns at line ends are dropped.
    static QString decodeLine(QByteArray bytes);

private:
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_partial;
};
