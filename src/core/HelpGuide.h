// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

struct HelpSection
{
    QString anchor; // the name of the heading's anchor
    QString title;
    QString text; // plain text of the section, tags removed
};

struct HelpShortcut
{
    QString command; // for example "Build > Compile"
    QString keys;
};

// The user guide: an HTML page whose level-two headings carry named anchors.
// The shortcut table is made from the program's own menus at show time, so
// the guide cannot fall behind them.
class HelpGuide
{
public:
    explicit HelpGuide(const QString &html);

    static QString shortcutsMarker() { return QStringLiteral("<!-- shortcuts -->"); }
    static QString shortcutsTable(const QList<HelpShortcut> &shortcuts);
    // The page with the shortcut table in place of the marker.
    QString htmlWithShortcuts(const QList<HelpShortcut> &shortcuts) const;

    const QList<HelpSection> &sections() const { return m_sections; }
    // Sections holding every word of query, without case; sections whose
    // title holds them come first. An empty query lists every section.
    QList<HelpSection> search(const QString &query) const;

private:
    QString m_html;
    QList<HelpSection> m_sections;
};
