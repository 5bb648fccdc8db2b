// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The active document's functions, fields, globals and frame macros in
// file order. Typing in the box above narrows the list; a click jumps to
// the symbol; the entry the caret is in is kept current.
class OutlinePane : public QWidget
{
    Q_OBJECT
public:
    explicit OutlinePane(QWidget *parent = nullptr);

    void setSymbols(const QList<QuakeCSymbol> &symbols);
    // Makes the last shown symbol at or above line current, without a jump.
    void followCaret(int line);

    QLineEdit *filterBox() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    // The names shown, in order (what the filter leaves).
    QList<QByteArray> shownNames() const;

signals:
    void symbolChosen(const QuakeCSymbol &symbol);

private:
    void applyFilter();
    void choose(QListWidgetItem *item);

    QLineEdit *m_filter = nullptr;
    QListWidget *m_list = nullptr;
    QList<QuakeCSymbol> m_symbols;
    int m_caretLine = -1;
};
