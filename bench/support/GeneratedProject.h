// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// A generated QuakeC project for the benchmarks: file 0 has 5,000 lines (the
// one edited), the rest share what is left of the lines asked for.
struct Project
{
    QString folder;
    QString progsSrc;
    QStringList files;
    qint64 lines = 0;
    qint64 bytes = 0;
};

// Writes a generated input file; false when the disk took less than all of it.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

enum class Dialect { Classic, Current };

QByteArray generatedFile(int file, int files, int lines, Dialect dialect = Dialect::Classic);
bool generate(const QString &folder, int files, int lines, Project *project, Dialect dialect = Dialect::Classic);
