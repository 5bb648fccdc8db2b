// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBrowser>
#include <QUrl>

// Shows the user guide. The guide's own page comes from the text given here
// (with the shortcut table filled in), so its links and the browser's
// history work as for any page.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget *parent = nullptr);

    void setGuide(const QUrl &url, const QString &html);
    QUrl guideUrl() const { return m_guideUrl; }

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QUrl m_guideUrl;
    QString m_guideHtml;
};
