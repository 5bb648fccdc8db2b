// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ViewCommands.h"

#include "common/ActionIds.h"
#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "documents/DocumentManager.h"
#include "documents/EditorAdapter.h"
#include "documents/EditorPreferences.h"
#include "documents/frmDocument.h"
#include "platform/Prompter.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMdiArea>

#include <algorithm>

ViewCommands::ViewCommands(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents,
                           EditorPreferences &preferences)
    : QObject(&documents)
    , m_tlv(tlv)
    , m_main(views)
    , m_documents(documents)
    , m_preferences(preferences)
{
    connectCommands();
    optionsChanged();
    connect(&m_preferences, &EditorPreferences::optionsChanged, this, &ViewCommands::optionsChanged);
}

void ViewCommands::connectCommands()
{
    auto on = [this](QLatin1StringView name, auto &&slot) {
        connect(m_main.action(name), &QAction::triggered, this, slot);
    };
    // The keypad and the "=" key under "+" zoom as well; the editor itself
    // takes these keys when it has the focus.
    m_main.action(ActionIds::ViewZoomIn)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    on(ActionIds::EditGoToLine, [this] { goToLine(); });
    on(ActionIds::ViewZoomIn, [this] { m_preferences.zoomIn(); });
    on(ActionIds::ViewZoomOut, [this] { m_preferences.zoomOut(); });
    on(ActionIds::ViewZoomReset, [this] { m_preferences.resetZoom(); });
    on(ActionIds::ViewFoldAll, [this] { foldAll(true); });
    on(ActionIds::ViewUnfoldAll, [this] { foldAll(false); });
    QAction *whitespace = m_main.action(ActionIds::ViewWhitespace);
    whitespace->setCheckable(true);
    connect(whitespace, &QAction::triggered, this, &ViewCommands::setWhitespaceShown);
    QAction *tabbed = m_main.action(ActionIds::WindowTabbed);
    tabbed->setCheckable(true);
    connect(tabbed, &QAction::triggered, this, &ViewCommands::setTabbed);
}

void ViewCommands::optionsChanged()
{
    const EditorOptions &options = m_preferences.options();
    m_main.action(ActionIds::ViewWhitespace)->setChecked(options.showWhitespace);
    m_main.action(ActionIds::WindowTabbed)->setChecked(options.tabbedDocuments);
    QMdiArea *area = m_main.mdiArea();
    const QMdiArea::ViewMode mode = options.tabbedDocuments ? QMdiArea::TabbedView : QMdiArea::SubWindowView;
    if (area->viewMode() != mode) {
        area->setViewMode(mode);
        area->setTabsClosable(true);
        area->setTabsMovable(false);
        m_documents.relabelTabs();
    }
}

std::optional<int> ViewCommands::lineFromAnswer(const QString &answer, int lineCount)
{
    bool ok = false;
    const qlonglong line = answer.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return int(std::clamp<qlonglong>(line, 1, std::max(1, lineCount)));
}

void ViewCommands::goToLine()
{
    frmDocument *document = m_documents.activeDocument();
    if (!document)
        return;
    QsciScintilla *editor = document->rtfText();
    int line = 0;
    int column = 0;
    document->adapter().selectionStart(&line, &column);
    // Asked and answered in the file's own lines, whether or not it is shown cut.
    document->toFile(line, column, &line, &column);
    const int lines = document->fileLineCount();
    const QString answer = m_tlv.prompter().input(QStringLiteral("Line number (1 - %1):").arg(lines),
                                                  QStringLiteral("Go to Line"), QString::number(line + 1));
    const std::optional<int> target = lineFromAnswer(answer, lines);
    if (!target)
        return;
    document->toShown(*target - 1, 0, &line, &column);
    document->adapter().goToLine(line);
    editor->setFocus();
}

void ViewCommands::foldAll(bool contract)
{
    if (frmDocument *document = m_documents.activeDocument())
        document->adapter().foldAll(contract);
}

void ViewCommands::setWhitespaceShown(bool shown)
{
    EditorOptions options = m_preferences.options();
    options.showWhitespace = shown;
    m_preferences.setOptions(options);
}

void ViewCommands::setTabbed(bool tabbed)
{
    EditorOptions options = m_preferences.options();
    options.tabbedDocuments = tabbed;
    m_preferences.setOptions(options);
}
