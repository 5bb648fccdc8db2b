// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The toolbar's list of open documents: a plain selector, nothing can be
// typed into it. What it shows is set apart from its entries, since it may
// be a caption with the "* " mark, or nothing, while the entries stay names.
// It is as wide as 20 characters and an icon; Qt's own way of asking for
// that builds the drop-down list at once, so the list waits for its first
// opening and the size is worked out here until then.
class OpenFilesBox : public QComboBox
{
    Q_OBJECT

public:
    explicit OpenFilesBox(QWidget *parent = nullptr);

    void setShownText(const QString &text);
    QString shownText() const { return m_shown; }
    // "Open files", with the document shown after a colon when there is one.
    static QString accessibleNameFor(const QString &shown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize widthForCharacters() const;

    QString m_shown;
};
