// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <typename Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFind"));
    setModal(false);

    m_findText = named(new QLineEdit(this), "txtFind");
    m_replaceText = named(new QLineEdit(this), "txtReplace");
    m_findText->setAccessibleName(QStringLiteral("Find what"));
    m_replaceText->setAccessibleName(QStringLiteral("Replace with"));
    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setBuddy(m_findText);
    m_replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    m_replaceLabel->setBuddy(m_replaceText);

    m_matchCase = named(new QCheckBox(QStringLiteral("Match &case"), this), "chkMatchCase");
    m_wholeWord = named(new QCheckBox(QStringLiteral("Match &whole word"), this), "chkWholeWord");
    m_regularExpression = named(new QCheckBox(QStringLiteral("Regular e&xpression"), this), "chkRegExp");
    m_wrapAround = named(new QCheckBox(QStringLiteral("Wrap ar&ound"), this), "chkWrap");
    m_wrapAround->setChecked(true);
    m_inSelection = named(new QCheckBox(QStringLiteral("Replace all in &selection"), this), "chkSelection");

    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    m_up = named(new QRadioButton(QStringLiteral("&Up"), direction), "optUp");
    m_down = named(new QRadioButton(QStringLiteral("&Down"), direction), "optDown");
    m_down->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    m_findNext = named(new QPushButton(QStringLiteral("&Find Next"), this), "cmdFindNext");
    m_findNext->setDefault(true);
    m_replace = named(new QPushButton(QStringLiteral("&Replace"), this), "cmdReplace");
    m_replaceAll = named(new QPushButton(QStringLiteral("Replace &All"), this), "cmdReplaceAll");
    auto *close = named(new QPushButton(QStringLiteral("Close"), this), "cmdClose");
    m_status = named(new QLabel(this), "lblStatus");

    auto *fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(m_findText, 0, 1);
    fields->addWidget(m_replaceLabel, 1, 0);
    fields->addWidget(m_replaceText, 1, 1);
    auto *options = new QVBoxLayout;
    for (QWidget *box : {static_cast<QWidget *>(m_matchCase), static_cast<QWidget *>(m_wholeWord),
                         static_cast<QWidget *>(m_regularExpression), static_cast<QWidget *>(m_wrapAround),
                         static_cast<QWidget *>(m_inSelection), static_cast<QWidget *>(direction)})
        options->addWidget(box);
    fields->addLayout(options, 2, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {m_findNext, m_replace, m_replaceAll, close})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(fields, 1);
    columns->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(m_status);

    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNextClicked);
    connect(m_replace, &QPushButton::clicked, this, &FindReplaceDialog::replaceClicked);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    setReplaceMode(false);
}

void FindReplaceDialog::setReplaceMode(bool replace)
{
    m_replaceMode = replace;
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    for (QWidget *widget : {static_cast<QWidget *>(m_replaceLabel), static_cast<QWidget *>(m_replaceText),
                            static_cast<QWidget *>(m_replace), static_cast<QWidget *>(m_replaceAll),
                            static_cast<QWidget *>(m_inSelection)})
        widget->setVisible(replace);
    adjustSize();
}

SearchOptions FindReplaceDialog::options() const
{
    SearchOptions options;
    options.text = m_findText->text();
    options.replacement = m_replaceText->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.regularExpression = m_regularExpression->isChecked();
    options.forward = !m_up->isChecked();
    options.wrapAround = m_wrapAround->isChecked();
    options.inSelection = m_replaceMode && m_inSelection->isChecked();
    return options;
}

void FindReplaceDialog::setFindText(const QString &text)
{
    m_findText->setText(text);
    m_findText->selectAll();
    m_findText->setFocus();
}

void FindReplaceDialog::focusFindText()
{
    m_findText->setFocus(Qt::OtherFocusReason);
    m_findText->selectAll();
}

void FindReplaceDialog::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString FindReplaceDialog::status() const
{
    return m_status->text();
}
