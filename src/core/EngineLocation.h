// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A QuakeC place named in a line the engine printed: "weapons.qc:120" or
// "weapons.qc(120)" name a line, and a stack line such as
// "  weapons.qc : W_FireAxe" (the way Quake engines print their stack)
// names a function in that file.
class EngineLocation
{
public:
    enum class Kind { None, Line, Function };

    Kind kind = Kind::None;
    QString file;     // as printed
    int line = 0;     // 1-based, for Kind::Line
    QString function; // for Kind::Function

    bool isValid() const { return kind != Kind::None; }

    static EngineLocation parse(const QString &text);

    // The file a printed name stands for: the name itself when it is an
    // existing absolute path, else below projectFolder, else the one entry of
    // projectFiles (absolute paths) that ends in the name, ignoring letter
    // case as the compiler does. Empty when there is none.
    static QString resolve(const QString &printed, const QString &projectFolder, const QStringList &projectFiles);

    // The 1-based line of name's definition in QuakeC text, by whole words
    // outside comments and strings: a definition with a body or value
    // ("name = {", "name = [", "name = #") first, then any "name =", then the
    // first use at all. 0 when the word is not there.
    static int functionLine(QByteArrayView text, QByteArrayView name);
};
