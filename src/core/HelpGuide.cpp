// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HelpGuide.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
QString plainText(QString html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    html.remove(tag);
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&middot;"), QLatin1String("·"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html.replace(blanks, QStringLiteral(" ")).trimmed();
}

bool holdsAll(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (!text.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}
} // namespace

HelpGuide::HelpGuide(const QString &html)
    : m_html(html)
{
    static const QRegularExpression heading(QStringLiteral("<h2><a name=\"([^\"]+)\"></a>(.*?)</h2>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QList<QRegularExpressionMatch> headings;
    for (auto it = heading.globalMatch(html); it.hasNext();)
        headings.append(it.next());
    for (qsizetype i = 0; i < headings.size(); ++i) {
        const QRegularExpressionMatch &h = headings.at(i);
        const qsizetype end = i + 1 < headings.size() ? headings.at(i + 1).capturedStart() : html.size();
        const QString body = html.mid(h.capturedEnd(), end - h.capturedEnd());
        m_sections.append({h.captured(1), plainText(h.captured(2)), plainText(body)});
    }
}

QString HelpGuide::shortcutsTable(const QList<HelpShortcut> &shortcuts)
{
    QString table = QStringLiteral("<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\">\n"
                                   "<tr><th>Command</th><th>Keys</th></tr>\n");
    for (const HelpShortcut &s : shortcuts) {
        table += QStringLiteral("<tr><td>") + s.command.toHtmlEscaped() + QStringLiteral("</td><td>")
                 + s.keys.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
    }
    return table + QStringLiteral("</table>\n");
}

QString HelpGuide::htmlWithShortcuts(const QList<HelpShortcut> &shortcuts) const
{
    QString html = m_html;
    const qsizetype begin = html.indexOf(shortcutsMarker());
    if (begin < 0)
        return html;
    const qsizetype end = html.indexOf(shortcutsEndMarker(), begin);
    const qsizetype replaced = end < 0 ? shortcutsMarker().size() : end + shortcutsEndMarker().size() - begin;
    return html.replace(begin, replaced, shortcutsTable(shortcuts));
}

QString HelpGuide::writtenShortcutsTable() const
{
    const qsizetype begin = m_html.indexOf(shortcutsMarker());
    const qsizetype end = begin < 0 ? -1 : m_html.indexOf(shortcutsEndMarker(), begin);
    if (end < 0)
        return QString();
    const qsizetype from = begin + shortcutsMarker().size();
    return m_html.mid(from, end - from).trimmed();
}

QList<HelpSection> HelpGuide::search(const QString &query) const
{
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<HelpSection> byTitle;
    QList<HelpSection> byText;
    for (const HelpSection &section : m_sections) {
        if (holdsAll(section.title, words))
            byTitle.append(section);
        else if (holdsAll(section.title + QLatin1Char(' ') + section.text, words))
            byText.append(section);
    }
    return byTitle + byText;
}
