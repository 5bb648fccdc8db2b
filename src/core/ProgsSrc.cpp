#include "core/ProgsSrc.h"

#include <QList>

namespace {
const QString qcMark = QStringLiteral(".qc");
const QString datMark = QStringLiteral(".dat");
const QString progsDat = QStringLiteral("progs.dat");

// Which lines the writer makes again by itself, so the reader must not keep them.
struct Rewritten
{
    int header = -1;
    int output = -1;
    int emptyAfterOutput = -1;
};

Rewritten findRewritten(const QStringList &lines, const QList<bool> &isEntry, const ProjectList &list,
                        int outputLine, const QString &prefix)
{
    Rewritten r;
    const bool firstEntryLooksLikeHeader = !list.entries.isEmpty() && list.entries.first().text.startsWith(prefix);
    if (!lines.isEmpty() && !isEntry.at(0) && lines.at(0).startsWith(prefix) && !firstEntryLooksLikeHeader)
        r.header = 0;
    if (outputLine >= 0 && !isEntry.at(outputLine) && !list.anyEntryContains(progsDat)) {
        r.output = outputLine;
        const int next = outputLine + 1;
        if (next < lines.size() && !isEntry.at(next) && lines.at(next).isEmpty())
            r.emptyAfterOutput = next;
    }
    return r;
}
} // namespace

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
    const QStringList lines = splitLines(QString::fromLatin1(bytes));
    ProjectList list;
    QList<bool> isEntry(lines.size(), false);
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
            isEntry[i] = true;
            list.entries.append(ProjectEntry{line.left(qc + qcMark.size()), {}, line.mid(qc + qcMark.size())});
        }
    }
    if (outputLine < 0)
        list.output = defaultOutput();

    const Rewritten rewritten = findRewritten(lines, isEntry, list, outputLine, headerPrefix(headerLine));
    QStringList pending;
    int entry = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (isEntry.at(i)) {
            list.entries[entry++].kept = pending;
            pending.clear();
        } else if (i != rewritten.header && i != rewritten.output && i != rewritten.emptyAfterOutput) {
            pending << lines.at(i);
        }
    }
    list.trailing = pending;
    return list;
}

QByteArray ProgsSrc::write(const ProjectList &list, const QString &headerLine)
{
    QStringList lines;
    if (list.entries.isEmpty() || !list.entries.first().text.startsWith(headerPrefix(headerLine)))
        lines << headerLine;
    if (!list.anyEntryContains(progsDat))
        lines << list.output + list.outputTail << QString();
    for (const ProjectEntry &entry : list.entries) {
        lines << entry.kept;
        lines << entry.text + entry.tail;
    }
    lines << list.trailing;

    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}
