// SPDX-License-Identifier: GPL-3.0-or-later
// A bare QMainWindow holding one QsciScintilla, shown, painted once and
// closed: what any Qt editor must pay to start. Given a file
// path it first loads that file as Latin-1, byte for byte.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>
#include <Qsci/qsciscintilla.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *editor = new QsciScintilla(&window);
    editor->setUtf8(false);
    window.setCentralWidget(editor);
    if (argc > 1) {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()),
                                  bytes.constData());
        }
    }
    window.resize(800, 600);
    window.show();
    // Leaves once the window is on screen, which is when it has been
    // painted: the same moment the IDE leaves at under the benchmark.
    QElapsedTimer waited;
    waited.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&app, &window, &waited] {
        const QWindow *handle = window.windowHandle();
        if ((handle && handle->isExposed()) || waited.elapsed() > 10000)
            app.quit();
    });
    poll.start(0);
    return app.exec();
}
