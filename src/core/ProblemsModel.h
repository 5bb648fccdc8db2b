// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>

#include <vector>

class CompilerMessagesModel;

// The errors and warnings of the compiler's log that name a place, one row
// each in log order, as a table: kind, file, line and the message's own
// text, with a current compiler's code in a column of its own. Follows the messages model as it changes.
class ProblemsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { KindColumn, FileColumn, LineColumn, CodeColumn, TextColumn, ColumnCount };
    // KindRole holds a CompilerMessage::Kind, MessageRowRole the row in the
    // messages model; both on every column.
    enum Role { KindRole = Qt::UserRole + 1, MessageRowRole };

    explicit ProblemsModel(const CompilerMessagesModel &messages, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int messageRow(int row) const { return m_rows.at(size_t(row)); }
    // The row showing the message at messageRow; -1 when it is no problem.
    int rowOfMessage(int messageRow) const;

    // What the message says after its place: "ERROR: a.qc(12): x y" says "x y".
    static QString detailOf(const QString &text, const QString &lineText);
    // A current compiler's code at the start of a detail ("F306: Local x
    // unused" has F306), and the detail without it; no code leaves it whole.
    struct CodedDetail
    {
        QString code;
        QString text;
    };
    static CodedDetail splitCode(const QString &detail);

private:
    void rebuild();
    void messagesInserted(int first, int last);

    const CompilerMessagesModel &m_messages;
    std::vector<int> m_rows;
};
