// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The names one file declares, read by the former token-pattern scanner.
QList<QuakeCSymbol> scanDeclarations(const QByteArray &text, const QString &file);
