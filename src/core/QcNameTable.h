// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>

// One shared copy of each name: a program uses a few thousand names a
// hundred thousand times, and a copy that shares its bytes costs no
// allocation of its own.
class QcNameTable
{
public:
    QByteArray operator()(QByteArrayView name)
    {
        if (name.isEmpty())
            return QByteArray();
        const QByteArray key = QByteArray::fromRawData(name.data(), name.size());
        const auto found = m_names.constFind(key);
        if (found != m_names.cend())
            return *found;
        return *m_names.insert(name.toByteArray());
    }

private:
    QSet<QByteArray> m_names;
};
