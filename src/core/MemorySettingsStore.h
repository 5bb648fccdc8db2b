// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SettingsStore.h"

#include <QMap>

// A store that lives only as long as the object: for tests and for logic
// that must run without touching the user's settings file.
class MemorySettingsStore : public SettingsStore
{
public:
    QString read(const QString &section, const QString &key,
                 const QString &defaultValue = QString()) const override;
    void write(const QString &section, const QString &key, const QString &value) override;
    void remove(const QString &section, const QString &key) override;
    using SettingsStore::write;

    bool contains(const QString &section, const QString &key) const;
    void clear() { m_values.clear(); }

private:
    static QString fold(const QString &section, const QString &key);
    QMap<QString, QString> m_values;
};
