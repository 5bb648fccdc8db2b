// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Prompter.h"
#include "platform/QtPrompter.h"
#include "platform/ScriptedPrompter.h"

#include <QPrintDialog>
#include <QPrinter>

#include <QTest>

class tst_Prompter : public QObject
{
    Q_OBJECT

private slots:
    void qtFilter_data();
    void qtFilter();
    void printDialogOffersNoPageRange_data();
    void printDialogOffersNoPageRange();
    void scriptedAnswersInOrder();
    void unexpectedPromptIsRecorded();
};

void tst_Prompter::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one pair") << QStringLiteral("QuakeC Makefile (Progs.src)|progs.src")
                              << QStringLiteral("QuakeC Makefile (Progs.src) (progs.src);;All files (*)");
    QTest::newRow("patterns already in the description")
        << QStringLiteral("QuakeC Files (*.qc)|*.qc|QuakeC Headers (*.qh)|*.qh")
        << QStringLiteral("QuakeC Files (*.qc);;QuakeC Headers (*.qh);;All files (*)");
    QTest::newRow("the program's file types")
        << QStringLiteral("QuakeC Files (*.qc)|*.qc|QuakeC Headers (*.qh)|*.qh|Text Files (*.txt)|*.txt|"
                          "ProgDefs.h|progdefs.h|Projects (progs.src)|progs.src")
        << QStringLiteral("QuakeC Files (*.qc);;QuakeC Headers (*.qh);;Text Files (*.txt);;ProgDefs.h (progdefs.h);;"
                          "Projects (progs.src);;All files (*)");
    QTest::newRow("several patterns") << QStringLiteral("Sources|*.qc;*.qh")
                                      << QStringLiteral("Sources (*.qc *.qh);;All files (*)");
    QTest::newRow("empty") << QString() << QStringLiteral("All files (*)");
}

void tst_Prompter::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(Prompter::toQtFilter(filter), expected);
}

void tst_Prompter::printDialogOffersNoPageRange_data()
{
    QTest::addColumn<bool>("hasSelection");
    QTest::newRow("no selection") << false;
    QTest::newRow("selection") << true;
}

void tst_Prompter::printDialogOffersNoPageRange()
{
    QFETCH(bool, hasSelection);
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QtPrompter::setUpPrintDialog(dialog, hasSelection);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print"));
    QVERIFY(!dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    QCOMPARE(dialog.printRange(), hasSelection ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
    QStringList shown;
    for (QWidget *field : dialog.findChildren<QWidget *>()) {
        const QString name = field->objectName();
        if (field->isVisible() && (name == "printRange" || name == "from" || name == "to" || name.startsWith("pages")))
            shown << name;
    }
    QCOMPARE(shown, QStringList());
    // The fields are there to be hidden: the check above looked at real ones.
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("printRange")));
    dialog.close();
    dialog.show();
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("printRange"))->isVisible());
}

void tst_Prompter::scriptedAnswersInOrder()
{
    ScriptedPrompter prompter;
    prompter.answerMessage(Prompter::Answer::No);
    prompter.answerInput(QStringLiteral("+map e1m1"));
    QCOMPARE(prompter.message(QStringLiteral("Save Project?"), Prompter::Buttons::YesNoCancel, QString()), Prompter::Answer::No);
    QCOMPARE(prompter.input(QStringLiteral("Command to run:"), QString(), QString()), QStringLiteral("+map e1m1"));
    QCOMPARE(prompter.asked().size(), 2);
    QCOMPARE(prompter.asked().first().title, QStringLiteral("Talvik"));
    QVERIFY(prompter.unexpected().isEmpty());
}

void tst_Prompter::unexpectedPromptIsRecorded()
{
    ScriptedPrompter prompter;
    prompter.answerInput(QStringLiteral("x"));
    QCOMPARE(prompter.message(QStringLiteral("Save file before closing?"), Prompter::Buttons::YesNoCancel, QString()),
             Prompter::Answer::Cancel);
    QCOMPARE(prompter.unexpected(), QStringList{QStringLiteral("Save file before closing?")});
    QCOMPARE(prompter.pendingAnswers(), 1);
}

QTEST_MAIN(tst_Prompter)
#include "tst_prompter.moc"
