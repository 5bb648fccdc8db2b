// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

// The places a jump left, newest last, for going back.
class NavigationHistory
{
public:
    struct Place
    {
        QString file;
        int line = 0;   // 0-based
        int column = 0; // 0-based
        bool operator==(const Place &other) const = default;
    };

    explicit NavigationHistory(int capacity = 100);

    // Records the place a jump starts from; the same place twice in a row
    // is kept once, and the oldest goes when the list is full.
    void push(const Place &place);
    std::optional<Place> back();
    bool canGoBack() const { return !m_places.isEmpty(); }
    // A closed file's places are kept: going back opens it again.
    int size() const { return int(m_places.size()); }

private:
    QList<Place> m_places;
    int m_capacity;
};
