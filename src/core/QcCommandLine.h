// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QcModel;

// talvik-qc: the language model for scripts, a mod's CI and tests. Every
// answer is one item a line, paths as given or relative to the project
// file's folder, lines and columns counted from 1.
//   symbols PROGS_SRC|FILE.qc   file:line:col<TAB>kind<TAB>name
//   def PROGS_SRC NAME          file:line:col of its definition; exit 1 when unknown
//   check PROGS_SRC|FILE.qc     file:line:col: error|warning: text; exit 1 on an error
class QcCommandLine
{
public:
    // arguments without the program's name; returns the exit status.
    static int run(const QStringList &arguments, QByteArray *out, QByteArray *err);
    static QString usage();

private:
    QcCommandLine(QByteArray *out, QByteArray *err);

    bool load(const QString &path);
    int symbols();
    int definition(const QByteArray &name);
    int check();
    QString shown(const QString &file) const;
    void place(const QString &file, int line, int column);

    QByteArray *m_out;
    QByteArray *m_err;
    QString m_given;
    QString m_folder; // a project's folder; empty for a single source
    QcModel *m_model = nullptr;
};
