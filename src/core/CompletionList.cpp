// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CompletionList.h"

#include "core/QuakeCIdentifier.h"

#include <QSet>

namespace {
bool startsWithIgnoringCase(const QByteArray &text, const QByteArray &prefix)
{
    return text.size() >= prefix.size() && qstrnicmp(text.constData(), prefix.constData(), prefix.size()) == 0;
}

bool isName(const QByteArray &word)
{
    if (word.isEmpty() || !QuakeCIdentifier::isNameStart(word.front()))
        return false;
    for (const char c : word) {
        if (!QuakeCIdentifier::isNameByte(c))
            return false;
    }
    return true;
}
} // namespace

CompletionList::Image CompletionList::imageFor(QuakeCSymbol::Kind kind)
{
    switch (kind) {
    case QuakeCSymbol::Kind::Function:
    case QuakeCSymbol::Kind::Builtin:
        return FunctionImage;
    case QuakeCSymbol::Kind::Field:
    case QuakeCSymbol::Kind::Member:
        return FieldImage;
    case QuakeCSymbol::Kind::Global:
    case QuakeCSymbol::Kind::Typedef:
    case QuakeCSymbol::Kind::Struct:
    case QuakeCSymbol::Kind::Class:
    case QuakeCSymbol::Kind::Enum:
        return GlobalImage;
    case QuakeCSymbol::Kind::Constant:
    case QuakeCSymbol::Kind::EnumMember:
    case QuakeCSymbol::Kind::Macro:
        return ConstantImage;
    case QuakeCSymbol::Kind::FrameMacro:
        return FrameImage;
    case QuakeCSymbol::Kind::Parameter:
    case QuakeCSymbol::Kind::Local:
        return LocalImage;
    }
    return GlobalImage;
}

CompletionList CompletionList::build(const QList<QuakeCSymbol> &candidates, const QList<QByteArray> &keywords,
                                     const QByteArray &prefix, bool afterDot)
{
    CompletionList list;
    QSet<QByteArray> seen;
    for (const QuakeCSymbol &symbol : candidates) {
        if (symbol.name.isEmpty() || seen.contains(symbol.name))
            continue;
        seen.insert(symbol.name);
        list.m_entries.append({symbol.name, imageFor(symbol.kind), symbol.declaration});
    }
    if (afterDot)
        return list;
    for (const QByteArray &keyword : keywords) {
        if (!isName(keyword) || seen.contains(keyword) || !startsWithIgnoringCase(keyword, prefix))
            continue;
        seen.insert(keyword);
        list.m_entries.append({keyword, KeywordImage, {}});
    }
    return list;
}

QByteArray CompletionList::itemList(char separator, char typeSeparator) const
{
    QByteArray text;
    for (const Entry &entry : m_entries) {
        if (!text.isEmpty())
            text += separator;
        text += entry.name;
        text += typeSeparator;
        text += QByteArray::number(int(entry.image));
    }
    return text;
}

QByteArray CompletionList::detailOf(QByteArrayView name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return entry.detail;
    }
    return {};
}
