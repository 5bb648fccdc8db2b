// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectManager.h"

#include "common/ActionIds.h"
#include "common/TlvFuncs.h"
#include "common/MainWindowViews.h"
#include "core/FileWriter.h"
#include "core/PathStyle.h"
#include "core/ProgsSrc.h"
#include "core/ProjectPaths.h"
#include "core/TextFile.h"
#include "core/RecentProjects.h"
#include "documents/DocumentManager.h"
#include "documents/frmDocument.h"
#include "platform/Prompter.h"
#include "project/ProjectPane.h"
#include "project/frmNewDialog.h"
#include "project/frmNewProject.h"
#include "core/SettingsKeys.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>

namespace {
const QString projectFilter = QStringLiteral("QuakeC Makefile (Progs.src)|progs.src");

// Far beyond any real project; a file this large is not one, and reading it
// whole would only exhaust memory.
const qint64 maxProjectBytes = qint64(256) * 1024 * 1024;

bool readWholeFile(const QString &path, QByteArray *bytes)
{
    return TextFile::read(path, bytes, maxProjectBytes).ok;
}

// Dialogs on Windows hand back "/"; the path algorithms expect the native form.
QString nativePath(const QString &path)
{
    const PathStyle style = PathStyle::native();
    return style.isWindows() ? style.toNative(path) : path;
}

// One file has one spelling, so that its game folder and its place in the
// recent list do not depend on how it was reached.
QString cleanProjectPath(const QString &path)
{
    return ProjectPaths::cleanPath(path, QDir::currentPath(), PathStyle::native());
}
} // namespace

ProjectManager::ProjectManager(TlvFuncs &tlv, MainWindowViews &views, DocumentManager &documents)
    : m_tlv(tlv)
    , m_main(views)
    , m_documents(documents)
    , m_pane(new ProjectPane(tlv, m_state, views, documents, this))
{
    connectCommands();
    // A project file saved in an editor is the list the user now wants.
    connect(&documents, &DocumentManager::documentSaved, this,
            [this](frmDocument *document) { documentSaved(document->name()); });
    connect(&documents, &DocumentManager::documentCreated, this, [this](frmDocument *document) {
        connect(document, &frmDocument::textEdited, this, [this] { setProjectChanged(true); });
    });
    connect(m_pane, &ProjectPane::orderChanged, this, [this] { setProjectChanged(true); });
    connect(this, &ProjectManager::projectChanged, &documents,
            [this] { m_documents.setProjectFolder(m_state.ProjectFolder); });
}

ProjectManager::~ProjectManager()
{
    // The dialogs refer to the subsystems, which go with this one.
    delete m_wizard;
    delete m_newDialog;
}

void ProjectManager::connectCommands()
{
    auto on = [this](QLatin1StringView name, void (ProjectManager::*slot)()) {
        connect(m_main.action(name), &QAction::triggered, this, slot);
    };
    on(ActionIds::ProjectNew, &ProjectManager::ShowNewProjectWizard);
    on(ActionIds::ProjectOpen, &ProjectManager::openProject);
    on(ActionIds::ProjectSaveAs, &ProjectManager::saveAsProject);
    connect(m_main.action(ActionIds::ProjectClose), &QAction::triggered, this, [this] { CloseProject(); });
    connect(m_main.action(ActionIds::ProjectSave), &QAction::triggered, this, [this] { SaveProject(); });
}

const ProjectList &ProjectManager::projectList() const
{
    return m_pane->list();
}

QString ProjectManager::quakeFolder() const
{
    return m_tlv.ReadSetting(SettingsKeys::QuakeFolder, QString());
}

bool ProjectManager::LoadProject(const QString &givenPath)
{
    // Cleaned before the clear: a caller may pass the open project's own path.
    const QString path = cleanProjectPath(givenPath);
    ClearProject();
    m_state.ProjectChanged = false;
    const ProjectLocation location = ProjectPaths::locate(path, quakeFolder(), PathStyle::native());
    QByteArray bytes;
    if (!location.ok || !readWholeFile(path, &bytes)) {
        m_tlv.prompter().message(QStringLiteral("Error loading project!"));
        return false;
    }
    m_state.ProjectFile = path;
    m_state.ProjectFolder = location.folder;
    m_state.ProjectInQuakeFolder = location.inQuakeFolder;
    if (location.inQuakeFolder)
        m_state.ProjectGameDir = location.gameDir;

    const ProjectList list = ProgsSrc::read(bytes);
    m_state.ProjectOutput = list.output;
    m_main.setProjectControlsVisible(true);
    m_pane->show(list);
    m_diskBytes = bytes;
    m_listBytes = projectBytes();
    RecentProjects::AddRecentProject(m_tlv.settings(), path);
    emit projectChanged();
    return true;
}

QByteArray ProjectManager::projectBytes() const
{
    ProjectList list = m_pane->list();
    list.output = m_state.ProjectOutput;
    return ProgsSrc::write(list, m_tlv.ProjectHeaderLine);
}

void ProjectManager::reportWriteProblem(const QString &path, const QString &reason) const
{
    QString text = QStringLiteral("There was a problem writing to ") + path + QLatin1Char('.');
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    m_tlv.prompter().message(text);
}

bool ProjectManager::SaveProject()
{
    if (!isOpen())
        return false;
    // An unchanged list leaves the file byte for byte as the modder wrote
    // it (every compile saves), unless the file changed under it and the
    // question below must be asked. A file that is gone or unreadable has
    // nothing to lose; the write decides.
    const QByteArray bytes = projectBytes();
    QByteArray onDisk;
    const bool readable = readWholeFile(m_state.ProjectFile, &onDisk);
    if (readable && onDisk == m_diskBytes && bytes == m_listBytes) {
        m_pane->markSaved();
        return true;
    }
    if (readable && onDisk != m_diskBytes) {
        switch (askAboutChangeOnDisk()) {
        case DiskAnswer::Reloaded:
            return true;
        case DiskAnswer::Cancelled:
            return false;
        case DiskAnswer::Overwrite:
            break;
        }
    }
    const FileWriter::Result written = FileWriter::write(m_state.ProjectFile, bytes);
    if (!written.ok) {
        reportWriteProblem(m_state.ProjectFile, written.error);
        return false;
    }
    m_diskBytes = bytes;
    m_listBytes = bytes;
    m_pane->markSaved();
    return true;
}

// Every compile writes the project first: without this question a line added
// to progs.src in an editor would be lost at the next F7.
ProjectManager::DiskAnswer ProjectManager::askAboutChangeOnDisk()
{
    const QString question = m_state.ProjectFile
                             + QStringLiteral(" was changed on disk since the project was loaded or saved.\n\n"
                                              "Reload the project from disk? No overwrites the file with the "
                                              "project pane's list.");
    switch (m_tlv.prompter().message(question, Prompter::Buttons::YesNoCancel)) {
    case Prompter::Answer::Yes:
        return LoadProject(m_state.ProjectFile) ? DiskAnswer::Reloaded : DiskAnswer::Cancelled;
    case Prompter::Answer::No:
        return DiskAnswer::Overwrite;
    default:
        return DiskAnswer::Cancelled;
    }
}

void ProjectManager::documentSaved(const QString &path)
{
    if (!isOpen())
        return;
    const QString saved = QFileInfo(path).canonicalFilePath();
    if (!saved.isEmpty() && saved == QFileInfo(m_state.ProjectFile).canonicalFilePath())
        LoadProject(m_state.ProjectFile);
}

bool ProjectManager::offerToSaveList()
{
    if (!isOpen() || !m_pane->isUnsaved())
        return true;
    const Prompter::Answer answer =
        m_tlv.prompter().message(QStringLiteral("Save Project?"), Prompter::Buttons::YesNoCancel);
    if (answer == Prompter::Answer::Cancel)
        return false;
    return answer == Prompter::Answer::No || SaveProject();
}

void ProjectManager::ClearProject()
{
    // Whole, so nothing of this project (its game folder, say) outlives it.
    const bool changed = m_state.ProjectChanged;
    m_state = ProjectState();
    m_state.ProjectChanged = changed;
    m_diskBytes.clear();
    m_listBytes.clear();
    m_pane->clear();
    m_main.setProjectControlsVisible(false);
    emit projectChanged();
}

bool ProjectManager::CloseProject()
{
    if (!isOpen())
        return true;
    if (!m_main.mdiArea()->subWindowList().isEmpty()) {
        const Prompter::Answer answer = m_tlv.prompter().message(QStringLiteral("Close all active document windows?"),
                                                                 Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel)
            return false;
        // A Cancel inside Close All ends only Close All; the project still closes.
        if (answer == Prompter::Answer::Yes)
            m_documents.closeAllDocuments();
    }
    if (m_state.ProjectChanged || m_pane->isUnsaved()) {
        const Prompter::Answer answer =
            m_tlv.prompter().message(QStringLiteral("Save Project?"), Prompter::Buttons::YesNoCancel);
        // A project that could not be saved stays open, as after a Cancel.
        if (answer == Prompter::Answer::Cancel || (answer == Prompter::Answer::Yes && !SaveProject()))
            return false;
    }
    ClearProject();
    return true;
}

void ProjectManager::openRecentProject(const QString &path)
{
    if (offerToSaveList())
        LoadProject(path);
}

void ProjectManager::openProject()
{
    if (!offerToSaveList())
        return;
    const QString path = m_tlv.prompter().openFile(QStringLiteral("Open"), projectFilter);
    if (path.isEmpty())
        return;
    LoadProject(path);
    m_main.MDIForm_Resize();
}

void ProjectManager::saveAsProject()
{
    // No "Save Project?" here: the list being saved is the one the pane holds.
    if (!isOpen())
        return;
    const QString chosen = m_tlv.prompter().saveFile(QStringLiteral("Save"), projectFilter);
    if (chosen.isEmpty())
        return;
    const QString path = nativePath(chosen);
    // Written before anything changes, so a failure leaves the old project as it was.
    if (!ProjectPaths::locate(path, quakeFolder(), PathStyle::native()).ok) {
        reportWriteProblem(path, {});
        return;
    }
    const FileWriter::Result written = FileWriter::write(path, projectBytes());
    if (!written.ok) {
        reportWriteProblem(path, written.error);
        return;
    }
    LoadProject(path);
}

void ProjectManager::FillListFromText(const QString &text, QListWidget *list, int delimiter)
{
    Q_UNUSED(delimiter);
    list->clear();
    list->addItems(ProgsSrc::FillListFromText(text));
}

frmNewDialog *ProjectManager::newDialog() const
{
    return m_newDialog.data();
}

frmNewProject *ProjectManager::wizard() const
{
    return m_wizard.data();
}

void ProjectManager::showNewDialog()
{
    if (!m_newDialog || !m_newDialog->isVisible())
        m_newDialog = new frmNewDialog(m_tlv, m_main, *this, m_documents);
    m_newDialog->show();
    m_newDialog->raise();
}

void ProjectManager::ShowNewProjectWizardAfterSetup()
{
    if (!quakeFolder().isEmpty()) {
        ShowNewProjectWizard();
        return;
    }
    QDialog *options = m_main.showFirstRunOptions();
    connect(
        options, &QDialog::finished, this,
        [this](int result) {
            if (result == QDialog::Accepted)
                ShowNewProjectWizard();
            else
                m_tlv.prompter().message(frmNewProject::noQuakeFolderMessage());
        },
        Qt::SingleShotConnection);
}

void ProjectManager::ShowNewProjectWizard()
{
    const bool showing = m_wizard && m_wizard->isVisible();
    if (!showing && !offerToSaveList())
        return;
    if (!showing)
        m_wizard = new frmNewProject(m_tlv, m_main, *this);
    m_wizard->show();
    m_wizard->raise();
    m_wizard->activateWindow();
}
