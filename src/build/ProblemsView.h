// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/MessagesFilter.h"
#include "core/ProblemsModel.h"

#include <QWidget>

class CompilerMessagesModel;
class QToolButton;
class QTreeView;

// The Problems tab: the compile's errors and warnings as a sortable table
// with a kind icon, and two buttons that show or hide each kind.
class ProblemsView : public QWidget
{
    Q_OBJECT
public:
    explicit ProblemsView(const CompilerMessagesModel &messages, QWidget *parent = nullptr);

    QTreeView *tree() const { return m_tree; }
    QToolButton *errorsButton() const { return m_errors; }
    QToolButton *warningsButton() const { return m_warnings; }
    ProblemsModel &problems() { return m_problems; }
    MessagesFilter &filter() { return m_filter; }

    // "Clear": hides the rows shown now, until the next log.
    void clearView();
    // Makes the row of the message at messageRow current, when it is shown.
    void selectMessage(int messageRow);

signals:
    // The user chose the problem that the message at messageRow is.
    void messageChosen(int messageRow);

private:
    void updateCounts();
    void choose(const QModelIndex &index);

    ProblemsModel m_problems;
    MessagesFilter m_filter;
    QTreeView *m_tree = nullptr;
    QToolButton *m_errors = nullptr;
    QToolButton *m_warnings = nullptr;
};
