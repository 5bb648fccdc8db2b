// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

// The platform's style, with its standard icons made when first looked at.
// The window's menu bar, toolbar and docks each ask for several (overflow
// arrows, float and close buttons) that mostly never show, and the first
// one read from a file makes Qt load every image format plugin.
class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT
public:
    DeferredIconStyle() = default;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
