// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtPrompter.h"

#include <QAbstractPrintDialog>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

Prompter::Answer QtPrompter::message(const QString &text, Buttons buttons, const QString &title)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(titleOrDefault(title));
    // A lone CR is a line break to the program's messages; Qt wants LF.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return buttons == Buttons::YesNoCancel ? Answer::Cancel
               : buttons == Buttons::YesNo     ? Answer::No
                                               : Answer::Ok;
    }
}

QString QtPrompter::input(const QString &prompt, const QString &title, const QString &answer)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, titleOrDefault(title), prompt,
                                               QLineEdit::Normal, answer, &ok);
    return ok ? text : QString();
}

QString QtPrompter::openFile(const QString &title, const QString &filter, const QString &initialFile)
{
    return QFileDialog::getOpenFileName(m_parent, title, initialFile, toQtFilter(filter));
}

QString QtPrompter::saveFile(const QString &title, const QString &filter, const QString &initialFile)
{
    return QFileDialog::getSaveFileName(m_parent, title, initialFile, toQtFilter(filter));
}

QString QtPrompter::chooseFolder(const QString &title, const QString &initialFolder)
{
    return QFileDialog::getExistingDirectory(m_parent, title, initialFolder);
}

namespace {
// Qt's own dialog keeps its page-range fields on screen, only disabled,
// and puts them back each time it is shown: they go once it is.
class PageRangeHider : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            for (const char *name : {"printRange", "from", "to", "pagesRadioButton", "pagesLineEdit", "printCurrentPage"}) {
                if (auto *field = watched->findChild<QWidget *>(QLatin1String(name)))
                    field->hide();
            }
        }
        return false;
    }
};
} // namespace

void QtPrompter::setUpPrintDialog(QPrintDialog &dialog, bool hasSelection)
{
    dialog.setWindowTitle(QStringLiteral("Print"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
    dialog.installEventFilter(new PageRangeHider(&dialog));
}

bool QtPrompter::print(QPrinter &printer, bool hasSelection)
{
    QPrintDialog dialog(&printer, m_parent);
    setUpPrintDialog(dialog, hasSelection);
    return dialog.exec() == QDialog::Accepted;
}
