// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgsSrc.h"

#include "core/ProgsSource.h"

#include <QList>

#include <algorithm>

namespace {
const QString datMark = QStringLiteral(".dat");
const QString qcMark = QStringLiteral(".qc");
const QString progsDat = QStringLiteral("progs.dat");
const QByteArray byteOrderMark("\xef\xbb\xbf");

// The break the file uses, taken from its first one; a file without any
// gets the CR LF the program has always written.
QByteArray lineBreakOf(const QByteArray &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == '\n')
            return QByteArrayLiteral("\n");
        if (text.at(i) == '\r')
            return i + 1 < text.size() && text.at(i + 1) == '\n' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    return QByteArrayLiteral("\r\n");
}

bool isCommentOrBlank(const QString &line)
{
    const QString text = line.trimmed();
    return text.isEmpty() || text.startsWith(QLatin1String("//"));
}

// The entry's text is the line up to its name's first ".qc" (the classic
// cut, which leaves a closing quote in the tail), else up to the name's end.
qsizetype entryEnd(const QString &line, qsizetype start, qsizetype end)
{
    const qsizetype qc = line.indexOf(qcMark, start);
    return (qc >= 0 && qc + qcMark.size() <= end) ? qc + qcMark.size() : end;
}
} // namespace

bool ProgsSrc::writesHeader(const ProjectList &list, const QString &prefix)
{
    return list.entries.isEmpty() || !list.entries.first().text.startsWith(prefix);
}

QStringList ProgsSrc::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines << text.mid(start);
    return lines;
}

QStringList ProgsSrc::FillListFromText(const QString &text)
{
    QStringList items = text.split(QLatin1Char('\n'));
    // A text ending in LF has nothing after it, which is no item.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    for (QString &item : items)
        item.remove(QLatin1Char('\r'));
    return items;
}

ProjectList ProgsSrc::read(const QByteArray &bytes)
{
    ProjectList list;
    list.byteOrderMark = bytes.startsWith(byteOrderMark);
    const QByteArray text = list.byteOrderMark ? bytes.mid(byteOrderMark.size()) : bytes;
    list.lineBreak = QString::fromLatin1(lineBreakOf(text));
    list.finalBreak = text.isEmpty() || text.endsWith('\n') || text.endsWith('\r');
    const QStringList lines = splitLines(QString::fromLatin1(text));
    // Read as the compiler reads it, line for line; a lone CR counts as a
    // break here as it does in the pane.
    const ProgsSource project = ProgsSource::parse(lines.join(QLatin1Char('\n')).toLatin1());
    QList<ProgsSource::Item> sources = project.sources();
    const ProgsSource::Item output = project.output();
    list.hasOutputLine = project.hasOutput()
                         && (project.outputFromDirective() || output.name.contains(datMark, Qt::CaseInsensitive));
    if (list.hasOutputLine) {
        list.output = output.name;
    } else {
        // A list without an output line: every name is a source, and the
        // writer puts the usual output line at the top.
        list.output = defaultOutput();
        if (project.hasOutput())
            sources.prepend(output);
    }
    std::sort(sources.begin(), sources.end(),
              [](const ProgsSource::Item &a, const ProgsSource::Item &b) { return a.start < b.start; });

    QList<qsizetype> lineStarts;
    qsizetype offset = 0;
    for (const QString &line : lines) {
        lineStarts << offset;
        offset += line.size() + 1;
    }
    QStringList pending;
    qsizetype next = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // One entry per line: the first name on it carries the line.
        bool entry = false;
        while (next < sources.size() && sources.at(next).line - 1 == i) {
            const ProgsSource::Item &item = sources.at(next++);
            if (entry)
                continue;
            entry = true;
            const qsizetype cut = entryEnd(line, item.start - lineStarts.at(i), item.end - lineStarts.at(i));
            list.entries.append(ProjectEntry{line.left(cut), pending, line.mid(cut)});
            pending.clear();
        }
        if (entry)
            continue;
        pending << line;
    }
    list.trailing = pending;
    if (!list.entries.isEmpty()) {
        // The output line and the directives above the first entry, and the
        // blank lines after them, stay at the top when entries move; the
        // comments just above the entry go with it.
        QStringList &kept = list.entries.first().kept;
        qsizetype split = kept.size();
        while (split > 0 && isCommentOrBlank(kept.at(split - 1)))
            --split;
        while (split < kept.size() && kept.at(split).trimmed().isEmpty())
            ++split;
        list.head = kept.mid(0, split);
        kept = kept.mid(split);
    }
    return list;
}

QByteArray ProgsSrc::write(const ProjectList &list, const QString &headerLine)
{
    const QString prefix = headerPrefix(headerLine);
    const bool header = writesHeader(list, prefix);
    QStringList lines;
    if (header)
        lines << headerLine;
    if (!list.hasOutputLine && !list.anyEntryContains(progsDat))
        lines << list.output << QString();
    // An old header in any letter case gives way to the one written at the
    // top, so there is never a second one.
    const auto keep = [&](const QStringList &kept) {
        for (const QString &line : kept) {
            if (!(header && line.startsWith(prefix, Qt::CaseInsensitive)))
                lines << line;
        }
    };
    keep(list.head);
    for (const ProjectEntry &entry : list.entries) {
        keep(entry.kept);
        lines << entry.text + entry.tail;
    }
    keep(list.trailing);

    QByteArray bytes = list.byteOrderMark ? byteOrderMark : QByteArray();
    const QByteArray lineBreak = list.lineBreak.toLatin1();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines.at(i).toLatin1();
        // An empty last line is a line only with its break.
        if (i + 1 < lines.size() || list.finalBreak || lines.at(i).isEmpty())
            bytes += lineBreak;
    }
    return bytes;
}
