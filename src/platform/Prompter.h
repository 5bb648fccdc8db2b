// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QPrinter;
class QWidget;

// Every message box, input box and common dialog goes through this, so the
// program's logic can be driven by a script in tests.
class Prompter
{
public:
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel };

    virtual ~Prompter() = default;

    // The window the dialogs belong to; none until the main window exists.
    virtual void setParentWindow(QWidget *) {}

    // An empty title means the application's title, "Talvik".
    virtual Answer message(const QString &text, Buttons buttons = Buttons::Ok,
                           const QString &title = QString()) = 0;
    // Cancel gives empty text.
    virtual QString input(const QString &prompt, const QString &title = QString(),
                          const QString &answer = QString()) = 0;
    // filter is in the "description|pattern|description|pattern" form; an
    // empty result means the user cancelled.
    virtual QString openFile(const QString &title, const QString &filter,
                             const QString &initialFile = QString()) = 0;
    virtual QString saveFile(const QString &title, const QString &filter,
                             const QString &initialFile = QString()) = 0;
    virtual QString chooseFolder(const QString &title, const QString &initialFolder = QString()) = 0;
    // Sets up the printer; false when the user cancelled. hasSelection offers
    // and preselects printing only the selection.
    virtual bool print(QPrinter &printer, bool hasSelection) = 0;

    static QString applicationTitle() { return QStringLiteral("Talvik"); }
    static QString titleOrDefault(const QString &title) { return title.isEmpty() ? applicationTitle() : title; }
    // "QuakeC Files (*.qc)|*.qc|Sources|*.qc;*.qh" -> "QuakeC Files (*.qc);;Sources (*.qc *.qh);;All files (*)":
    // the patterns are shown once, and every dialog can show every file.
    static QString toQtFilter(const QString &filter);
    static QString allFiles() { return QStringLiteral("All files (*)"); }
};
