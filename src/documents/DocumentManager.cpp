// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentManager.h"

#include "common/ActionIds.h"
#include "common/OpenFilesBox.h"
#include "common/RecentFiles.h"
#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "core/DocumentPath.h"
#include "core/NativeName.h"
#include "core/TextFile.h"
#include "documents/DocumentPlacer.h"
#include "documents/DocumentWatcher.h"
#include "documents/EditCommands.h"
#include "documents/EditorPreferences.h"
#include "documents/ViewCommands.h"
#include "documents/frmDocument.h"
#include "platform/Prompter.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

DocumentManager::DocumentManager(TlvFuncs &tlv, MainWindowViews &views, RecentFiles &recentFiles)
    : m_tlv(tlv)
    , m_main(views)
    , m_recentFiles(recentFiles)
    , m_editorPreferences(new EditorPreferences(tlv.settings(), this))
{
    connectCommands();
    m_editCommands = new EditCommands(tlv, views, *this);
    m_viewCommands = new ViewCommands(tlv, views, *this, *m_editorPreferences);
    m_watcher = new DocumentWatcher(tlv, this);
    m_placer = new DocumentPlacer(*views.mdiArea(), this);
}

DocumentManager::~DocumentManager()
{
    // The commands go first: their dialogs refer to this manager.
    delete m_viewCommands;
    delete m_editCommands;
}

void DocumentManager::relabelTabs()
{
    auto *bar = m_main.mdiArea()->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || m_main.mdiArea()->viewMode() != QMdiArea::TabbedView)
        return;
    // Tabs cannot be moved, so they stand in the order the windows were made.
    const QList<QMdiSubWindow *> windows = m_main.mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size() && i < bar->count(); ++i) {
        if (auto *document = qobject_cast<frmDocument *>(windows[i]->widget())) {
            bar->setTabText(i, document->tabLabel());
            bar->setTabToolTip(i, document->name());
        }
    }
}

void DocumentManager::connectCommands()
{
    auto on = [this](QLatin1StringView name, auto &&slot) {
        connect(m_main.action(name), &QAction::triggered, this, slot);
    };
    on(ActionIds::FileNew, [this] { NewDocument(true); });
    on(ActionIds::FileOpen, [this] { openFileCommand(); });
    on(ActionIds::FileClose, [this] { closeActiveDocument(); });
    on(ActionIds::FileCloseAll, [this] { CloseAll(); });
    on(ActionIds::FileSave, [this] { saveActiveDocument(); });
    on(ActionIds::FileSaveAs, [this] { saveActiveDocumentAs(); });
    on(ActionIds::FileSaveAll, [this] { SaveAllDocuments(); });
    on(ActionIds::WindowNewWindow, [this] { NewDocument(true); });

    OpenFilesBox *openFiles = m_main.openFiles();
    connect(openFiles, &QComboBox::activated, this, [this, openFiles](int index) {
        if (index >= 0)
            OpenDocument(openFiles->itemText(index), 0);
    });
    connect(m_main.mdiArea(), &QMdiArea::subWindowActivated, this, &DocumentManager::subWindowActivated);
}

void DocumentManager::subWindowActivated(QMdiSubWindow *window)
{
    auto *document = window ? qobject_cast<frmDocument *>(window->widget()) : nullptr;
    if (!document)
        return;
    // After the command that activated the window has finished, so that a
    // window just opened already bears its file's name and line.
    QMetaObject::invokeMethod(document, &frmDocument::activationStep, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        document, [this, document] { m_watcher->check(document); }, Qt::QueuedConnection);
}

frmDocument *DocumentManager::NewDocument(bool addToList)
{
    ++m_untitledCounter;
    auto *document = new frmDocument(m_tlv, *this);
    document->setCaption(QStringLiteral("Document ") + QString::number(m_untitledCounter));
    m_editCommands->attach(document);
    QMdiSubWindow *window = m_main.mdiArea()->addSubWindow(document);
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_placer->place(window, document->usefulSize());
    if (document->windowState() & Qt::WindowMaximized)
        window->showMaximized();
    else
        window->show();
    connect(document, &QWidget::windowTitleChanged, this, &DocumentManager::relabelTabs);
    // Qt names a maximised document in the main window's caption, but while
    // that window is still hidden (a file opened from the command line) it
    // misses the document's later captions; maximising again brings the
    // current one in.
    connect(document, &QWidget::windowTitleChanged, window, [window] {
        if (window->isMaximized() && !window->isVisible()) {
            window->showNormal();
            window->showMaximized();
        }
    });
    relabelTabs();
    m_main.mdiArea()->setActiveSubWindow(window);
    if (addToList)
        m_main.openFiles()->addItem(document->caption());
    emit documentCreated(document);
    return document;
}

frmDocument *DocumentManager::OpenDocument(const QString &name, int line)
{
    if (line < 0)
        return openDocument(name, LineRequest::Invalid, 0);
    return openDocument(name, line == 0 ? LineRequest::None : LineRequest::Line, line);
}

frmDocument *DocumentManager::OpenDocument(const QString &name, const QString &line)
{
    bool ok = false;
    const int number = line.toInt(&ok);
    if (!ok || number < 0)
        return openDocument(name, LineRequest::Invalid, 0);
    return openDocument(name, number == 0 ? LineRequest::None : LineRequest::Line, number);
}

frmDocument *DocumentManager::openDocument(const QString &name, LineRequest request, int line)
{
    const PathStyle style = PathStyle::native();
    const QString resolved =
        DocumentPath::ResolveParentSteps(DocumentPath::resolve(name, m_projectFolder, style), style);
    // The same file by another path (a link, a "." step) is the same document.
    frmDocument *document = findOpenDocument(resolved);
    if (!document)
        document = m_watcher->windowOf(resolved);
    if (document) {
        activate(document);
        if (request == LineRequest::Line) {
            document->goline = line;
            document->checkgoline();
        }
        return document;
    }
    return loadNewDocument(resolved, request, line);
}

frmDocument *DocumentManager::findOpenDocument(const QString &name) const
{
    const QString marked = QStringLiteral("* ") + name;
    for (frmDocument *document : documents()) {
        if (document->caption() == name || document->caption() == marked)
            return document;
    }
    return nullptr;
}

frmDocument *DocumentManager::loadNewDocument(const QString &name, LineRequest request, int line)
{
    AddOpenFile(name);
    frmDocument *document = NewDocument(false);
    bool loaded = false;
    if (request != LineRequest::Invalid) {
        document->goline = line;
        QByteArray bytes;
        loaded = TextFile::read(name, &bytes).ok;
        if (loaded)
            document->loadContent(bytes);
    }
    if (!loaded) {
        m_tlv.prompter().message(QStringLiteral("There was an error loading ") + name);
        return nullptr;
    }
    document->markSaved(name);
    m_watcher->track(document, name);
    // The settings file holds names as UTF-8 text; one that is not could
    // only come back as another name.
    if (!NativeName::hasEscapes(name))
        m_recentFiles.AddRecentFile(name);
    return document;
}

void DocumentManager::activate(frmDocument *document)
{
    auto *window = qobject_cast<QMdiSubWindow *>(document->parentWidget());
    if (window) {
        if (window->isMinimized())
            window->showNormal();
        m_main.mdiArea()->setActiveSubWindow(window);
    }
    document->rtfText()->setFocus();
}

bool DocumentManager::SaveDocument(const QString &name, frmDocument *window)
{
    QString target = name;
    if (target.startsWith(QLatin1Char('*')))
        target = target.mid(2);
    if (target.isEmpty() || target.left(8) == QLatin1String("Document")) {
        target = m_tlv.prompter().saveFile(QStringLiteral("Save"), m_tlv.FileFilter, dialogFolder(window));
        if (target.isEmpty())
            return false;
    }
    // Two windows on one file would overwrite each other's text.
    frmDocument *holder = m_watcher->windowOf(target);
    if (holder && holder != window) {
        m_tlv.prompter().message(target + QStringLiteral("\n\nThis file is open in another window. Save under "
                                                         "another name, or close that window first."));
        return false;
    }
    // A file deleted on disk has no window holding it, but its own window
    // must still be asked before its name is written again.
    if (holder == window || (!holder && window->name() == target)) {
        const DocumentWatcher::Outcome outcome = m_watcher->checkBeforeSave(window);
        if (outcome == DocumentWatcher::Outcome::Cancelled)
            m_saveCancelled = true;
        // Reloaded: the file holds the text now shown, there is nothing to
        // write; Closed: the window has gone, as asked.
        if (outcome == DocumentWatcher::Outcome::Reloaded || outcome == DocumentWatcher::Outcome::Cancelled
            || outcome == DocumentWatcher::Outcome::Closed)
            return false;
    }
    const QByteArrayView text = window->content();
    const TextFile::Result written = TextFile::write(target, text, TextFile::closingBreak(text));
    if (!written.ok) {
        m_tlv.prompter().message(QStringLiteral("There was a problem writing to ") + target + QStringLiteral(".\n")
                                     + written.error,
                                 Prompter::Buttons::Ok, QStringLiteral("Oops!"));
        return false;
    }
    window->markSaved(target);
    m_watcher->track(window, target);
    emit documentSaved(window);
    return true;
}

frmDocument *DocumentManager::restoreDocument(const QString &path, const QByteArray &text)
{
    frmDocument *document = nullptr;
    if (!path.isEmpty()) {
        document = findOpenDocument(path);
        if (!document)
            document = m_watcher->windowOf(path);
    }
    if (!document) {
        if (!path.isEmpty())
            AddOpenFile(path);
        document = NewDocument(path.isEmpty());
        if (!path.isEmpty())
            document->setCaption(path);
    }
    document->loadContent(text);
    document->markChanged();
    if (!path.isEmpty())
        m_watcher->track(document, path);
    return document;
}

bool DocumentManager::SaveAllDocuments()
{
    m_saveCancelled = false;
    for (frmDocument *document : documents()) {
        if (document->edited != 0)
            SaveDocument(document->caption(), document);
        if (std::exchange(m_saveCancelled, false))
            return false;
    }
    return true;
}

void DocumentManager::AddOpenFile(const QString &name)
{
    OpenFilesBox *openFiles = m_main.openFiles();
    openFiles->addItem(name);
    openFiles->setShownText(name);
}

void DocumentManager::showInOpenFiles(const QString &text)
{
    m_main.openFiles()->setShownText(text);
}

void DocumentManager::RemoveOpenFile(const QString &name)
{
    OpenFilesBox *openFiles = m_main.openFiles();
    const int index = openFiles->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        openFiles->removeItem(index);
}

frmDocument *DocumentManager::activeDocument() const
{
    QMdiSubWindow *window = m_main.mdiArea()->currentSubWindow();
    auto *document = window ? qobject_cast<frmDocument *>(window->widget()) : nullptr;
    return document && !document->isClosed() ? document : nullptr;
}

QList<frmDocument *> DocumentManager::documents() const
{
    QList<frmDocument *> result;
    for (QMdiSubWindow *window : m_main.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        auto *document = qobject_cast<frmDocument *>(window->widget());
        if (document && !document->isClosed())
            result.append(document);
    }
    return result;
}

QString DocumentManager::dialogFolder(const frmDocument *document) const
{
    const PathStyle style = PathStyle::native();
    if (document && style.isAbsolute(document->name()))
        return style.folder(document->name());
    return m_projectFolder;
}

void DocumentManager::openFileCommand()
{
    const QString path = m_tlv.prompter().openFile(QStringLiteral("Open"), m_tlv.FileFilter, dialogFolder(activeDocument()));
    if (!path.isEmpty())
        OpenDocument(path, 0);
}

void DocumentManager::closeActiveDocument()
{
    if (frmDocument *document = activeDocument())
        document->parentWidget()->close();
}

void DocumentManager::saveActiveDocument()
{
    if (frmDocument *document = activeDocument())
        SaveDocument(document->caption(), document);
}

void DocumentManager::saveActiveDocumentAs()
{
    if (frmDocument *document = activeDocument())
        SaveDocument(QString(), document);
}

void DocumentManager::CloseAll()
{
    // A window that stays (its prompt was cancelled, or its save failed)
    // ends the whole command: the user is looking at it now.
    while (frmDocument *document = activeDocument()) {
        if (!document->parentWidget()->close())
            return;
    }
}

bool DocumentManager::closeAllDocuments()
{
    CloseAll();
    return documents().isEmpty();
}
