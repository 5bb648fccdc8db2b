// SPDX-License-Identifier: GPL-3.0-or-later
#include "QccOutputConverter.h"

#include "LogLine.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const QRegularExpression &locatedMessage()
{
    // Current compilers add a column after the line and a code after the
    // kind: "hud.qc:308:5: warning F314: Implicit cast".
    static const QRegularExpression re(
        QStringLiteral("^(.+?):(\\d+)(?::\\d+)?: (error|warning)(?: ([A-Za-z]+\\d+))?: (.*)$"));
    return re;
}

// "defs.qc:2:    x  is defined here", "defs.qc:2:7: note: ..." and the like.
const QRegularExpression &locatedNote()
{
    // Requires whitespace right after the last colon, and is tried only after locatedMessage has
    // failed.
    static const QRegularExpression re(QStringLiteral("^(.+?):(\\d+)(?::\\d+)?:(\\s.*)$"));
    return re;
}

const QRegularExpression &stoppedAt()
{
    static const QRegularExpression re(QStringLiteral("^Error in (.+) on line (\\d+)$"));
    return re;
}

const QRegularExpression &banner()
{
    // A line of asterisks around the word ERROR, as in "*** ERROR ***".
    static const QRegularExpression re(QStringLiteral("^\\*+ ERROR \\*+$"));
    return re;
}

const QString compilingPrefix = QStringLiteral("compiling ");
const QString couldNotOpenPrefix = QStringLiteral("Couldn't open file ");

} // namespace

QccOutputConverter::QccOutputConverter(const QString &sourceFolder, const QList<Source> &sources, const QList<Alias> &aliases)
    : m_sourceFolder(sourceFolder)
    , m_sources(sources)
    , m_aliases(aliases)
{
}

QString QccOutputConverter::resolved(const QString &path) const
{
    // A path under a link name, such as "src0/x.qc", becomes the linked folder plus "/x.qc"; other
    // paths come back as they are.
    for (const Alias &alias : m_aliases) {
        if (path.startsWith(alias.name + QLatin1Char('/')))
            return QDir::cleanPath(alias.folder + path.mid(alias.name.size()));
    }
    return path;
}

QString QccOutputConverter::relative(const QString &path) const
{
    const QString real = resolved(path);
    // Relative paths are kept as the compiler printed them; absolute ones are made relative to the
    // source folder, and both get native separators.
    if (!QDir::isAbsolutePath(real))
        return QDir::toNativeSeparators(real);
    return QDir::toNativeSeparators(QDir(m_sourceFolder).relativeFilePath(real));
}

bool QccOutputConverter::convertLocated(const QString &line, QStringList &out) const
{
    const QRegularExpressionMatch message = locatedMessage().match(line);
    if (message.hasMatch()) {
        const QString file = relative(message.captured(1));
        const int number = message.captured(2).toInt();
        // The code goes first in the text, where the Problems list finds it.
        const QString code = message.captured(4);
        const QString text = code.isEmpty() ? message.captured(5) : code + QStringLiteral(": ") + message.captured(5);
        if (message.captured(3) == QLatin1String("error"))
            out << LogLine::error(file, number, text);
        else
            out << LogLine::warning(file, number, text);
        return true;
    }
    const QRegularExpressionMatch note = locatedNote().match(line);
    if (note.hasMatch()) {
        // A note stays a plain text line; its file part goes through LogLine::file first, so a
        // name starting with "error" cannot turn the line into an error.
        out << LogLine::text(LogLine::file(relative(note.captured(1))) + QLatin1Char(':') + note.captured(2)
                             + QLatin1Char(':') + note.captured(3));
        return true;
    }
    return false;
}

// The lines after the compiler's error banner say why it gave up; each
// becomes an ERROR line at the best place known for it.
void QccOutputConverter::flushFatal(QStringList &fatal, const Place &where, QStringList &out) const
{
    for (const QString &text : std::as_const(fatal)) {
        Place place = where;
        QString message = text;
        // A "Couldn't open file" line is moved to the progs.src line that listed that source, when
        // it is one of them, and the name is quoted and made relative.
        if (text.startsWith(couldNotOpenPrefix)) {
            const QString name = text.mid(couldNotOpenPrefix.size());
            for (const Source &source : m_sources) {
                if (source.path == resolved(name))
                    place = {projectFileName(), source.line};
            }
            message = couldNotOpenPrefix + QLatin1Char('"') + relative(name) + QLatin1Char('"');
        }
        out << LogLine::error(place.file, place.line, message);
    }
    // Cleared so that the final flush in convert does not repeat these lines.
    fatal.clear();
}

QString QccOutputConverter::lastCompiled(const QByteArray &compilerOutput) const
{
    QString last;
    for (const QByteArray &raw : compilerOutput.split('\n')) {
        QString line = QString::fromLatin1(raw);
        line.remove(QLatin1Char('\r'));
        // The last "compiling " line wins, since later ones overwrite it.
        if (line.startsWith(compilingPrefix))
            last = relative(line.mid(compilingPrefix.size()));
    }
    return last;
}

QStringList QccOutputConverter::convert(const QByteArray &compilerOutput) const
{
    QStringList out;
    QStringList fatal;
    // Once set, it stays set to the end, so every later non-blank line that no earlier test took
    // is gathered as fatal.
    bool afterBanner = false;
    const Place unplaced{projectFileName(), 1};
    const QList<QByteArray> rawLines = compilerOutput.split('\n');
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QString line = QString::fromLatin1(rawLines.at(i));
        line.remove(QLatin1Char('\r'));
        // A trailing line feed leaves an empty last piece, which is skipped; an empty line
        // anywhere else becomes an empty text line.
        if (i == rawLines.size() - 1 && line.isEmpty())
            break;
        if (banner().match(line).hasMatch()) {
            afterBanner = true;
            continue;
        }
        if (convertLocated(line, out))
            continue;
        if (line.startsWith(compilingPrefix)) {
            out << LogLine::file(relative(line.mid(compilingPrefix.size())));
            continue;
        }
        if (line == QLatin1String("Errors have occured")) {
            out << QStringLiteral("Compile failed: errors have occurred.");
            continue;
        }
        const QRegularExpressionMatch stop = stoppedAt().match(line);
        if (stop.hasMatch()) {
            const Place place{relative(stop.captured(1)), stop.captured(2).toInt()};
            // With no banner lines waiting, only a plain note is written; with some, they become
            // ERROR lines at this file and line.
            if (fatal.isEmpty())
                out << LogLine::text(QStringLiteral("The compiler stopped in %1 at line %2.").arg(place.file).arg(place.line));
            else
                flushFatal(fatal, place, out);
            continue;
        }
        if (afterBanner && !line.trimmed().isEmpty()) {
            fatal << line;
            continue;
        }
        if (line.startsWith(QLatin1String("error"), Qt::CaseInsensitive)) {
            out << LogLine::error(unplaced.file, unplaced.line, line);
            continue;
        }
        out << LogLine::text(line);
    }
    flushFatal(fatal, unplaced, out);
    return out;
}
