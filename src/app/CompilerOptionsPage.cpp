// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CompilerOptionsPage.h"

#include "core/QuakeCCompilers.h"
#include "platform/Prompter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CompilerOptionsPage::CompilerOptionsPage(Prompter &prompter, QWidget *parent)
    : QWidget(parent)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("CompilerOptionsPage"));
    compilers = new QComboBox(this);
    compilers->setObjectName(QStringLiteral("compilers"));
    compilers->setAccessibleName(QStringLiteral("Compiler"));
    browse = new QPushButton(QStringLiteral("Other..."), this);
    browse->setObjectName(QStringLiteral("compilerBrowse"));
    extraArguments = new QLineEdit(this);
    extraArguments->setObjectName(QStringLiteral("compilerArguments"));
    extraArguments->setAccessibleName(QStringLiteral("Extra arguments"));
    connect(browse, &QPushButton::clicked, this, &CompilerOptionsPage::pickProgram);

    auto *row = new QHBoxLayout;
    row->addWidget(compilers, 1);
    row->addWidget(browse);
    auto *note = new QLabel(QStringLiteral("Current QuakeC (\"#0:\" builtins, enum, class, #pragma and #includelist "
                                           "in progs.src) needs a current FTEQCC. TALVIK_QCC in the environment "
                                           "overrides this choice."),
                            this);
    note->setWordWrap(true);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Compiler"), row);
    form->addRow(QStringLiteral("Extra arguments"), extraArguments);
    form->addRow(note);
}

int CompilerOptionsPage::addCompiler(const QString &path)
{
    const int known = compilers->findData(path);
    if (known >= 0)
        return known;
    compilers->addItem(QuakeCCompilers::describe(path, QuakeCCompilers::version(path)), path);
    return compilers->count() - 1;
}

void CompilerOptionsPage::load(const QString &chosen, const QString &arguments)
{
    compilers->clear();
    compilers->addItem(QStringLiteral("fteqcc found on PATH when compiling"), QString());
    for (const QString &path : QuakeCCompilers::findOnPath())
        addCompiler(path);
    compilers->setCurrentIndex(chosen.isEmpty() ? 0 : addCompiler(chosen));
    extraArguments->setText(arguments);
}

QString CompilerOptionsPage::chosen() const
{
    return compilers->currentData().toString();
}

QString CompilerOptionsPage::arguments() const
{
    return extraArguments->text();
}

void CompilerOptionsPage::pickProgram()
{
    const QString picked = m_prompter.openFile(QStringLiteral("QuakeC Compiler"), QStringLiteral("Programs|*"));
    if (picked.isEmpty())
        return;
    if (!QFileInfo(picked).isExecutable()) {
        m_prompter.message(picked + QStringLiteral(" is not a program this system can run."));
        return;
    }
    compilers->setCurrentIndex(addCompiler(QFileInfo(picked).absoluteFilePath()));
}
