// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/InstanceRequest.h"

#include <QtEndian>
#include <QTest>

namespace {
QByteArray number(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray text(const QByteArray &utf8)
{
    return number(quint32(utf8.size())) + utf8;
}

QByteArray framed(const QByteArray &body)
{
    return number(quint32(body.size())) + body;
}
} // namespace

class tst_InstanceRequest : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void arrivesInPieces();
    void rejects_data();
    void rejects();
};

void tst_InstanceRequest::roundTrip_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("one file") << "/home/me" << QStringList{"a.qc"};
    QTest::newRow("several, a line and a project") << "/w" << QStringList{"a.qc", "/abs/b.qc/12", "mod/progs.src"};
    QTest::newRow("blanks, quotes and line breaks in names")
        << "/home/me/my mods" << QStringList{"x \"y\".qc", "line\nbreak.qc", "tab\t.qc"};
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("/home/\xc3\xa5sa") << QStringList{QString::fromUtf8("\xe6\x97\xa5.qc")};
    QTest::newRow("no paths") << "/w" << QStringList{};
    QTest::newRow("empty folder") << "" << QStringList{"a.qc"};
}

void tst_InstanceRequest::roundTrip()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, paths);
    const InstanceRequest sent{folder, paths};
    InstanceRequest received;
    QCOMPARE(InstanceRequest::fromFrame(sent.toFrame(), &received), InstanceRequest::Read::Done);
    QCOMPARE(received.folder, folder);
    QCOMPARE(received.paths, paths);
}

// A stream hands the frame over in any pieces: every prefix waits for more.
void tst_InstanceRequest::arrivesInPieces()
{
    const QByteArray frame = InstanceRequest{QStringLiteral("/w"), {QStringLiteral("a.qc"), QStringLiteral("b.qc")}}.toFrame();
    InstanceRequest received;
    for (qsizetype length = 0; length < frame.size(); ++length)
        QCOMPARE(InstanceRequest::fromFrame(frame.left(length), &received), InstanceRequest::Read::Incomplete);
    QVERIFY(received.paths.isEmpty());
    QCOMPARE(InstanceRequest::fromFrame(frame, &received), InstanceRequest::Read::Done);
    QCOMPARE(received.paths, (QStringList{"a.qc", "b.qc"}));
}

void tst_InstanceRequest::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray magic = "TALVIK-OPEN 1\n";
    const QByteArray good = magic + text("/w") + number(1) + text("a.qc");
    QTest::newRow("another program's bytes") << framed("GET / HTTP/1.0\r\n\r\n");
    QTest::newRow("another version") << framed("TALVIK-OPEN 2\n" + text("/w") + number(0));
    QTest::newRow("more than the frame") << framed(good) + "x";
    QTest::newRow("a frame claiming too much") << number(InstanceRequest::maxFrameBytes + 1) + good;
    QTest::newRow("a count of paths beyond the bytes") << framed(magic + text("/w") + number(0x7fffffff) + text("a.qc"));
    QTest::newRow("a path longer than the frame") << framed(magic + text("/w") + number(1) + number(1000) + "a.qc");
    QTest::newRow("bytes after the last path") << framed(good + "zz");
    QTest::newRow("no folder") << framed(magic);
}

void tst_InstanceRequest::rejects()
{
    QFETCH(QByteArray, bytes);
    InstanceRequest received{QStringLiteral("untouched"), {}};
    QCOMPARE(InstanceRequest::fromFrame(bytes, &received), InstanceRequest::Read::Invalid);
    QCOMPARE(received.folder, QStringLiteral("untouched"));
}

QTEST_GUILESS_MAIN(tst_InstanceRequest)
#include "tst_instancerequest.moc"
