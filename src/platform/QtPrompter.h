// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Prompter.h"

class QPrintDialog;
class QWidget;

class QtPrompter : public Prompter
{
public:
    explicit QtPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParentWindow(QWidget *parent) override { m_parent = parent; }

    Answer message(const QString &text, Buttons buttons, const QString &title) override;
    QString input(const QString &prompt, const QString &title, const QString &answer) override;
    QString openFile(const QString &title, const QString &filter, const QString &initialFile) override;
    QString saveFile(const QString &title, const QString &filter, const QString &initialFile) override;
    QString chooseFolder(const QString &title, const QString &initialFolder) override;
    bool print(QPrinter &printer, bool hasSelection) override;

    // All or the selection: the editor prints whole documents, so no page
    // range is offered, nor any field of one.
    static void setUpPrintDialog(QPrintDialog &dialog, bool hasSelection);

private:
    QWidget *m_parent;
};
