// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProgsSrc.h"

#include <QList>

namespace {
const QString qcMark = QStringLiteral(".qc");
const QString datMark = QStringLiteral(".dat");
const QString progsDat = QStringLiteral("progs.dat");
const QByteArray byteOrderMark("\xef\xbb\xbf");

// What each line of the file is to the reader. The writer makes the header,
// the output line and the empty line after it again by itself, so the
// reader must not keep those as well.
enum class Role { Kept, Entry, Header, Output, EmptyAfterOutput };

void markRewritten(const QStringList &lines, QList<Role> &roles, const ProjectList &list, int outputLine,
                   const QString &prefix)
{
    if (outputLine >= 0 && roles.at(outputLine) == Role::Kept && !list.anyEntryContains(progsDat)) {
        roles[outputLine] = Role::Output;
        const int next = outputLine + 1;
        if (next < lines.size() && roles.at(next) == Role::Kept && lines.at(next).isEmpty())
            roles[next] = Role::EmptyAfterOutput;
    }
    if (!ProgsSrc::writesHeader(list, prefix))
        return;
    // An old header in any letter case and at any place gives way to the
    // one the writer puts at the top, so there is never a second one.
    for (int i = 0; i < lines.size(); ++i) {
        if (roles.at(i) == Role::Kept && lines.at(i).startsWith(prefix, Qt::CaseInsensitive))
            roles[i] = Role::Header;
    }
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

ProjectList ProgsSrc::read(const QByteArray &bytes, const QString &headerLine)
{
    ProjectList list;
    list.byteOrderMark = bytes.startsWith(byteOrderMark);
    const QByteArray text = list.byteOrderMark ? bytes.mid(byteOrderMark.size()) : bytes;
    const QStringList lines = splitLines(QString::fromLatin1(text));
    QList<Role> roles(lines.size(), Role::Kept);
    int outputLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (outputLine < 0) {
            const qsizetype dat = line.indexOf(datMark, 0, Qt::CaseInsensitive);
            if (dat >= 0) {
                outputLine = i;
                list.output = line.left(dat + datMark.size());
                list.outputTail = line.mid(dat + datMark.size());
            }
        }
        const qsizetype qc = line.indexOf(qcMark);
        if (qc >= 0) {
            roles[i] = Role::Entry;
            list.entries.append(ProjectEntry{line.left(qc + qcMark.size()), {}, line.mid(qc + qcMark.size())});
            if (i == outputLine) {
                // The entry writes this line back whole.
                list.entries.last().carriesOutput = true;
                list.outputTail.clear();
            }
        }
    }
    if (outputLine < 0)
        list.output = defaultOutput();

    markRewritten(lines, roles, list, outputLine, headerPrefix(headerLine));
    QStringList pending;
    int entry = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (roles.at(i) == Role::Entry) {
            list.entries[entry++].kept = pending;
            pending.clear();
        } else if (roles.at(i) == Role::Kept) {
            pending << lines.at(i);
        }
    }
    list.trailing = pending;
    return list;
}

QByteArray ProgsSrc::write(const ProjectList &list, const QString &headerLine)
{
    QStringList lines;
    if (writesHeader(list, headerPrefix(headerLine)))
        lines << headerLine;
    if (!list.anyEntryContains(progsDat) && !list.anyEntryCarriesOutput())
        lines << list.output + list.outputTail << QString();
    for (const ProjectEntry &entry : list.entries) {
        lines << entry.kept;
        lines << entry.text + entry.tail;
    }
    lines << list.trailing;

    QByteArray bytes = list.byteOrderMark ? byteOrderMark : QByteArray();
    for (const QString &line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}
