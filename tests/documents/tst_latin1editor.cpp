// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TlvFuncs.h"
#include "documents/DocumentManager.h"
#include "documents/EditorAdapter.h"
#include "documents/EditorSearch.h"
#include "documents/frmDocument.h"
#include "platform/Clipboard.h"
#include "support/SubsystemsFixture.h"
#include "support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

// Characters an 8-bit document cannot hold never turn into "?": every way
// text comes into the editor leaves them out and says so.
class tst_Latin1Editor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void waysIn_data();
    void waysIn();
    void latin1PassesSilently();

private:
    enum class Way { Key, InputMethod, Paste, Drop, ProgramInsert, ReplaceAll };
    void bringIn(frmDocument *document, Way way, const QString &text);

    SubsystemsFixture m_fixture;
};

void tst_Latin1Editor::init()
{
    m_fixture.start();
}

void tst_Latin1Editor::cleanup()
{
    m_fixture.finish();
}

void tst_Latin1Editor::bringIn(frmDocument *document, Way way, const QString &text)
{
    QsciScintilla *editor = document->rtfText();
    switch (way) {
    case Way::Key:
        QTest::sendKeyEvent(QTest::KeyAction::Click, editor, Qt::Key_unknown, text, Qt::NoModifier);
        break;
    case Way::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(editor, &commit);
        break;
    }
    case Way::Paste:
        Clipboard::setText(text);
        m_fixture.main->action(QStringLiteral("mnuEditPaste"))->trigger();
        break;
    case Way::Drop: {
        auto *data = new QMimeData;
        data->setText(text);
        const QPoint at = editor->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->viewport(), &drop);
        delete data;
        break;
    }
    case Way::ProgramInsert:
        editor->insert(text);
        break;
    case Way::ReplaceAll: {
        // "@" stands for the place the text goes to.
        editor->insert(QStringLiteral("@"));
        SearchOptions options;
        options.text = QStringLiteral("@");
        options.replacement = text;
        EditorSearch(*editor).replaceAll(options);
        break;
    }
    }
}

void tst_Latin1Editor::waysIn_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("leftOut");
    const QString mixed = QStringLiteral("1\u20ac=\u03c0\u00e9?\u4e2d");
    const QByteArray kept = "1=\xe9?";
    const QString dropped = QStringLiteral("\u20ac\u03c0\u4e2d");
    QTest::newRow("key: euro") << int(Way::Key) << QStringLiteral("\u20ac") << QByteArray() << QStringLiteral("\u20ac");
    QTest::newRow("key: text with some") << int(Way::Key) << mixed << kept << dropped;
    QTest::newRow("input method commit") << int(Way::InputMethod) << mixed << kept << dropped;
    QTest::newRow("input method: cjk only") << int(Way::InputMethod) << QStringLiteral("\u4e2d\u6587") << QByteArray()
                                            << QStringLiteral("\u4e2d\u6587");
    QTest::newRow("paste") << int(Way::Paste) << mixed << kept << dropped;
    QTest::newRow("drop") << int(Way::Drop) << mixed << kept << dropped;
    QTest::newRow("program insertion") << int(Way::ProgramInsert) << mixed << kept << dropped;
    QTest::newRow("replace all") << int(Way::ReplaceAll) << mixed << kept << dropped;
    QTest::newRow("paste: emoji as a pair") << int(Way::Paste) << QStringLiteral("a\U0001F600b") << QByteArray("ab")
                                            << QStringLiteral("\U0001F600");
}

void tst_Latin1Editor::waysIn()
{
    QFETCH(int, way);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(QString, leftOut);
    frmDocument *document = m_fixture.subsystems->documents.NewDocument(true);
    document->rtfText()->setFocus();
    bringIn(document, Way(way), text);
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), expected);
    QVERIFY2(document->message().contains(leftOut), qPrintable(document->message()));
    QVERIFY(document->message().contains(QStringLiteral("Latin-1")));
}

void tst_Latin1Editor::latin1PassesSilently()
{
    frmDocument *document = m_fixture.subsystems->documents.NewDocument(true);
    document->rtfText()->setFocus();
    QTest::sendKeyEvent(QTest::KeyAction::Click, document->rtfText(), Qt::Key_unknown, QStringLiteral("\u00e9"),
                        Qt::NoModifier);
    Clipboard::setText(QStringLiteral("a?\u00ff"));
    m_fixture.main->action(QStringLiteral("mnuEditPaste"))->trigger();
    QCOMPARE(QByteArray(document->content().data(), document->content().size()), QByteArray("\xe9" "a?\xff"));
    QCOMPARE(document->message(), QString());
}

QTEST_MAIN(tst_Latin1Editor)
#include "tst_latin1editor.moc"
