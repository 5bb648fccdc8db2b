// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EditorOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSpinBox>

EditorOptionsPage::EditorOptionsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EditorOptionsPage"));
    tabWidth = new QSpinBox(this);
    tabWidth->setObjectName(QStringLiteral("tabWidth"));
    tabWidth->setRange(EditorOptions::minTabWidth, EditorOptions::maxTabWidth);
    tabWidth->setAccessibleName(QStringLiteral("Tab width"));
    showWhitespace = new QCheckBox(QStringLiteral("Show whitespace"), this);
    showWhitespace->setObjectName(QStringLiteral("showWhitespace"));
    scheme = new QComboBox(this);
    scheme->setObjectName(QStringLiteral("scheme"));
    scheme->setAccessibleName(QStringLiteral("Colours"));
    scheme->addItem(QStringLiteral("Follow the desktop"), int(EditorOptions::Scheme::Automatic));
    scheme->addItem(QStringLiteral("Light"), int(EditorOptions::Scheme::Light));
    scheme->addItem(QStringLiteral("Dark"), int(EditorOptions::Scheme::Dark));
    restoreSession = new QCheckBox(QStringLiteral("Reopen the last session's documents at start"), this);
    restoreSession->setObjectName(QStringLiteral("restoreSession"));
    tabbedDocuments = new QCheckBox(QStringLiteral("Show documents as tabs"), this);
    tabbedDocuments->setObjectName(QStringLiteral("tabbedDocuments"));

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Tab width"), tabWidth);
    form->addRow(QStringLiteral("Colours"), scheme);
    form->addRow(showWhitespace);
    form->addRow(tabbedDocuments);
    form->addRow(restoreSession);
}

void EditorOptionsPage::load(const EditorOptions &options)
{
    tabWidth->setValue(options.tabWidth);
    showWhitespace->setChecked(options.showWhitespace);
    scheme->setCurrentIndex(std::max(0, scheme->findData(int(options.scheme))));
    restoreSession->setChecked(options.restoreSession);
    tabbedDocuments->setChecked(options.tabbedDocuments);
}

EditorOptions EditorOptionsPage::options(EditorOptions base) const
{
    base.tabWidth = tabWidth->value();
    base.showWhitespace = showWhitespace->isChecked();
    base.scheme = EditorOptions::Scheme(scheme->currentData().toInt());
    base.restoreSession = restoreSession->isChecked();
    base.tabbedDocuments = tabbedDocuments->isChecked();
    return base;
}
