// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QObject>

class EditorSymbols;

// Signature help in one editor: typing "(" after a function's name shows
// its parameters with the one being written marked; the mark follows the
// caret through the call, and the note goes when the caret leaves it.
class SignatureHelper : public QObject
{
    Q_OBJECT
public:
    explicit SignatureHelper(EditorSymbols &symbols);

    // Shows, moves or hides the note for the call the caret is in.
    void update();
    bool isShowing() const { return m_showing; }
    // What the note shows, and the marked part of it.
    QByteArray shownText() const { return m_text; }
    QByteArray markedText() const { return m_marked; }

private:
    void charAdded(int ch);
    void hide();

    EditorSymbols &m_symbols;
    bool m_showing = false;
    qsizetype m_at = -1;
    QByteArray m_text;
    QByteArray m_marked;
};
