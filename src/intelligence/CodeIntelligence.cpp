// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/CodeIntelligence.h"

#include "common/ActionIds.h"
#include "common/BottomPane.h"
#include "common/MainWindowViews.h"
#include "common/TlvFuncs.h"
#include "core/FindResultsModel.h"
#include "core/QuakeCIdentifier.h"
#include "core/SymbolIndex.h"
#include "core/SymbolReferences.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "findinfiles/FindResultsNavigator.h"
#include "findinfiles/FindResultsView.h"
#include "intelligence/CodeIndex.h"
#include "intelligence/CompletionHelper.h"
#include "intelligence/CtrlClickHelper.h"
#include "intelligence/EditorSymbols.h"
#include "intelligence/HoverHelper.h"
#include "intelligence/OutlinePane.h"
#include "intelligence/SignatureHelper.h"
#include "intelligence/SymbolListPopup.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>

#include <climits>

namespace {
using Sci = QsciScintillaBase;

bool isScoped(const QuakeCSymbol &symbol)
{
    return symbol.kind == QuakeCSymbol::Kind::Local || symbol.kind == QuakeCSymbol::Kind::Parameter;
}
} // namespace

CodeIntelligence::CodeIntelligence(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents, CodeIndex &index)
    : m_tlv(tlv)
    , m_main(views)
    , m_documents(documents)
    , m_index(index)
{
    for (const QString &word : m_tlv.QuakeCKeywords.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_keywords << word.toLatin1();
    createReferencesList();
    createOutline();
    connectCommands();
    connect(&m_documents, &DocumentManager::documentCreated, this, &CodeIntelligence::attach);
    connect(m_main.mdiArea(), &QMdiArea::subWindowActivated, this, &CodeIntelligence::activeDocumentChanged);
    connect(&m_index, &CodeIndex::indexUpdated, this, &CodeIntelligence::refreshOutline);
    connect(&m_index, &CodeIndex::indexUpdated, this, &CodeIntelligence::showInactiveLines);
    // As Find in Files does with a huge file: said once, not an error.
    connect(&m_index, &CodeIndex::filesSkipped, this, [this](const QStringList &files) {
        tell(nullptr, files.size() == 1 ? QStringLiteral("Too large to index: %1").arg(files.first())
                                        : QStringLiteral("Too large to index: %1 and %2 more").arg(files.first()).arg(files.size() - 1));
    });
}

CodeIntelligence::~CodeIntelligence()
{
    delete m_declarations;
    delete m_search;
}

void CodeIntelligence::connectCommands()
{
    auto on = [this](QLatin1StringView name, auto &&slot) {
        if (QAction *action = m_main.action(name))
            connect(action, &QAction::triggered, this, slot);
    };
    on(ActionIds::EditGoToDefinition, [this] { goToDefinition(); });
    on(ActionIds::EditGoToDeclaration, [this] { goToDeclaration(); });
    on(ActionIds::EditGoBack, [this] { goBack(); });
    on(ActionIds::EditFindReferences, [this] { findReferences(); });
    on(ActionIds::EditGoToSymbol, [this] { showSymbolSearch(); });
    on(ActionIds::EditCompleteWord, [this] { completeWord(); });
}

void CodeIntelligence::createReferencesList()
{
    m_references = new FindResultsModel(this);
    auto make = [this](QWidget *parent) {
        m_referencesView = new QListView(parent);
        m_referencesView->setObjectName(QStringLiteral("References"));
        m_referencesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        FindResultsView::prepare(*m_referencesView);
        m_referencesView->setModel(m_references);
        m_referencesNavigator = new FindResultsNavigator(*m_referencesView);
        connect(m_referencesNavigator, &FindResultsNavigator::openRequested, this,
                [this](const QString &path, qint64 line, bool) {
                    QListView *view = m_referencesView;
                    const bool hadFocus = view->hasFocus();
                    m_documents.OpenDocument(path, int(std::min<qint64>(line, INT_MAX)));
                    // As in the Find in Files lists: the next arrow key opens the next use.
                    if (hadFocus)
                        QTimer::singleShot(0, view, [view] { view->setFocus(Qt::OtherFocusReason); });
                });
        return BottomPane::ListPage{m_referencesView, nullptr};
    };
    m_referencesTab = m_main.bottomPane().addList(QStringLiteral("References"), make, [this] { m_references->clear(); });
}

QListView *CodeIntelligence::referencesView()
{
    m_main.bottomPane().list(m_referencesTab);
    return m_referencesView;
}

void CodeIntelligence::createOutline()
{
    m_outlineDock = new QDockWidget(QStringLiteral("Outline"), m_main.dialogParent());
    m_outlineDock->setObjectName(QStringLiteral("OutlinePane"));
    m_outlineDock->hide();
    // The pane's list and filter wait for the dock's first showing: most
    // sessions never open it, and making them costs start-up time. The
    // action is checked before the dock shows, so the window lays the dock
    // out with its contents, as wide as when they were made at start.
    connect(m_outlineDock->toggleViewAction(), &QAction::toggled, this, [this](bool on) {
        if (on)
            outline();
    });
    connect(m_outlineDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            refreshOutline();
    });
}

OutlinePane *CodeIntelligence::outline()
{
    if (!m_outline) {
        m_outline = new OutlinePane(m_outlineDock);
        m_outlineDock->setWidget(m_outline);
        connect(m_outline, &OutlinePane::symbolChosen, this,
                [this](const QuakeCSymbol &symbol) { jumpTo(symbol.file, symbol.line, symbol.column); });
    }
    return m_outline;
}

void CodeIntelligence::attach(frmDocument *document)
{
    QsciScintilla &editor = *document->rtfText();
    Helpers helpers;
    helpers.symbols = new EditorSymbols(*document, [this] { return m_index.snapshot(); });
    helpers.completion = new CompletionHelper(*helpers.symbols, m_keywords);
    connect(helpers.completion, &CompletionHelper::detailShown, document,
            [document](const QByteArray &declaration) { document->setMessage(QString::fromLatin1(declaration)); });
    helpers.signature = new SignatureHelper(*helpers.symbols);
    helpers.hover = new HoverHelper(*helpers.symbols);
    auto *click = new CtrlClickHelper(editor);
    connect(click, &CtrlClickHelper::definitionRequested, this,
            [this, document](qsizetype position) { goToDefinitionAt(document, position); });
    connect(&editor, &QsciScintilla::cursorPositionChanged, this, [this, document](int line, int column) {
        // Only a shown outline has a document; it has been made by then.
        if (document != m_outlineDocument || !m_outline)
            return;
        document->toFile(line, column, &line, &column);
        m_outline->followCaret(line);
    });
    connect(document, &QObject::destroyed, this, [this, document] { m_helpers.remove(document); });
    m_helpers.insert(document, helpers);
    helpers.symbols->showInactiveLines(m_index.snapshot().inactiveLines(document->name()));
}

void CodeIntelligence::showInactiveLines()
{
    // The "#if"s a project's definitions leave out, greyed in every window.
    const SymbolIndex index = m_index.snapshot();
    for (auto it = m_helpers.cbegin(); it != m_helpers.cend(); ++it)
        it.value().symbols->showInactiveLines(index.inactiveLines(it.key()->name()));
}

EditorSymbols *CodeIntelligence::symbolsOf(frmDocument *document) const
{
    return m_helpers.value(document).symbols;
}

CompletionHelper *CodeIntelligence::completionOf(frmDocument *document) const
{
    return m_helpers.value(document).completion;
}

SignatureHelper *CodeIntelligence::signatureOf(frmDocument *document) const
{
    return m_helpers.value(document).signature;
}

HoverHelper *CodeIntelligence::hoverOf(frmDocument *document) const
{
    return m_helpers.value(document).hover;
}

void CodeIntelligence::tell(frmDocument *document, const QString &message)
{
    if (document)
        document->setMessage(message);
    else if (QStatusBar *status = m_main.statusLine())
        status->showMessage(message, 5000);
}

std::optional<NavigationHistory::Place> CodeIntelligence::caretPlace() const
{
    frmDocument *document = m_documents.activeDocument();
    if (!document)
        return std::nullopt;
    int line = 0;
    int column = 0;
    document->rtfText()->getCursorPosition(&line, &column);
    document->toFile(line, column, &line, &column);
    return NavigationHistory::Place{document->name(), line, column};
}

bool CodeIntelligence::jumpTo(const QString &file, int line, int column)
{
    const std::optional<NavigationHistory::Place> from = caretPlace();
    frmDocument *document = m_documents.OpenDocument(file, 0);
    if (!document)
        return false;
    if (from && !(*from == NavigationHistory::Place{document->name(), line, column}))
        m_history.push(*from);
    showCaretAt(*document, line, column);
    return true;
}

void CodeIntelligence::showCaretAt(frmDocument &document, int line, int column)
{
    QsciScintilla *editor = document.rtfText();
    document.toShown(line, column, &line, &column);
    editor->setCursorPosition(line, column);
    editor->ensureLineVisible(line);
    editor->setFocus();
}

QByteArray CodeIntelligence::nameForCommand(frmDocument *document, const EditorSymbols &symbols, qsizetype position)
{
    const QByteArray name = symbols.nameAt(position);
    if (name.isEmpty())
        tell(document, QStringLiteral("No name at the caret"));
    return name;
}

bool CodeIntelligence::goToDefinition()
{
    frmDocument *document = m_documents.activeDocument();
    EditorSymbols *symbols = symbolsOf(document);
    return symbols && goToDefinitionAt(document, symbols->caret());
}

bool CodeIntelligence::goToDefinitionAt(frmDocument *document, qsizetype position)
{
    EditorSymbols *symbols = symbolsOf(document);
    if (!symbols)
        return false;
    const QByteArray name = nameForCommand(document, *symbols, position);
    if (name.isEmpty())
        return false;
    const std::optional<QuakeCSymbol> definition = symbols->definitionAt(position);
    if (!definition) {
        tell(document, QStringLiteral("No definition of %1 found").arg(QString::fromLatin1(name)));
        return false;
    }
    return jumpTo(definition->file, definition->line, definition->column);
}

bool CodeIntelligence::goToDeclaration()
{
    frmDocument *document = m_documents.activeDocument();
    EditorSymbols *symbols = symbolsOf(document);
    if (!symbols)
        return false;
    const qsizetype caret = symbols->caret();
    const QByteArray name = nameForCommand(document, *symbols, caret);
    if (name.isEmpty())
        return false;
    const std::optional<QuakeCSymbol> definition = symbols->definitionAt(caret);
    QList<QuakeCSymbol> declarations;
    if (definition && isScoped(*definition))
        declarations << *definition;
    else
        declarations = symbols->snapshot().declarations(name);
    if (declarations.isEmpty()) {
        tell(document, QStringLiteral("No declaration of %1 found").arg(QString::fromLatin1(name)));
        return false;
    }
    if (declarations.size() == 1)
        return jumpTo(declarations.first().file, declarations.first().line, declarations.first().column);

    delete m_declarations;
    m_declarations = new SymbolListPopup(SymbolListPopup::Mode::Declarations, m_main.dialogParent());
    m_declarations->setBaseFolder(m_documents.projectFolder());
    m_declarations->setSymbols(declarations);
    connect(m_declarations, &SymbolListPopup::symbolChosen, this,
            [this](const QuakeCSymbol &symbol) { jumpTo(symbol.file, symbol.line, symbol.column); });
    QsciScintilla &editor = symbols->editor();
    const int x = int(editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, static_cast<long>(caret)));
    const int y = int(editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, static_cast<long>(caret)))
                  + int(editor.SendScintilla(Sci::SCI_TEXTHEIGHT, static_cast<unsigned long>(symbols->lineOf(caret))));
    m_declarations->move(editor.viewport()->mapToGlobal(QPoint(x, y)));
    m_declarations->show();
    m_declarations->setFocus();
    return true;
}

bool CodeIntelligence::goBack()
{
    const std::optional<NavigationHistory::Place> place = m_history.back();
    if (!place) {
        tell(m_documents.activeDocument(), QStringLiteral("No earlier place to go back to"));
        return false;
    }
    frmDocument *document = m_documents.OpenDocument(place->file, 0);
    if (!document)
        return false;
    showCaretAt(*document, place->line, place->column);
    return true;
}

bool CodeIntelligence::findReferences()
{
    frmDocument *document = m_documents.activeDocument();
    EditorSymbols *symbols = symbolsOf(document);
    if (!symbols)
        return false;
    const qsizetype caret = symbols->caret();
    const QByteArray name = nameForCommand(document, *symbols, caret);
    if (name.isEmpty())
        return false;
    showReferences(name, symbols->definitionAt(caret), *symbols);
    tell(document, QStringLiteral("%1 uses of %2").arg(m_references->rowCount()).arg(QString::fromLatin1(name)));
    return true;
}

void CodeIntelligence::showReferences(const QByteArray &name, const std::optional<QuakeCSymbol> &definition,
                                      const EditorSymbols &symbols)
{
    // A local's name means itself only inside its own function, and not
    // where it names a field after a ".".
    const bool scoped = definition && isScoped(*definition) && definition->file == symbols.file();
    FindResultBatch batch;
    QHash<QString, qint32> pathIndex;
    for (const IdentifierUse &use : m_index.references(name)) {
        if (scoped && (use.file != definition->file || use.line < definition->scopeStartLine
                       || use.line > definition->scopeEndLine
                       || QuakeCIdentifier::followsDot(symbols.text(), symbols.positionOfFilePlace(use.line, use.column)))) {
            continue;
        }
        auto found = pathIndex.constFind(use.file);
        if (found == pathIndex.constEnd()) {
            found = pathIndex.insert(use.file, qint32(batch.paths.size()));
            batch.paths << use.file;
        }
        batch.hits.push_back({found.value(), qint64(use.line) + 1});
    }
    m_references->clear();
    m_references->append(batch);
    m_main.bottomPane().showList(m_referencesTab);
    if (m_references->rowCount() > 0) {
        m_referencesNavigator->makeCurrentQuietly(0);
        QListView *view = m_referencesView;
        QTimer::singleShot(0, view, [view] { view->setFocus(Qt::OtherFocusReason); });
    }
}

bool CodeIntelligence::completeWord()
{
    CompletionHelper *completion = completionOf(m_documents.activeDocument());
    return completion && completion->show();
}

SymbolListPopup *CodeIntelligence::showSymbolSearch()
{
    delete m_search;
    m_search = new SymbolListPopup(SymbolListPopup::Mode::Search, m_main.dialogParent());
    m_search->setBaseFolder(m_documents.projectFolder());
    connect(m_search, &SymbolListPopup::searchChanged, this, [this](const QString &text) {
        if (m_search)
            m_search->setSymbols(text.isEmpty() ? QList<QuakeCSymbol>() : m_index.snapshot().search(text.toLatin1()));
    });
    connect(m_search, &SymbolListPopup::symbolChosen, this,
            [this](const QuakeCSymbol &symbol) { jumpTo(symbol.file, symbol.line, symbol.column); });
    QWidget *window = m_main.dialogParent();
    const QPoint top = window->mapToGlobal(QPoint((window->width() - m_search->width()) / 2, window->height() / 8));
    m_search->move(top);
    m_search->show();
    m_search->searchBox()->setFocus();
    return m_search;
}

void CodeIntelligence::activeDocumentChanged()
{
    refreshOutline();
}

void CodeIntelligence::refreshOutline()
{
    if (!m_outlineDock->isVisible())
        return;
    OutlinePane *pane = outline();
    frmDocument *document = m_documents.activeDocument();
    m_outlineDocument = document;
    if (!document) {
        pane->setSymbols({});
        return;
    }
    pane->setSymbols(m_index.snapshot().fileSymbols(document->name()));
    int line = 0;
    int column = 0;
    document->rtfText()->getCursorPosition(&line, &column);
    document->toFile(line, column, &line, &column);
    pane->followCaret(line);
}
