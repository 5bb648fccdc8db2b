// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/MessageScanner.h"
#include "documents/CompileMarkers.h"

#include <QObject>

class BuildManager;
class DocumentManager;
class MainWindowViews;
class ProblemsView;
class TlvFuncs;

// The last compile's errors and warnings beyond the Immediate list: the
// Problems tab, their marks in the documents, and Build > Next Message and
// Previous Message, which step through them in log order.
class Problems : public QObject
{
    Q_OBJECT
public:
    Problems(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, BuildManager &build);

    void nextMessage() { stepMessage(true); }
    void previousMessage() { stepMessage(false); }
    // Opens the problem after (or before) the current message and selects
    // it in the Immediate list and the Problems tab.
    void stepMessage(bool forward);
    // Opens the message at messageRow at its line, as a double-click does,
    // and makes it the current message.
    void showMessage(int messageRow);

    // The Problems tab's page, made when first needed.
    ProblemsView *view();
    int tabIndex() const { return m_tabIndex; }
    CompileMarkers &markers() { return m_markers; }

private:
    // The message selected in the Immediate list, else the last one shown.
    int currentRow() const;
    void selectInImmediate(int messageRow);
    // Whether the message's file can be opened: it exists, or a window holds it.
    bool reachable(int messageRow, QString *path);

    TlvFuncs &m_tlv;
    MainWindowViews &m_views;
    DocumentManager &m_documents;
    BuildManager &m_build;
    CompileMarkers m_markers;
    MessageScanner m_scanner;
    ProblemsView *m_view = nullptr;
    int m_tabIndex = -1;
    int m_row = -1;
};
