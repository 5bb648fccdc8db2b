// SPDX-License-Identifier: GPL-3.0-or-later
// A bare QMainWindow holding one QsciScintilla, shown and closed as soon as
// the event loop is idle: what any Qt editor must pay to start. Given a file
// path it first loads that file as Latin-1, byte for byte.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>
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
    QTimer::singleShot(0, &app, [&app, &window] {
        window.repaint();
        app.quit();
    });
    return app.exec();
}
