// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MemorySettingsStore.h"

QString MemorySettingsStore::fold(const QString &section, const QString &key)
{
    // Section and key both ignore letter case. Because they are joined with '/', section "a/b"
    // with key "c" and section "a" with key "b/c" share one value.
    return section.toLower() + QLatin1Char('/') + key.toLower();
}

QString MemorySettingsStore::read(const QString &section, const QString &key,
                                  const QString &defaultValue) const
{
    // A key never written, or removed, gives defaultValue.
    return m_values.value(fold(section, key), defaultValue);
}

void MemorySettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    m_values.insert(fold(section, key), value);
}

void MemorySettingsStore::remove(const QString &section, const QString &key)
{
    m_values.remove(fold(section, key));
}

bool MemorySettingsStore::contains(const QString &section, const QString &key) const
{
    return m_values.contains(fold(section, key));
}
