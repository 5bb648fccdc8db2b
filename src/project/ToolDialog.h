// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;
class MainWindowViews;

// The project dialogs' common frame: a modeless tool window over the main
// window, without minimise or maximise, gone once closed. Return presses
// the button that has the focus, else the dialog's default button; Escape
// closes the dialog having done nothing.
class ToolDialog : public QDialog
{
    Q_OBJECT
public:
    ToolDialog(MainWindowViews &views, const QString &name, const QString &title);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    static QPushButton *button(const QString &name, const QString &caption, QWidget *parent);
    // At least the size the window was drawn at, more where the fonts need it.
    void fixSize(double widthTwips, double heightTwips);

    MainWindowViews &m_main;
};
