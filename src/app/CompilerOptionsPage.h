// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class Prompter;

// The Options dialog's "Compiler" page: the QuakeC compilers found on PATH
// and any program the modder picks, each shown with the version it
// reports, and the extra arguments every compile passes on.
class CompilerOptionsPage : public QWidget
{
    Q_OBJECT
public:
    CompilerOptionsPage(Prompter &prompter, QWidget *parent = nullptr);

    // chosen is the stored path; empty stands for fteqcc on PATH. A stored
    // program that is no longer on PATH stays in the list, as chosen.
    void load(const QString &chosen, const QString &arguments);
    // The path to store; empty for fteqcc on PATH.
    QString chosen() const;
    QString arguments() const;
    // Adds a program picked by hand and chooses it.
    void pickProgram();

    QComboBox *compilers = nullptr;
    QLineEdit *extraArguments = nullptr;
    QPushButton *browse = nullptr;

private:
    int addCompiler(const QString &path);

    Prompter &m_prompter;
};
