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
// The page holds the shortcut table written out between two markers, for
// whoever reads it outside the program; the help window puts the table of
// the program's own menus in its place at show time, so what it shows
// cannot fall behind them, and a test keeps the written one in step.
class HelpGuide
{
public:
    explicit HelpGuide(const QString &html);

    static QString shortcutsMarker() { return QStringLiteral("<!-- shortcuts -->"); }
    static QString shortcutsEndMarker() { return QStringLiteral("<!-- /shortcuts -->"); }
    static QString shortcutsTable(const QList<HelpShortcut> &shortcuts);
    // The page with the shortcut table in place of what stands between the
    // markers (or of the first marker alone, when the end one is missing).
    QString htmlWithShortcuts(const QList<HelpShortcut> &shortcuts) const;
    // The table as the page has it written between the markers; empty when
    // the page has no such place.
    QString writtenShortcutsTable() const;

    const QList<HelpSection> &sections() const { return m_sections; }
    // Sections holding every word of query, without case; sections whose
    // title holds them come first. An empty query lists every section.
    QList<HelpSection> search(const QString &query) const;

private:
    QString m_html;
    QList<HelpSection> m_sections;
};
