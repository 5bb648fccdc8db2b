// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class TlvFuncs;

// The splash: a black borderless window with the program's picture and its
// credits, closed by its own timer 1500 ms after it was loaded.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(const TlvFuncs &tlv, QWidget *parent = nullptr);

    static QString labelText(const QString &appVersion);

    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};
