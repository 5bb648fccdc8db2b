// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/NavigationHistory.h"

#include <algorithm>

NavigationHistory::NavigationHistory(int capacity)
    : m_capacity(std::max(capacity, 1))
{
}

void NavigationHistory::push(const Place &place)
{
    // Only a repeat of the newest place is ignored; file, line and column must all match.
    if (!m_places.isEmpty() && m_places.last() == place)
        return;
    m_places.append(place);
    // The oldest places, at the front, go first.
    while (m_places.size() > m_capacity)
        m_places.removeFirst();
}

std::optional<NavigationHistory::Place> NavigationHistory::back()
{
    if (m_places.isEmpty())
        return std::nullopt;
    // Going back takes the newest place and removes it, so each place is returned once.
    return m_places.takeLast();
}
