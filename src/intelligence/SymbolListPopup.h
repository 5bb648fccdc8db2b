// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QFrame>
#include <QList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

// A small list of symbols to choose one from: every declaration of a name
// (Go to Declaration), or, with its search box, any project symbol found
// by part of its name (Go to Symbol). Enter or a click chooses; Escape or
// a click elsewhere closes it.
class SymbolListPopup : public QFrame
{
    Q_OBJECT
public:
    enum class Mode { Declarations, Search };

    SymbolListPopup(Mode mode, QWidget *parent);

    void setSymbols(const QList<QuakeCSymbol> &symbols);
    // The project folder is left out of the places shown.
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    QLineEdit *searchBox() const { return m_search; }
    QListWidget *list() const { return m_list; }

signals:
    void searchChanged(const QString &text);
    void symbolChosen(const QuakeCSymbol &symbol);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(QListWidgetItem *item);
    QString place(const QuakeCSymbol &symbol) const;

    Mode m_mode;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QList<QuakeCSymbol> m_symbols;
    QString m_baseFolder;
};
