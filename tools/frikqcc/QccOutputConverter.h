// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Turns what fteqcc prints into the lines of "immediate.log": located errors
// and warnings into the ERROR/WARNING grammar with the file relative to the
// source folder, "compiling <file>" into the bare relative path, and the
// compiler's own summary and fatal lines into plain text or ERROR lines.
// Texts are bytes held one per character (Latin-1).
class QccOutputConverter
{
public:
    struct Source
    {
        QString path; // absolute, as handed to the compiler
        int line = 0; // its line in progs.src
    };

    // A name relative to the compiler's folder that stands for a folder.
    struct Alias
    {
        QString name;
        QString folder;
    };

    QccOutputConverter(const QString &sourceFolder, const QList<Source> &sources, const QList<Alias> &aliases = {});

    QStringList convert(const QByteArray &compilerOutput) const;
    // The last source the compiler said it was compiling, as the log names
    // it; empty when it named none.
    QString lastCompiled(const QByteArray &compilerOutput) const;

    // The project file as named in ERROR lines that have no place of their own.
    static QString projectFileName() { return QStringLiteral("progs.src"); }

private:
    struct Place
    {
        QString file;
        int line = 0;
    };

    QString resolved(const QString &path) const;
    QString relative(const QString &path) const;
    bool convertLocated(const QString &line, QStringList &out) const;
    void flushFatal(QStringList &fatal, const Place &where, QStringList &out) const;

    QString m_sourceFolder;
    QList<Source> m_sources;
    QList<Alias> m_aliases;
};
