// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MessageScanner.h"

#include <QFileInfo>
#include <QRegularExpression>

MessageScanner::Kind MessageScanner::kind(const QString &line)
{
    // The tests run in this order, so a warning line ending in ".qc" counts as a File.
    if (line.endsWith(QLatin1String(".qc")))
        return Kind::File;
    if (line.left(7).toUpper() == QLatin1String("WARNING"))
        return Kind::Warning;
    if (line.left(5).toUpper() == QLatin1String("ERROR"))
        return Kind::Error;
    return Kind::Other;
}

void MessageScanner::start(const QString &text)
{
    m_text = text;
    // MsgPartNumber restarts at 1, so the next second part again skips three characters.
    MsgScanPos = 0;
    MsgPartNumber = 1;
}

QString MessageScanner::getnextpart(const QString &findpart)
{
    // For the second part the search starts three characters past the position, but the part
    // itself still starts at MsgScanPos.
    const int from = MsgPartNumber == 2 ? MsgScanPos + 3 : MsgScanPos;
    // A start past the end counts as a miss without searching. A miss leaves the part empty and
    // MsgScanPos at 0, since the hit is -1.
    MsgScanHit = from > m_text.size() ? -1 : int(m_text.indexOf(findpart, from, Qt::CaseInsensitive));
    QString part;
    if (MsgScanHit >= 0)
        part = m_text.mid(MsgScanPos, MsgScanHit - MsgScanPos);
    MsgScanPos = MsgScanHit + 1;
    ++MsgPartNumber;
    return part;
}

MessageScanner::Location MessageScanner::parse(bool errorMode, const QString &line)
{
    start(line);
    // The first part is the kind word; a line without a blank has no location.
    getnextpart(QStringLiteral(" "));
    if (MsgScanHit < 0)
        return {};
    // Example in error mode: for "ERROR a.qc(12) : x" the second part is "a.qc(12) ". In warning
    // mode, for "WARNING a.qc(12): x", it is "a.qc(12):".
    QString location = getnextpart(errorMode ? QStringLiteral(":") : QStringLiteral(" "));
    if (MsgScanHit < 0)
        return {};
    location = m_style.toNative(location);
    location.remove(QLatin1Char(' '));

    // Error locations end in one closing character, ")"; warning locations
    // in two, "):".
    const int closing = errorMode ? 1 : 2;
    const int length = int(location.size());
    const int paren = int(location.indexOf(QLatin1Char('('))) + 1;
    // Needs a "(", taken as the first one in the location, with room for the closing characters
    // after it.
    if (paren == 0 || length - paren < closing)
        return {};
    // For "a.qc(12)" in error mode: length 8, paren 5, lineLength 8-5-1 = 2, giving "12". The file
    // is left(8-2-1-1), that is, "a.qc".
    const int lineLength = length - paren - closing;
    Location result;
    result.valid = true;
    result.lineText = location.mid(paren, lineLength);
    result.file = location.left(length - lineLength - closing - 1);
    return result;
}

MessageScanner::Location MessageScanner::parseKeepingBlanks(const QString &line) const
{
    static const QRegularExpression lineNumber(QStringLiteral("\\((\\d+)\\):"));
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return {};
    const QRegularExpressionMatch match = lineNumber.match(line, space + 1);
    // A match right after the blank would mean an empty file name, so it is refused.
    if (!match.hasMatch() || match.capturedStart() == space + 1)
        return {};
    Location result;
    result.valid = true;
    result.file = m_style.toNative(line.mid(space + 1, match.capturedStart() - space - 1));
    result.lineText = match.captured(1);
    return result;
}

MessageScanner::Location MessageScanner::locate(bool errorMode, const QString &line, const QString &projectFolder)
{
    const Location reading = parse(errorMode, line);
    auto exists = [&](const Location &location) {
        // A reading counts only when it names a regular file under projectFolder.
        return location.valid && QFileInfo(projectFolder + m_style.separator() + location.file).isFile();
    };
    if (exists(reading))
        return reading;
    const Location keepingBlanks = parseKeepingBlanks(line);
    return exists(keepingBlanks) ? keepingBlanks : reading;
}

MessageScanner::Jump MessageScanner::jumpFor(const QString &line, const QString &projectFolder)
{
    switch (kind(line)) {
    case Kind::File:
        // A file line carries "0" as its line text.
        return {true, m_style.toNative(line), QStringLiteral("0")};
    case Kind::Warning:
        return goToMessage(false, line, projectFolder);
    case Kind::Error:
        return goToMessage(true, line, projectFolder);
    case Kind::Other:
        break;
    }
    return {};
}

MessageScanner::Jump MessageScanner::goToMessage(bool errorMode, const QString &line, const QString &projectFolder)
{
    const Location location = locate(errorMode, line, projectFolder);
    if (!location.valid)
        return {};
    // The file is joined to the project folder even when it is written as an absolute path.
    return {true, projectFolder + m_style.separator() + location.file, location.lineText};
}
