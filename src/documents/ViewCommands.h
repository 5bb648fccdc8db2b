// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <optional>

class DocumentManager;
class EditorPreferences;
class TlvFuncs;
class MainWindowViews;

// Edit > Go to Line, the View menu (zoom, folding, whitespace) and the
// Window menu's switch between document windows and tabs.
class ViewCommands : public QObject
{
    Q_OBJECT
public:
    ViewCommands(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, EditorPreferences &preferences);

    // Asks for a line and moves the active editor's caret there.
    void goToLine();
    // The 1-based line an answer names, clamped to the document's lines;
    // nothing for an empty or unreadable answer.
    static std::optional<int> lineFromAnswer(const QString &answer, int lineCount);

    void foldAll(bool contract);
    void setWhitespaceShown(bool shown);
    void setTabbed(bool tabbed);

private:
    void connectCommands();
    void optionsChanged();

    TlvFuncs &m_tlv;
    MainWindowViews &m_main;
    DocumentManager &m_documents;
    EditorPreferences &m_preferences;
};
