#include "platform/Prompter.h"
#include "platform/ScriptedPrompter.h"

#include <QtTest>

class tst_Prompter : public QObject
{
    Q_OBJECT

private slots:
    void qtFilter_data();
    void qtFilter();
    void scriptedAnswersInOrder();
    void unexpectedPromptIsRecorded();
};

void tst_Prompter::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one pair") << QStringLiteral("QuakeC Makefile (Progs.src)|progs.src")
                              << QStringLiteral("QuakeC Makefile (Progs.src) (progs.src)");
    QTest::newRow("file filter") << QStringLiteral("QuakeC Files (*.qc)|*.qc|QuakeC Headers (*.qh)|*.qh")
                                 << QStringLiteral("QuakeC Files (*.qc) (*.qc);;QuakeC Headers (*.qh) (*.qh)");
    QTest::newRow("several patterns") << QStringLiteral("Sources|*.qc;*.qh") << QStringLiteral("Sources (*.qc *.qh)");
    QTest::newRow("empty") << QString() << QString();
}

void tst_Prompter::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(Prompter::toQtFilter(filter), expected);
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
