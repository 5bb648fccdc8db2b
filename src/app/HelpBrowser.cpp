// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpBrowser.h"

HelpBrowser::HelpBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("helpBrowser"));
    setOpenExternalLinks(true);
}

void HelpBrowser::setGuide(const QUrl &url, const QString &html)
{
    m_guideUrl = url;
    m_guideHtml = html;
    clearHistory();
    setSource(url);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::HtmlResource && name.adjusted(QUrl::RemoveFragment) == m_guideUrl)
        return m_guideHtml;
    return QTextBrowser::loadResource(type, name);
}
