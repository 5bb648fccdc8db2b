// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerDriver.h"

#include "LogLine.h"
#include "StopSignal.h"
#include "core/NewerSyntax.h"
#include "core/FileWriter.h"
#include "core/QuakeCCompilers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Written in the working folder by writeLog, not in the source folder, so -src does not move the
// log.
const QString logName = QStringLiteral("immediate.log");
// Ten minutes; used when TALVIK_QCC_TIMEOUT_MS is unset, not a number, zero or negative.
const int defaultTimeoutMs = 10 * 60 * 1000;
// How often the wait for the compiler looks for a stop request, and how long
// a stopped compiler may take to end before it is killed.
const int stopPollMs = 100;
const int stopGraceMs = 2000;

// Turns a path into its local 8-bit file-name bytes held one per character, the form log lines use
// and the converter compares with.
QString latin(const QString &path)
{
    return QString::fromLatin1(QFile::encodeName(path));
}

// The reverse of latin: a name held as bytes one per character, such as one read from progs.src,
// back to a path QFile can open.
QString fromLatin(const QString &bytes)
{
    return QFile::decodeName(bytes.toLatin1());
}

// A name that is not there as written is looked for without letter case,
// one folder step at a time, as a progs.src made on Windows expects.
QString resolveSource(const QString &folder, const QString &written)
{
    QString name = written;
    // Backslashes become slashes first, so a name written as "sub\a.qc" works as a direct path and
    // also splits into steps.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString direct = QDir(folder).absoluteFilePath(name);
    if (QFileInfo(direct).isFile())
        return QDir::cleanPath(direct);
    // An absolute name is walked from the root; any other name is walked from the source folder.
    QString current = QDir::isAbsolutePath(name) ? QDir::rootPath() : folder;
    const QStringList steps = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps.at(i);
        QDir dir(current);
        // ".", ".." and steps that exist exactly as written are taken unchanged; cleanPath folds
        // "..", so the walk may climb above the folder.
        if (step == QLatin1String(".") || step == QLatin1String("..") || dir.exists(step)) {
            current = QDir::cleanPath(dir.filePath(step));
            continue;
        }
        QString found;
        // Sorted by name and including hidden entries, so among names that differ only in case the
        // first in sort order wins.
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            if (entry.compare(step, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        // No entry matches this step in any case, so the caller reports the source as missing.
        if (found.isEmpty())
            return QString();
        current = dir.filePath(found);
    }
    // The last step must be a file; a folder whose name matches the whole path also gives an empty
    // result.
    return QFileInfo(current).isFile() ? current : QString();
}

// Reads 1 MiB at a time, so a large compiler binary is never held in memory whole.
bool fileContains(const QString &path, const QByteArray &needle)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 chunk = 1 << 20;
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray data = carry + file.read(chunk);
        if (data.contains(needle))
            return true;
        // The last needle.size() bytes are carried into the next round: for the 9-byte "allownest"
        // split across a chunk boundary, at most 8 of its bytes end the earlier chunk, so the
        // whole word is found in carry plus the next read.
        carry = data.right(needle.size());
    }
    return false;
}

QString quotedForProgsSrc(const QString &path)
{
    // The name is not escaped; by the time it gets here it has no double quote, since
    // prepareSources rejects such file names and listedName swaps a folder that holds one for a
    // link name.
    return QLatin1Char('"') + path + QLatin1Char('"');
}

} // namespace

// An option taking a value consumes the next argument. An unknown word, or a valued option given
// last with no value, goes to ignored and is only reported in the log.
CompilerDriver::Options CompilerDriver::parseArguments(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("-src") && i + 1 < arguments.size()) {
            options.sourceFolder = arguments.at(++i);
        } else if (arg == QLatin1String("-compiler") && i + 1 < arguments.size()) {
            options.compiler = arguments.at(++i);
        } else if (arg == QLatin1String("-compilerarg") && i + 1 < arguments.size()) {
            options.compilerArguments << arguments.at(++i);
        } else if (arg == QLatin1String("-allownest")) {
            options.allowNest = true;
        } else if (arg == QLatin1String("-warn") && i + 1 < arguments.size()) {
            bool ok = false;
            const int level = arguments.at(++i).toInt(&ok);
            // "-warn 3" sets level 3; "-warn 5" or "-warn x" keeps the default 2 and logs "-warn
            // 5" or "-warn x" as ignored.
            if (ok && level >= 0 && level <= 4)
                options.warningLevel = level;
            else
                options.ignored << (arg + QLatin1Char(' ') + arguments.at(i));
        } else {
            options.ignored << arg;
        }
    }
    return options;
}

// Level 0 or below silences warnings, 3 or above asks for all of them, and 1 and 2 add nothing,
// which leaves the compiler's own default.
QStringList CompilerDriver::compilerArguments(int warningLevel, bool allowNest, bool compilerKnowsAllowNest)
{
    QStringList args;
    if (warningLevel <= 0)
        args << QStringLiteral("-Wnone");
    else if (warningLevel >= 3)
        args << QStringLiteral("-Wall");
    if (allowNest && compilerKnowsAllowNest)
        args << QStringLiteral("-allownest");
    return args;
}

QString CompilerDriver::findCompiler(const QString &chosen, QString *wanted)
{
    // The variable comes first, so that scripts decide whatever Options say.
    QString name = qEnvironmentVariable("TALVIK_QCC");
    if (name.isEmpty())
        name = chosen;
    if (name.isEmpty())
        name = QStringLiteral("fteqcc");
    // Set even when nothing is found, so run can name in its error what was looked for.
    if (wanted)
        *wanted = name;
    // A name with a folder separator is a path, relative to the current folder when not absolute,
    // and must be an executable file; a bare name is searched on PATH.
    if (name.contains(QLatin1Char('/')) || name.contains(QDir::separator())) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(name);
}

int CompilerDriver::timeoutMilliseconds()
{
    // Tests shorten the wait for a hanging compiler.
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TALVIK_QCC_TIMEOUT_MS", &ok);
    // Falls back to the default when the variable does not parse as a number, or is zero or
    // negative.
    return ok && ms > 0 ? ms : defaultTimeoutMs;
}

CompilerDriver::CompilerDriver(const Options &options, const QString &workingFolder)
    : m_options(options)
    , m_workingFolder(workingFolder)
{
    // An empty -src means the working folder; a relative -src is taken from the working folder,
    // and the result is cleaned and made absolute.
    const QString source = options.sourceFolder.isEmpty() ? workingFolder : options.sourceFolder;
    m_sourceFolder = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(source));
}

void CompilerDriver::fail(int line, const QString &text)
{
    // Every error the driver finds by itself is placed in the project file at the given line, and
    // hasError counts it like any compiler error.
    m_log << LogLine::error(QccOutputConverter::projectFileName(), line, text);
}

int CompilerDriver::run()
{
    // Reported as plain text lines, which never count as errors, so unknown options do not fail
    // the run.
    for (const QString &ignored : std::as_const(m_options.ignored))
        m_log << LogLine::text(QStringLiteral("Ignored the unknown option ") + ignored);

    QFile projectFile(QDir(m_sourceFolder).filePath(QStringLiteral("progs.src")));
    if (!projectFile.open(QIODevice::ReadOnly)) {
        fail(1, QStringLiteral("Could not read the project file ") + latin(projectFile.fileName()));
        return finish(1);
    }
    // Kept whole: compilerProject edits these bytes at the parsed offsets, and sourceLine reads
    // project lines from them.
    m_projectText = projectFile.readAll();
    const ProgsSource project = ProgsSource::parse(m_projectText);
    // Stops before any compiler search, so a project with a missing source never runs the
    // compiler.
    if (!prepareSources(project))
        return finish(1);

    QString wanted;
    const QString compiler = findCompiler(m_options.compiler, &wanted);
    if (compiler.isEmpty()) {
        // Prepended rather than appended, so this cause stands above the ignored-option lines.
        m_log.prepend(LogLine::error(QccOutputConverter::projectFileName(), 1,
                                     QStringLiteral("The QuakeC compiler \"%1\" was not found: install fteqcc, "
                                                    "or choose one in Options > Compiler").arg(latin(wanted))));
        return finish(2);
    }
    const int exitCode = runCompiler(compiler, project);
    // A stop returns at once, without finish, so no log is written for it.
    if (exitCode == StopSignal::stoppedExitCode)
        return exitCode;
    return finish(exitCode);
}

bool CompilerDriver::prepareSources(const ProgsSource &project)
{
    // A missing output stops at once, since the later checks report against the output's line;
    // every later check runs to the end so one run lists all missing sources.
    if (!project.hasOutput()) {
        fail(1, QStringLiteral("The project file names no output file"));
        return false;
    }
    const ProgsSource::Item output = project.output();
    // A bad output path is logged but does not end the checks; the false result comes later from
    // hasError.
    if (!ProgsSource::outputStaysInside(project.outputPath()))
        fail(output.line, QStringLiteral("The output file \"%1\" must be a path below the project's folders").arg(output.name));
    if (project.sources().isEmpty())
        fail(output.line, QStringLiteral("The project file lists no source file"));
    for (const ProgsSource::Item &item : project.sources()) {
        const QString path = resolveSource(m_sourceFolder, fromLatin(item.name));
        if (path.isEmpty())
            fail(item.line, QStringLiteral("Couldn't find the source file \"%1\"").arg(item.name));
        else if (QFileInfo(path).fileName().contains(QLatin1Char('"')))
            fail(item.line, QStringLiteral("The compiler cannot read a file name with a double quote: \"%1\"").arg(item.name));
        else
            m_sources.append({latin(path), item.line});
    }
    // True only when no check above, and nothing earlier in the log, left an ERROR line.
    return !hasError();
}

// fteqcc's file list cannot quote a name that holds a double quote. Such a
// source is reached through a link to its folder in the temporary folder
// (the compiler's current folder), and the link's name is mapped back in its
// messages. Only POSIX names can hold the character.
QString CompilerDriver::listedName(const QString &tempFolder, const QString &path, QList<QccOutputConverter::Alias> &aliases)
{
    if (!path.contains(QLatin1Char('"')))
        return path;
    const QString folder = QFileInfo(path).path();
    // One link per folder: a second source in an already linked folder reuses its name.
    for (const QccOutputConverter::Alias &alias : std::as_const(aliases)) {
        if (alias.folder == folder)
            return alias.name + QLatin1Char('/') + QFileInfo(path).fileName();
    }
    // Links are named src0, src1 and on in the order their folders are first met; for example,
    // "/a\"b/x.qc" gets listed as "src0/x.qc", and the converter maps that prefix back to "/a\"b".
    const QString name = QStringLiteral("src%1").arg(aliases.size());
    QFile::link(fromLatin(folder), QDir(tempFolder).filePath(name));
    aliases.append({name, folder});
    return name + QLatin1Char('/') + QFileInfo(path).fileName();
}

bool CompilerDriver::hasError() const
{
    // Scans the whole log, so compiler errors count too once convert's lines are appended.
    return std::any_of(m_log.cbegin(), m_log.cend(), [](const QString &line) { return LogLine::isError(line); });
}

QString CompilerDriver::compilerOutputName(const QString &outputPath)
{
    // Only the file name counts, as the compiler writes into its own folder and placeOutput moves
    // the file: "progs.dat" stays as it is, while "my progs.dat" becomes "output.dat".
    const QString name = QFileInfo(outputPath).fileName();
    const bool readable = std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.isSpace() || c == QLatin1Char('"');
    });
    return readable ? name : QStringLiteral("output.dat");
}

QString CompilerDriver::outputTarget(const QString &outputPath) const
{
    // Taken against the working folder, not the source folder; an absolute output path stays as it
    // is.
    return QDir::cleanPath(QDir(m_workingFolder).filePath(outputPath));
}

// The project as written, for the compiler's own folder: every directive,
// comment and line break stays, so that #define, #pragma and the rest
// reach it and its line numbers are the project's; only the names change,
// the sources to the paths they were found at and the output to a name in
// the compiler's folder, from where it is placed.
QByteArray CompilerDriver::compilerProject(const QString &tempFolder, const ProgsSource &project,
                                           QList<QccOutputConverter::Alias> &aliases) const
{
    // One byte range of the project text and the text that replaces it.
    struct Change
    {
        qsizetype start;
        qsizetype end;
        QByteArray text;
    };
    QList<Change> changes;
    const ProgsSource::Item output = project.output();
    // The output name goes in bare, since compilerOutputName never returns a blank or a quote,
    // while source names are quoted.
    changes.append({output.start, output.end, compilerOutputName(project.outputPath()).toLatin1()});
    const QList<ProgsSource::Item> sources = project.sources();
    // The lists are equally long once prepareSources has passed; the second bound only keeps the
    // index in range.
    for (qsizetype i = 0; i < sources.size() && i < m_sources.size(); ++i) {
        const QString name = quotedForProgsSrc(listedName(tempFolder, m_sources.at(i).path, aliases));
        changes.append({sources.at(i).start, sources.at(i).end, name.toLatin1()});
    }
    // Applied from the last offset to the first, so a replacement of a different length never
    // shifts the ranges still to be applied: replacing bytes 40..50 before 10..20 leaves 10..20
    // where it was.
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.start > b.start; });
    QByteArray copy = m_projectText;
    for (const Change &change : std::as_const(changes))
        copy.replace(change.start, change.end - change.start, change.text);
    return copy;
}

int CompilerDriver::runCompiler(const QString &compiler, const ProgsSource &project)
{
    // The folder, with the file list, the links and the built output, is removed when temp goes
    // out of scope at the end of this call.
    QTemporaryDir temp(QDir::temp().filePath(QStringLiteral("frikqcc-XXXXXX")));
    // Removed before compiling, so a failed compile never leaves an earlier output at the target.
    QFile::remove(outputTarget(project.outputPath()));
    QList<QccOutputConverter::Alias> aliases;

    const QByteArray copy = compilerProject(temp.path(), project, aliases);
    // When the temporary folder could not be made, the write is skipped and the folder's own error
    // string is reported instead.
    const FileWriter::Result listed = temp.isValid() ? FileWriter::write(temp.filePath(QStringLiteral("progs.src")), copy)
                                                     : FileWriter::Result{false, temp.errorString()};
    if (!listed.ok) {
        fail(1, QStringLiteral("Could not write the compiler's file list in a temporary folder: ") + listed.error);
        return 2;
    }

    QProcess process;
    process.setProgram(compiler);
    // Warning and allownest options come before the user's extra arguments; whether allownest is
    // known is judged by the word appearing anywhere in the compiler binary.
    process.setArguments(compilerArguments(m_options.warningLevel, m_options.allowNest,
                                           fileContains(compiler, QByteArrayLiteral("allownest")))
                         + m_options.compilerArguments);
    process.setWorkingDirectory(temp.path());
    // Both streams are merged, so messages keep their order for the converter; standard input
    // reads as empty, so a compiler never waits for typed input.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // Checked just before start, so a stop that came during the preparation never starts the
    // compiler.
    if (StopSignal::requested())
        return StopSignal::stoppedExitCode;
    process.start();
    if (!process.waitForStarted()) {
        m_log.prepend(LogLine::error(QccOutputConverter::projectFileName(), 1,
                                     QStringLiteral("The QuakeC compiler %1 could not be started").arg(latin(compiler))));
        return 2;
    }
    // The child's process id is handed to StopSignal only for the length of the wait, then reset
    // to 0.
    StopSignal::setChild(process.processId());
    const int timeout = timeoutMilliseconds();
    const bool finished = waitForCompiler(process, timeout);
    StopSignal::setChild(0);
    // A stop during the wait wins over both success and timeout: the compiler is ended and its
    // output is neither converted nor logged.
    if (StopSignal::requested()) {
        endCompiler(process);
        return StopSignal::stoppedExitCode;
    }
    if (!finished)
        endCompiler(process);
    // Read after the wait, so a timed-out compiler's partial output is still converted and shown
    // under the timeout line.
    const QByteArray printed = process.readAll();
    const QccOutputConverter converter(latin(m_sourceFolder), m_sources, aliases);
    m_log << converter.convert(printed);

    // Puts the overall cause above the converted compiler lines, where it is read first.
    const auto head = [this](const QString &text) {
        m_log.prepend(LogLine::error(QccOutputConverter::projectFileName(), 1, text));
    };
    if (!finished) {
        // Divided as a double, so the default prints 600 and a 1500 ms test timeout prints 1.5.
        head(QStringLiteral("The compiler did not finish within %1 seconds and was stopped").arg(timeout / 1000.0));
        return 2;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        // Some compilers die on bad input without a word: the last file
        // they named is where to look.
        const QString last = converter.lastCompiled(printed);
        head(last.isEmpty() ? QStringLiteral("The compiler crashed")
                            : QStringLiteral("The compiler crashed while compiling ") + last);
        return 2;
    }
    const bool named = hasError();
    // A nonzero exit with no ERROR line in the output gets one, so the log always shows the
    // failure.
    if (process.exitCode() != 0 && !named)
        fail(1, QStringLiteral("The compiler failed with exit code %1 without naming an error").arg(process.exitCode()));
    // An exit code of 0 with ERROR lines in the output still counts as a failed compile.
    if (process.exitCode() != 0 || named) {
        explainOldCompiler(compiler);
        return 1;
    }
    // Only a clean compile places the output; placeOutput may still log an error, which hasError
    // then turns into 1.
    placeOutput(temp.path(), project);
    return hasError() ? 1 : 0;
}

// In slices, so that a stop request is seen while the compiler runs.
bool CompilerDriver::waitForCompiler(QProcess &process, int timeout)
{
    // Each slice waits at most stopPollMs and the last one only what is left, so the total stays
    // within timeout: a timeout of 250 ms waits 100, 100 and 50 ms, then returns false.
    QElapsedTimer clock;
    clock.start();
    while (!StopSignal::requested()) {
        const qint64 left = timeout - clock.elapsed();
        if (left <= 0)
            return false;
        if (process.waitForFinished(int(std::min<qint64>(left, stopPollMs))))
            return true;
        // waitForFinished also returns false for a process that had already ended before the call,
        // so the state is checked as well.
        if (process.state() == QProcess::NotRunning)
            return true;
    }
    // Reached only on a stop request; true when the compiler ended anyway.
    return process.state() == QProcess::NotRunning;
}

void CompilerDriver::endCompiler(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // A polite end request comes first; after stopGraceMs without an exit the process is killed,
    // and the last wait lets QProcess collect it.
    process.terminate();
    if (process.waitForFinished(stopGraceMs))
        return;
    process.kill();
    process.waitForFinished(5000);
}

void CompilerDriver::placeOutput(const QString &tempFolder, const ProgsSource &project)
{
    const ProgsSource::Item output = project.output();
    const QString built = QDir(tempFolder).filePath(compilerOutputName(project.outputPath()));
    const QString target = outputTarget(project.outputPath());
    // Checked before any change at the target, so a missing build leaves the target folder
    // untouched.
    if (!QFileInfo(built).isFile()) {
        fail(output.line, QStringLiteral("The compiler reported success but wrote no output file"));
        return;
    }
    // Missing folders of the target are made first, and an old file is removed, since
    // QFile::rename does not replace an existing file.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (QFile::rename(built, target))
        return;
    // Another file system: copied through the writer, so a full disk leaves no half file.
    QFile in(built);
    const FileWriter::Result copied = in.open(QIODevice::ReadOnly) ? FileWriter::write(target, in.readAll())
                                                                   : FileWriter::Result{false, in.errorString()};
    if (!copied.ok)
        fail(output.line, QStringLiteral("Could not place the output file at ") + latin(target) + QStringLiteral(": ") + copied.error);
}

bool CompilerDriver::writeLog()
{
    // Lines hold bytes one per character, so toLatin1 writes them back unchanged; the log goes out
    // in one write at the end.
    QByteArray bytes;
    for (const QString &line : std::as_const(m_log))
        bytes += line.toLatin1() + '\n';
    const FileWriter::Result written = FileWriter::write(QDir(m_workingFolder).filePath(logName), bytes);
    if (!written.ok)
        std::fprintf(stderr, "frikqcc: could not write %s: %s\n", qPrintable(logName), qPrintable(written.error));
    return written.ok;
}

QString CompilerDriver::sourceLine(const QString &file, int line) const
{
    QByteArray text;
    // The project file is read from the kept text; any other name from the log is taken relative
    // to the source folder.
    if (file == QccOutputConverter::projectFileName()) {
        text = m_projectText;
    } else {
        QFile source(QDir(latin(m_sourceFolder)).filePath(fromLatin(file)));
        if (!source.open(QIODevice::ReadOnly))
            return QString();
        text = source.readAll();
    }
    const QList<QByteArray> lines = text.split('\n');
    return line >= 1 && line <= lines.size() ? QString::fromLatin1(lines.at(line - 1)) : QString();
}

void CompilerDriver::explainOldCompiler(const QString &compiler)
{
    static const QRegularExpression located(QStringLiteral("^ERROR: (.+)\\((\\d+)\\): "));
    QString found;
    QString where;
    // ERROR lines are tried in log order, and the first one whose source line NewerSyntax
    // recognizes decides the note.
    for (const QString &line : std::as_const(m_log)) {
        const QRegularExpressionMatch match = located.match(line);
        if (!match.hasMatch())
            continue;
        QString file = match.captured(1);
        // A log file name may carry backslashes from toNativeSeparators; they become slashes
        // before the file is opened.
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        int number = match.captured(2).toInt();
        found = NewerSyntax::find(sourceLine(file, number));
        // An old compiler reads a progs.src with directives as QuakeC and
        // stumbles anywhere in it: the first directive is what it missed.
        if (found.isEmpty() && file == QccOutputConverter::projectFileName()) {
            const QList<QByteArray> lines = m_projectText.split('\n');
            // Scans the project from its first line and keeps the 1-based number of the first
            // directive found.
            for (qsizetype i = 0; i < lines.size() && found.isEmpty(); ++i) {
                found = NewerSyntax::findDirective(QString::fromLatin1(lines.at(i)));
                if (!found.isEmpty())
                    number = int(i) + 1;
            }
        }
        if (!found.isEmpty()) {
            where = QStringLiteral("%1 line %2").arg(file).arg(number);
            break;
        }
    }
    if (found.isEmpty())
        return;
    // The note names the compiler and its version, and general advice follows; both are appended
    // as plain text lines, never as errors.
    const QString version = QuakeCCompilers::version(compiler);
    m_log << LogLine::text(NewerSyntax::notice(QuakeCCompilers::describe(latin(compiler), version), found, where));
    m_log << LogLine::text(NewerSyntax::advice());
}

int CompilerDriver::finish(int exitCode)
{
    // A failed log write turns any exit code into 2, so success is never reported without a log.
    if (!writeLog())
        return 2;
    return exitCode;
}
