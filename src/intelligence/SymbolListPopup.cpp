// SPDX-License-Identifier: GPL-3.0-or-later
#include "intelligence/SymbolListPopup.h"

#include "intelligence/SymbolPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

SymbolListPopup::SymbolListPopup(Mode mode, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_mode(mode)
    , m_list(new QListWidget(this))
{
    setObjectName(mode == Mode::Search ? QStringLiteral("SymbolSearch") : QStringLiteral("DeclarationList"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    m_list->setAccessibleName(mode == Mode::Search ? QStringLiteral("Symbols found") : QStringLiteral("Declarations"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    if (mode == Mode::Search) {
        m_search = new QLineEdit(this);
        m_search->setObjectName(QStringLiteral("SymbolSearchBox"));
        m_search->setPlaceholderText(QStringLiteral("Symbol name"));
        m_search->setAccessibleName(QStringLiteral("Symbol name"));
        m_search->installEventFilter(this);
        layout->addWidget(m_search);
        connect(m_search, &QLineEdit::textChanged, this, &SymbolListPopup::searchChanged);
        connect(m_search, &QLineEdit::returnPressed, this, [this] { choose(m_list->currentItem()); });
        setFocusProxy(m_search);
    } else {
        setFocusProxy(m_list);
    }
    m_list->setObjectName(QStringLiteral("SymbolList"));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, &SymbolListPopup::choose);
    connect(m_list, &QListWidget::itemActivated, this, &SymbolListPopup::choose);
    resize(560, 300);
}

QString SymbolListPopup::place(const QuakeCSymbol &symbol) const
{
    QString file = QDir::toNativeSeparators(symbol.file);
    const QString base = QDir::toNativeSeparators(m_baseFolder);
    if (!base.isEmpty() && file.startsWith(base + QDir::separator()))
        file = file.mid(base.size() + 1);
    return file + QLatin1Char(':') + QString::number(symbol.line + 1);
}

void SymbolListPopup::setSymbols(const QList<QuakeCSymbol> &symbols)
{
    m_symbols = symbols;
    m_list->clear();
    for (int i = 0; i < m_symbols.size(); ++i) {
        const QuakeCSymbol &symbol = m_symbols.at(i);
        // Declarations all bear one name: what tells them apart is how each
        // is written and where.
        const QString what = m_mode == Mode::Search ? QString::fromLatin1(symbol.name)
                                                    : QString::fromLatin1(symbol.declaration.trimmed());
        auto *item = new QListWidgetItem(SymbolPictures::icon(symbol.kind),
                                         what + QStringLiteral("    ") + place(symbol), m_list);
        item->setToolTip(QString::fromLatin1(symbol.declaration));
        item->setData(Qt::UserRole, i);
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

bool SymbolListPopup::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow keys move through the list while the search box keeps the focus.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void SymbolListPopup::choose(QListWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || index >= m_symbols.size())
        return;
    const QuakeCSymbol symbol = m_symbols.at(index);
    close();
    emit symbolChosen(symbol);
}
