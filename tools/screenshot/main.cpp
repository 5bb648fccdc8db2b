// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "common/ActionIds.h"
#include "app/frmMain.h"
#include "platform/DesktopShell.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtPrompter.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QAbstractItemModel>
#include <QListView>
#include <QMdiArea>
#include <QTimer>

#include <cstdio>

// talvik-screenshot <program folder> <progs.src> <output.png>: opens the
// project in the program's main window with the user's settings, compiles
// it with the real driver, and once the messages are listed and the jump to
// the error is made, saves a picture of the window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: talvik-screenshot PROGRAM_FOLDER PROGS_SRC OUTPUT_PNG\n", stderr);
        return 2;
    }
    QApplication::setOrganizationName(QStringLiteral("Talvik"));
    QApplication::setApplicationName(QStringLiteral("Talvik"));
    const QString output = QString::fromLocal8Bit(argv[3]);

    IniSettingsStore settings;
    QtPrompter prompter;
    DesktopShell shell;
    TlvFuncs tlv(settings, prompter, shell);
    tlv.setProgramFolder(QString::fromLocal8Bit(argv[1]));
    frmMain window(tlv);
    prompter.setParentWindow(&window);
    window.load({QString::fromLocal8Bit(argv[2])});
    window.resize(1100, 700);
    window.show();

    int code = 1;
    const QDeadlineTimer deadline(60000);
    QTimer poll;
    QTimer::singleShot(500, &window, [&] { window.action(ActionIds::BuildCompile)->trigger(); });
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        const bool listed = window.immediate()->model() && window.immediate()->model()->rowCount() > 0;
        const bool jumped = !window.mdiArea()->subWindowList().isEmpty();
        if (listed && jumped) {
            poll.stop();
            window.immediate()->scrollToBottom();
            // One more moment for the editor to scroll to the line and paint.
            QTimer::singleShot(800, &app, [&] {
                code = window.grab().save(output) ? 0 : 1;
                if (code != 0)
                    std::fprintf(stderr, "talvik-screenshot: could not write %s\n", argv[3]);
                app.exit(code);
            });
        } else if (deadline.hasExpired()) {
            std::fputs("talvik-screenshot: the compile listed nothing within a minute\n", stderr);
            app.exit(1);
        }
    });
    poll.start(200);
    app.exec();
    return code;
}
