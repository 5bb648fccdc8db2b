// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct IdentifierUse
{
    QString file;
    int line = 0;   // 0-based
    int column = 0; // 0-based byte column
    bool operator==(const IdentifierUse &other) const = default;
};

// Every use of name as a whole identifier in text, its declarations
// included, skipping strings and comments. On $ lines only the names a
// "$frame" line gives count; "$name" in code counts as a use of name.
QList<IdentifierUse> findIdentifierUses(const QByteArray &text, const QString &file, const QByteArray &name);
