// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/EditorOptions.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The Options dialog's "Editor" page.
class EditorOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit EditorOptionsPage(QWidget *parent = nullptr);

    void load(const EditorOptions &options);
    // The page's values over the given options (the zoom is not on the page).
    EditorOptions options(EditorOptions base) const;

    QSpinBox *tabWidth = nullptr;
    QCheckBox *showWhitespace = nullptr;
    QComboBox *scheme = nullptr;
    QCheckBox *restoreSession = nullptr;
    QCheckBox *tabbedDocuments = nullptr;
};
