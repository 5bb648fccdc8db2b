// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class EditorSymbols;

// Hover in one editor: the mouse resting on a name shows the declaration
// it refers to and the comment just above that.
class HoverHelper : public QObject
{
    Q_OBJECT
public:
    static constexpr int restMilliseconds = 500;

    explicit HoverHelper(EditorSymbols &symbols);

    // The note for the name at pos, as shown; empty when there is none.
    QString noteAt(qsizetype pos) const;

private:
    void rest(int position, int x, int y);

    EditorSymbols &m_symbols;
};
