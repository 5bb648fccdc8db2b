// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/EditCommands.h"

#include "common/ActionIds.h"
#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "documents/DocumentManager.h"
#include "documents/DocumentPrinter.h"
#include "documents/EditorAdapter.h"
#include "documents/EditorSearch.h"
#include "documents/FindReplaceDialog.h"
#include "documents/frmDocument.h"
#include "platform/Clipboard.h"
#include "platform/Prompter.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>

EditCommands::EditCommands(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents)
    : m_tlv(tlv)
    , m_main(views)
    , m_documents(documents)
{
    connectCommands();
}

EditCommands::~EditCommands()
{
    delete m_dialog;
}

void EditCommands::connectCommands()
{
    auto on = [this](QLatin1StringView name, auto &&slot) {
        connect(m_main.action(name), &QAction::triggered, this, slot);
    };
    on(ActionIds::EditUndo, [this] { executeCmd(EditorAdapter::Undo); });
    on(ActionIds::EditRedo, [this] { executeCmd(EditorAdapter::Redo); });
    on(ActionIds::EditSelectAll, [this] { executeCmd(EditorAdapter::SelectAll); });
    on(ActionIds::EditFind, [this] { executeCmd(EditorAdapter::Find); });
    on(ActionIds::EditFindNext, [this] { executeCmd(EditorAdapter::FindNext); });
    on(ActionIds::EditReplace, [this] { executeCmd(EditorAdapter::Replace); });
    on(ActionIds::ToolsRecMacro, [this] { executeCmd(EditorAdapter::RecordMacro); });
    on(ActionIds::ToolsPlayMacro, [this] { playMacro(); });
    on(ActionIds::EditCut, [this] { cut(); });
    on(ActionIds::EditCopy, [this] { copy(); });
    on(ActionIds::EditPaste, [this] { paste(); });
    on(ActionIds::FilePrint, [this] { print(); });
    m_main.action(ActionIds::ToolsRecMacro)->setCheckable(true);
}

void EditCommands::attach(frmDocument *document)
{
    EditorAdapter *adapter = &document->adapter();
    connect(adapter, &EditorAdapter::findRequested, this, &EditCommands::showFind);
    connect(adapter, &EditorAdapter::findNextRequested, this, &EditCommands::findNext);
    connect(adapter, &EditorAdapter::replaceRequested, this, &EditCommands::showReplace);
    // A window closed while recording takes its recording with it.
    connect(adapter, &QObject::destroyed, this, &EditCommands::updateRecordingMark, Qt::QueuedConnection);
}

void EditCommands::executeCmd(int code)
{
    if (code == EditorAdapter::RecordMacro && m_recorder) {
        // The second choice stops the recording, wherever it runs.
        toggleRecording(*m_recorder);
        return;
    }
    frmDocument *document = m_documents.activeDocument();
    if (!document) {
        updateRecordingMark();
        return;
    }
    if (code == EditorAdapter::RecordMacro)
        toggleRecording(document->adapter());
    else
        document->adapter().ExecuteCmd(code);
}

void EditCommands::toggleRecording(EditorAdapter &adapter)
{
    adapter.ExecuteCmd(EditorAdapter::RecordMacro);
    if (adapter.isRecordingMacro()) {
        m_recorder = &adapter;
    } else {
        m_recorder = nullptr;
        m_lastMacro = adapter.lastMacro();
    }
    updateRecordingMark();
}

void EditCommands::updateRecordingMark()
{
    m_main.action(ActionIds::ToolsRecMacro)->setChecked(!m_recorder.isNull());
}

void EditCommands::playMacro()
{
    if (frmDocument *document = m_documents.activeDocument())
        document->adapter().playMacro(m_lastMacro);
}

void EditCommands::copy()
{
    if (frmDocument *document = m_documents.activeDocument())
        Clipboard::setText(document->adapter().SelText());
}

void EditCommands::cut()
{
    frmDocument *document = m_documents.activeDocument();
    if (!document)
        return;
    EditorAdapter &adapter = document->adapter();
    Clipboard::setText(adapter.SelText());
    if (adapter.SelLength() > 0)
        adapter.setSelText(QString());
}

void EditCommands::paste()
{
    if (frmDocument *document = m_documents.activeDocument())
        document->adapter().setSelText(Clipboard::text());
}

void EditCommands::print()
{
    frmDocument *document = m_documents.activeDocument();
    if (!document)
        return;
    DocumentPrinter printer(document->name());
    if (!m_tlv.prompter().print(printer, document->adapter().SelLength() != 0))
        return;
    document->adapter().SelPrint(printer);
}

FindReplaceDialog *EditCommands::findDialog() const
{
    return m_dialog;
}

FindReplaceDialog *EditCommands::dialog()
{
    if (!m_dialog) {
        m_dialog = new FindReplaceDialog(m_main.dialogParent());
        connect(m_dialog, &FindReplaceDialog::findNextClicked, this, &EditCommands::dialogFindNext);
        connect(m_dialog, &FindReplaceDialog::replaceClicked, this, &EditCommands::dialogReplace);
        connect(m_dialog, &FindReplaceDialog::replaceAllClicked, this, &EditCommands::dialogReplaceAll);
    }
    return m_dialog;
}

void EditCommands::showDialog(bool replace)
{
    FindReplaceDialog *findDialog = dialog();
    findDialog->setReplaceMode(replace);
    findDialog->setStatus(QString());
    // A short selection on one line is what the user wants to look for.
    if (frmDocument *document = m_documents.activeDocument()) {
        const QString selected = document->adapter().SelText();
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
            findDialog->setFindText(selected);
    }
    findDialog->focusFindText();
    findDialog->show();
    findDialog->raise();
    findDialog->activateWindow();
}

void EditCommands::showFind()
{
    showDialog(false);
}

void EditCommands::showReplace()
{
    showDialog(true);
}

void EditCommands::findNext()
{
    if (m_lastSearch.text.isEmpty()) {
        showFind();
        return;
    }
    runSearch(m_lastSearch);
}

QString EditCommands::notFound(const SearchOptions &options)
{
    return QStringLiteral("Cannot find \"%1\".").arg(options.text);
}

void EditCommands::runSearch(const SearchOptions &options)
{
    frmDocument *document = m_documents.activeDocument();
    if (!document)
        return;
    if (EditorSearch(*document->rtfText()).findNext(options)) {
        if (m_dialog)
            m_dialog->setStatus(QString());
        return;
    }
    dialog()->setStatus(notFound(options));
    if (!m_dialog->isVisible())
        m_dialog->show();
}

std::optional<EditorSearch> EditCommands::takeDialogSearch()
{
    m_lastSearch = dialog()->options();
    frmDocument *document = m_documents.activeDocument();
    if (!document)
        return std::nullopt;
    return EditorSearch(*document->rtfText());
}

void EditCommands::dialogFindNext()
{
    m_lastSearch = dialog()->options();
    runSearch(m_lastSearch);
}

void EditCommands::dialogReplace()
{
    if (std::optional<EditorSearch> search = takeDialogSearch())
        m_dialog->setStatus(search->replace(m_lastSearch) ? QString() : notFound(m_lastSearch));
}

void EditCommands::dialogReplaceAll()
{
    std::optional<EditorSearch> search = takeDialogSearch();
    if (!search)
        return;
    const int count = search->replaceAll(m_lastSearch);
    m_dialog->setStatus(count == 0 ? notFound(m_lastSearch)
                                   : QStringLiteral("Replaced %1 occurrence%2.").arg(count).arg(count == 1 ? "" : "s"));
}
