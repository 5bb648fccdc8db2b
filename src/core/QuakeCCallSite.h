// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The function call a caret stands in, for signature help: the called
// name and which argument the caret is in, counted from 0.
struct QuakeCCallSite
{
    QByteArray function;
    qsizetype openParen = 0; // position of the call's "("
    int argument = 0;

    // Reads text from its start up to caret. Strings, comments and nested
    // brackets are skipped; a ";", "{" or "}" ends whatever call was open,
    // since no call spans statements, so text may start at any line
    // before the caret. Nothing when the caret is in no call, in a string
    // or in a comment, or the innermost "(" follows no name.
    static std::optional<QuakeCCallSite> find(QByteArrayView text, qsizetype caret);
};
