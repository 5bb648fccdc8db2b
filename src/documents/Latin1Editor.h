// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QString>
#include <QStringView>

// The editor of a document window. It runs in 8-bit mode, where text handed
// to it is converted to Latin-1 on the way in and a character above U+00FF
// silently becomes "?". Every way in (keys, input methods, paste, drop and
// the program's own insertions) passes here first: such characters are left
// out, the rest goes in, and charactersLeftOut says what was dropped.
class Latin1Editor : public QsciScintilla
{
    Q_OBJECT
public:
    explicit Latin1Editor(QWidget *parent = nullptr);

    // What of text an 8-bit document can take, reporting the rest.
    QString keep(QStringView text);
    // The bytes to hand to editor for text: for a Latin1Editor the rest is
    // reported, for any other editor it is only left out.
    static QByteArray bytesFor(QsciScintilla &editor, QStringView text);

    void append(const QString &text) override;
    void insert(const QString &text) override;
    void insertAt(const QString &text, int line, int index) override;
    void replace(const QString &replaceStr) override;
    void replaceSelectedText(const QString &text) override;
    void setText(const QString &text) override;

signals:
    void charactersLeftOut(const QString &leftOut);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    // Paste, middle-click paste and drop all take their text from here.
    QByteArray fromMimeData(const QMimeData *source, bool &rectangular) const override;
};
