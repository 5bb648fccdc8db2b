// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QccOutputConverter.h"
#include "core/ProgsSource.h"

#include <QString>

class QProcess;
#include <QStringList>

// One run of the driver: reads progs.src from the source folder, hands the
// real compiler a copy in a private temporary folder that differs from it
// only in the names (directives and line numbers stay), puts the
// compiled output at the output line taken relative to the working folder,
// and writes "immediate.log" there in one step at the very end.
class CompilerDriver
{
public:
    struct Options
    {
        QString sourceFolder;
        int warningLevel = 2;
        bool allowNest = false;
        // The compiler chosen in Options > Compiler and its extra arguments.
        QString compiler;
        QStringList compilerArguments;
        QStringList ignored;
    };

    // The arguments after the program name: -src <folder> -allownest
    // -warn <0-4>, and -compiler <path> and -compilerarg <argument> (once
    // per argument) for the compiler the modder chose.
    static Options parseArguments(const QStringList &arguments);

    // The compiler's options for a warning level; allownest only when the
    // compiler knows it (Debian's fteqcc does not, and ignores it silently).
    static QStringList compilerArguments(int warningLevel, bool allowNest, bool compilerKnowsAllowNest);

    // The compiler: $TALVIK_QCC (a name on PATH or a path), else the chosen
    // one, else fteqcc on PATH.
    static QString findCompiler(const QString &chosen, QString *wanted);

    CompilerDriver(const Options &options, const QString &workingFolder);

    // Returns the process exit code: 0 compiled, 1 compile errors, 2 the
    // compiler could not be run to the end, StopSignal::stoppedExitCode when
    // a SIGTERM stopped it (no log is written then).
    int run();

    static int timeoutMilliseconds();

private:
    bool prepareSources(const ProgsSource &project);
    int runCompiler(const QString &compiler, const ProgsSource &project);
    QByteArray compilerProject(const QString &tempFolder, const ProgsSource &project,
                               QList<QccOutputConverter::Alias> &aliases) const;
    // True when the compiler ended within timeout ms; false on timeout or a
    // stop request, with the compiler still to be ended.
    static bool waitForCompiler(QProcess &process, int timeout);
    // Asks the compiler to end, then kills it when it will not.
    static void endCompiler(QProcess &process);
    void placeOutput(const QString &tempFolder, const ProgsSource &project);
    bool writeLog();
    bool hasError() const;
    static QString listedName(const QString &tempFolder, const QString &path, QList<QccOutputConverter::Alias> &aliases);
    // The name the compiler is told to write in its current folder: the
    // output's own file name where fteqcc can read it back, since it takes
    // its output name up to the first blank even in quotes.
    static QString compilerOutputName(const QString &outputPath);
    QString outputTarget(const QString &outputPath) const;
    int finish(int exitCode);
    // After a failed compile: when an error stands on syntax that only
    // current compilers know, says so in words a modder understands.
    void explainOldCompiler(const QString &compiler);
    QString sourceLine(const QString &file, int line) const;
    void fail(int line, const QString &text);

    Options m_options;
    QString m_workingFolder;
    QString m_sourceFolder;
    QByteArray m_projectText;
    QList<QccOutputConverter::Source> m_sources;
    QStringList m_log;
};
