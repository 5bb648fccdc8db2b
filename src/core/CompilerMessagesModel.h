// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompilerMessage.h"
#include "core/MessageScanner.h"

#include <QAbstractListModel>

#include <vector>

// The compiler's log as a list of messages, one per line, in log order:
// the display text is the line as it was, the kind, file and line are data.
class CompilerMessagesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, PathRole, LineRole };

    explicit CompilerMessagesModel(PathStyle style = PathStyle::native(), QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const CompilerMessage &message(int row) const { return m_messages.at(size_t(row)); }
    // The last message that reports an error; -1 when the compile succeeded.
    int lastErrorRow() const;
    // An error or warning that names its place: what Next and Previous
    // Message step through.
    bool isProblem(int row) const;
    // The next problem after row (forward) or before it, in log order and
    // round past either end; from -1 the first or the last one. -1 when the
    // log holds none.
    int stepRow(int row, bool forward) const;

    // Replaces the messages by the lines of log: split at LF, CR removed,
    // nothing after a final LF.
    void setLog(const QString &log);
    void append(const QString &line);
    void clear();

    static QStringList splitLog(const QString &log);

private:
    MessageScanner m_scanner;
    std::vector<CompilerMessage> m_messages;
};
