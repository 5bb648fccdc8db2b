// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/NavigationHistory.h"
#include "core/QuakeCSymbol.h"
#include "intelligence/OutlinePane.h"
#include "intelligence/SymbolListPopup.h"
#include "documents/frmDocument.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class CodeIndex;
class DocumentManager;
class EditorSymbols;
class FindResultsModel;
class FindResultsNavigator;
class MainWindowViews;
class QDockWidget;
class QListView;
class TlvFuncs;
class CompletionHelper;
class SignatureHelper;
class HoverHelper;

// The editor side of the code index: every document window gets its
// helpers (completion, signature help, hover, Ctrl+click), and the commands
// go to definition, list declarations, go back, find references, search
// symbols, and the Outline pane, all from the one shared index.
class CodeIntelligence : public QObject
{
    Q_OBJECT
public:
    CodeIntelligence(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, CodeIndex &index);
    ~CodeIntelligence() override;

    // The commands act on the active document at its caret; each returns
    // whether it found something to do.
    bool goToDefinition();
    bool goToDeclaration();
    bool goBack();
    bool findReferences();
    bool completeWord();
    SymbolListPopup *showSymbolSearch();

    bool goToDefinitionAt(frmDocument *document, qsizetype position);
    // Opens file at a 0-based line and column, remembering where the caret was.
    bool jumpTo(const QString &file, int line, int column);
    static void showCaretAt(frmDocument &document, int line, int column);

    QDockWidget *outlineDock() const { return m_outlineDock; }
    // Made the first time the dock shows or this is asked for.
    OutlinePane *outline();
    FindResultsModel *references() const { return m_references; }
    // The References list, made when first needed.
    QListView *referencesView();
    SymbolListPopup *declarationList() const { return m_declarations; }
    const NavigationHistory &history() const { return m_history; }

    // A document's helpers, for tests and the commands.
    EditorSymbols *symbolsOf(frmDocument *document) const;
    CompletionHelper *completionOf(frmDocument *document) const;
    SignatureHelper *signatureOf(frmDocument *document) const;
    HoverHelper *hoverOf(frmDocument *document) const;

private:
    struct Helpers
    {
        EditorSymbols *symbols = nullptr;
        CompletionHelper *completion = nullptr;
        SignatureHelper *signature = nullptr;
        HoverHelper *hover = nullptr;
    };

    void attach(frmDocument *document);
    void connectCommands();
    void createReferencesList();
    void createOutline();
    void refreshOutline();
    void showInactiveLines();
    void activeDocumentChanged();
    void tell(frmDocument *document, const QString &message);
    // The name at a position, or an empty name once the user has been told there is none.
    QByteArray nameForCommand(frmDocument *document, const EditorSymbols &symbols, qsizetype position);
    std::optional<NavigationHistory::Place> caretPlace() const;
    void showReferences(const QByteArray &name, const std::optional<QuakeCSymbol> &definition,
                        const EditorSymbols &symbols);

    TlvFuncs &m_tlv;
    MainWindowViews &m_main;
    DocumentManager &m_documents;
    CodeIndex &m_index;
    QList<QByteArray> m_keywords;
    QHash<frmDocument *, Helpers> m_helpers;
    NavigationHistory m_history;
    FindResultsModel *m_references = nullptr;
    FindResultsNavigator *m_referencesNavigator = nullptr;
    QListView *m_referencesView = nullptr;
    int m_referencesTab = -1;
    QDockWidget *m_outlineDock = nullptr;
    OutlinePane *m_outline = nullptr;
    QPointer<frmDocument> m_outlineDocument;
    QPointer<SymbolListPopup> m_declarations;
    QPointer<SymbolListPopup> m_search;
};
