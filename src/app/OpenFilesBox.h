// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

// The toolbar's list of open documents: a plain selector, nothing can be
// typed into it. What it shows is set apart from its entries, since it may
// be a caption with the "* " mark, or nothing, while the entries stay names.
class OpenFilesBox : public QComboBox
{
    Q_OBJECT

public:
    explicit OpenFilesBox(QWidget *parent = nullptr);

    void setShownText(const QString &text);
    QString shownText() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_shown;
};
