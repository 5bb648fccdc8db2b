// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CompletionList.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class EditorSymbols;

// Completion in one editor: on request, after the third character of a
// name, and after a "." that follows a name. The project's names come from
// the shared index and go into the editor's own list, with a picture for
// their kind; the declaration of the chosen one is handed on for the
// document's status line.
class CompletionHelper : public QObject
{
    Q_OBJECT
public:
    // How many name characters open the list by themselves.
    static constexpr int autoLength = 3;

    CompletionHelper(EditorSymbols &symbols, QList<QByteArray> keywords);

    // Shows the list for the name before the caret; a list with one entry
    // that is already typed in full is not shown. Returns whether it shows.
    bool show();
    // The entries last offered.
    const CompletionList &offered() const { return m_offered; }

signals:
    // The declaration of the entry chosen in the list; empty when the list
    // closes or the entry is a keyword.
    void detailShown(const QByteArray &declaration);

private:
    void charAdded(int ch);
    void selectionChanged(const char *selection);
    void finished();
    void registerImages();

    EditorSymbols &m_symbols;
    QList<QByteArray> m_keywords;
    CompletionList m_offered;
};
