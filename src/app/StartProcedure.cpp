// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartProcedure.h"

#include "app/SessionRestore.h"
#include "common/TlvFuncs.h"
#include "app/frmMain.h"
#include "app/Subsystems.h"
#include "app/frmSplash.h"
#include "documents/CrashRecovery.h"
#include "core/SettingsStore.h"
#include "platform/Prompter.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationWatcher.h"
#include "project/ProjectManager.h"
#include "core/SettingsKeys.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

bool StartProcedure::shouldShowNewDialog(const QString &shownewdialog, bool commandLineEmpty)
{
    int value = 0;
    if (!SettingsStore::toInt(shownewdialog, &value))
        value = 0; // the reader's default
    if (value == 0)
        return true;
    if (value == 1)
        return commandLineEmpty;
    return false;
}

int StartProcedure::run(QApplication &app, TlvFuncs &tlv, const QStringList &paths)
{
    // Files opened while the program runs go to the running one.
    SingleInstance instance(SingleInstance::defaultSocketPath());
    if (!paths.isEmpty() && instance.handOver({QDir::currentPath(), paths}))
        return 0;
    instance.listen();

    QPointer<frmSplash> splash;
    if (tlv.ReadSettingInt(SettingsKeys::ShowSplash, SettingsKeys::ShowSplashDefault) != 0) {
        splash = new frmSplash(tlv);
        splash->show();
    }

    auto *mainWindow = new frmMain(tlv);
    tlv.prompter().setParentWindow(mainWindow);
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(mainWindow, &frmMain::exitFinished, &app, [&app] {
        // The program ends at once, closing whatever is still open.
        app.closeAllWindows();
        app.quit();
    });
    mainWindow->load(paths);
    mainWindow->show();
    QObject::connect(&instance, &SingleInstance::requested, mainWindow,
                     [mainWindow](const InstanceRequest &request) { mainWindow->openRequested(request); });
    // Before anything else opens documents, so that a restored file is the
    // one window that holds it.
    Subsystems &subsystems = mainWindow->subsystems();
    CrashRecovery recovery(tlv, subsystems.documents,
                           QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                               .filePath(QStringLiteral("recovery")));
    recovery.start();
    if (paths.isEmpty())
        SessionRestore::restore(tlv.settings(), subsystems, *mainWindow);

    if (shouldShowNewDialog(tlv.ReadSetting(SettingsKeys::ShowNewDialog, SettingsKeys::ShowNewDialogDefault), paths.isEmpty()))
        subsystems.projects.showNewDialog();

    if (splash) {
        splash->raise();
        splash->activateWindow();
    }

    TerminationWatcher watcher;
    QObject::connect(&watcher, &TerminationWatcher::terminationRequested, mainWindow, &QWidget::close);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, mainWindow, [mainWindow](QSessionManager &manager) {
        if (!mainWindow->close())
            manager.cancel();
    });
    app.setQuitOnLastWindowClosed(false);

    if (qEnvironmentVariableIntValue("TALVIK_QUIT_WHEN_IDLE") == 1) {
        // For start-up benchmarks only: leave once the window is on screen,
        // which is when it has been painted, without the exit sequence
        // (quit() would close the windows first). The bare window the
        // benchmark compares with leaves at the same moment.
        QElapsedTimer waited;
        waited.start();
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [mainWindow, waited] {
            const QWindow *window = mainWindow->windowHandle();
            if ((window && window->isExposed()) || waited.elapsed() > 10000)
                QCoreApplication::exit(0);
        });
        poll->start(0);
    }
    const int code = app.exec();
    // The windows hold on to the shared state: they go before it does.
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget()) // owned windows (pop-ups, dialogs) go with their owner
            windows << window;
    }
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    return code;
}
