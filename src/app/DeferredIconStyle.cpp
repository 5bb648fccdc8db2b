// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DeferredIconStyle.h"

#include "app/DeferredIconEngine.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    // Without an option the icon follows the application's layout
    // direction, which could change before the icon is looked at.
    if (!option && QGuiApplication::isRightToLeft())
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // The option describes the widget as it is now: a copy keeps it so.
    std::optional<QStyleOption> asked;
    if (option)
        asked = *option;
    // Either may be gone by the time the icon is looked at.
    const QPointer<QStyle> base = const_cast<QStyle *>(baseStyle());
    const QPointer<QWidget> asker = const_cast<QWidget *>(widget);
    return QIcon(new DeferredIconEngine([base, asker, standardIcon, asked]() {
        return base ? base->standardIcon(standardIcon, asked ? &*asked : nullptr, asker.data()) : QIcon();
    }));
}
