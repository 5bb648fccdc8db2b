// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmSplash.h"

#include "app/AppIcons.h"
#include "common/TlvFuncs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {
int twips(double value, int dpi)
{
    return int(value * dpi / 1440.0 + 0.5);
}
} // namespace

frmSplash::frmSplash(const TlvFuncs &tlv, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);

    const int dx = logicalDpiX();
    const int dy = logicalDpiY();
    setFixedSize(twips(4875, dx), twips(4890, dy));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(240, dx), twips(3840, dy), twips(4335, dx), twips(975, dy));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setPalette(black);
    Label1->setAutoFillBackground(true);
    QString shown = labelText(tlv.AppVersion);
    Label1->setText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Timer1 = new QTimer(this);
    Timer1->setInterval(1500);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1->start();
}

QString frmSplash::labelText(const QString &appVersion)
{
    return QStringLiteral("Talvik IDE v") + appVersion + QStringLiteral(" by the Talvik team") + QStringLiteral("\r\n")
           + QStringLiteral("Splash picture drawn for Talvik") + QStringLiteral("\r\n")
           + QStringLiteral("Code editing by QScintilla, built on Scintilla");
}

void frmSplash::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), AppIcons::splashImage());
}
