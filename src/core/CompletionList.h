// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QList>

// The entries of one completion list: the index's candidates in the order
// it gives, then the language's keywords that match what was typed, each
// name once. The editor shows them through its own list, by name with a
// picture for the kind and the declaration of the chosen one beside it.
class CompletionList
{
public:
    // The pictures the editor registers, one per kind of entry.
    enum Image { FunctionImage = 1, FieldImage, GlobalImage, ConstantImage, FrameImage, LocalImage, KeywordImage };

    struct Entry
    {
        QByteArray name;
        Image image = KeywordImage;
        QByteArray detail; // the declaration; for a keyword, empty
    };

    // keywords as the colouring has them; those that are not names (".float")
    // are left out, and none follow a ".". Matching ignores case, as the
    // index's does.
    static CompletionList build(const QList<QuakeCSymbol> &candidates, const QList<QByteArray> &keywords,
                                const QByteArray &prefix, bool afterDot);

    static Image imageFor(QuakeCSymbol::Kind kind);

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The text the editor's list takes: names joined by separator, each
    // followed by typeSeparator and its picture's number.
    QByteArray itemList(char separator, char typeSeparator) const;
    // The declaration shown for the entry named name; empty for none.
    QByteArray detailOf(QByteArrayView name) const;

private:
    QList<Entry> m_entries;
};
