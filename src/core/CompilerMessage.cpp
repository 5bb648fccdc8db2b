// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CompilerMessage.h"

#include "core/MessageScanner.h"

namespace {

CompilerMessage::Kind kindOf(MessageScanner::Kind kind)
{
    switch (kind) {
    case MessageScanner::Kind::File:
        return CompilerMessage::Kind::File;
    case MessageScanner::Kind::Warning:
        return CompilerMessage::Kind::Warning;
    case MessageScanner::Kind::Error:
        return CompilerMessage::Kind::Error;
    case MessageScanner::Kind::Other:
        break;
    }
    return CompilerMessage::Kind::Other;
}

} // namespace

CompilerMessage CompilerMessage::fromLine(const QString &text, MessageScanner &scanner)
{
    CompilerMessage message;
    message.text = text;
    message.kind = kindOf(MessageScanner::kind(text));
    message.reportsError = text.left(5).toUpper() == QLatin1String("ERROR");
    switch (message.kind) {
    case Kind::File:
        // A file line opens that file at no line.
        message.opens = true;
        message.file = scanner.jumpFor(text, QString()).path;
        break;
    case Kind::Warning:
    case Kind::Error: {
        MessageScanner::Location location = scanner.parse(message.kind == Kind::Error, text);
        if (!location.valid)
            location = scanner.parseKeepingBlanks(text);
        if (location.valid) {
            message.opens = true;
            message.file = location.file;
            message.lineText = location.lineText;
        }
        break;
    }
    case Kind::Other:
        break;
    }
    return message;
}
