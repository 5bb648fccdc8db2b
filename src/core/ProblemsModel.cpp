// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProblemsModel.h"

#include "core/CompilerMessagesModel.h"

#include <QRegularExpression>

#include <algorithm>

// Every change of the messages model reaches this one through these connections, and the closing
// rebuild fills the rows already present.
ProblemsModel::ProblemsModel(const CompilerMessagesModel &messages, QObject *parent)
    : QAbstractTableModel(parent)
    , m_messages(messages)
{
    connect(&messages, &QAbstractItemModel::modelReset, this, &ProblemsModel::rebuild);
    // Appended rows can usually be added in place; messagesInserted decides whether they can.
    connect(&messages, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { messagesInserted(first, last); });
    // The messages model only grows or is replaced whole; anything else is
    // followed by reading it again.
    connect(&messages, &QAbstractItemModel::rowsRemoved, this, &ProblemsModel::rebuild);
    // A layout change may reorder message rows, so the held row numbers are no longer trustworthy.
    connect(&messages, &QAbstractItemModel::layoutChanged, this, &ProblemsModel::rebuild);
    rebuild();
}

// m_rows holds message-model row numbers of problems in ascending order; rowOfMessage's binary
// search depends on that order.
void ProblemsModel::rebuild()
{
    beginResetModel();
    m_rows.clear();
    for (int row = 0; row < m_messages.rowCount(); ++row) {
        if (m_messages.isProblem(row))
            m_rows.push_back(row);
    }
    endResetModel();
}

void ProblemsModel::messagesInserted(int first, int last)
{
    // Rows come at the end of the log; a problem among earlier rows would
    // shift the message rows held here.
    if (!m_rows.empty() && m_rows.back() >= first) {
        // For example, with problems held at rows 3 and 7, an insert at row 5 moves row 7 to a
        // higher number, so every row is read again.
        rebuild();
        return;
    }
    std::vector<int> added;
    for (int row = first; row <= last; ++row) {
        if (m_messages.isProblem(row))
            added.push_back(row);
    }
    if (added.empty())
        return;
    // New problems follow the existing ones: with 2 held and 3 added, rows 2 to 4 are inserted.
    const int from = rowCount();
    beginInsertRows(QModelIndex(), from, from + int(added.size()) - 1);
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    endInsertRows();
}

int ProblemsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ProblemsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

int ProblemsModel::rowOfMessage(int messageRow) const
{
    // With m_rows {3, 7, 9}, message 7 gives row 1, while message 8 lands on 9 and gives -1.
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), messageRow);
    return found != m_rows.end() && *found == messageRow ? int(found - m_rows.begin()) : -1;
}

QString ProblemsModel::detailOf(const QString &text, const QString &lineText)
{
    if (lineText.isEmpty())
        return text;
    // The place ends at the "(line)" that a ":" follows; the message after it.
    const QString place = QLatin1Char('(') + lineText + QLatin1Char(')');
    // Each "(line)" is tried in turn, because one not followed by ":" may stand earlier, as in
    // "f(12).qc(12): z". Empty text after the colon leaves the whole text.
    for (qsizetype at = text.indexOf(place); at >= 0; at = text.indexOf(place, at + 1)) {
        const QString rest = text.mid(at + place.size()).trimmed();
        if (!rest.startsWith(QLatin1Char(':')))
            continue;
        const QString detail = rest.mid(1).trimmed();
        return detail.isEmpty() ? text : detail;
    }
    return text;
}

ProblemsModel::CodedDetail ProblemsModel::splitCode(const QString &detail)
{
    // One to three letters, one to five digits, a colon and a space: "F306: Local x unused" splits
    // into F306 and "Local x unused", while "ERROR: x" has no digits and stays whole.
    static const QRegularExpression coded(QStringLiteral("^([A-Za-z]{1,3}\\d{1,5}): (.*)$"));
    const QRegularExpressionMatch match = coded.match(detail);
    if (!match.hasMatch())
        return {QString(), detail};
    return {match.captured(1), match.captured(2)};
}

QVariant ProblemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const int row = messageRow(index.row());
    const CompilerMessage &item = m_messages.message(row);
    // The custom roles and the tooltip are answered before the column switch, so every column
    // carries them.
    if (role == KindRole)
        return int(item.kind);
    if (role == MessageRowRole)
        return row;
    if (role == Qt::ToolTipRole)
        return item.text;
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case KindColumn:
        // Any kind other than Error shows as Warning.
        return item.kind == CompilerMessage::Kind::Error ? QStringLiteral("Error") : QStringLiteral("Warning");
    case FileColumn:
        return item.file;
    case LineColumn:
        return item.line();
    case CodeColumn:
        // Worked out again on every call; nothing is cached.
        return splitCode(detailOf(item.text, item.lineText)).code;
    case TextColumn:
        return splitCode(detailOf(item.text, item.lineText)).text;
    default:
        return {};
    }
}

QVariant ProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles have no data.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case KindColumn:
        return QStringLiteral("Kind");
    case FileColumn:
        return QStringLiteral("File");
    case LineColumn:
        return QStringLiteral("Line");
    case CodeColumn:
        return QStringLiteral("Code");
    case TextColumn:
        return QStringLiteral("Message");
    default:
        return {};
    }
}
