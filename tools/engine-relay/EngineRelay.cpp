// SPDX-License-Identifier: GPL-3.0-or-later
#include "EngineRelay.h"

#include "core/EngineRun.h"
#include "core/FileWriter.h"

#include <QProcess>

#include <cstdio>

EngineRelay::EngineRelay(const QString &logPath, const QString &program, const QStringList &arguments)
    : m_logPath(logPath)
    , m_program(program)
    , m_arguments(arguments)
{
}

bool EngineRelay::append(const QByteArray &bytes)
{
    if (bytes.isEmpty() || m_logBroken)
        return !m_logBroken;
    const FileWriter::Result result = FileWriter::append(m_logPath, bytes);
    if (!result.ok) {
        // The engine goes on; only its output is lost, and said so once.
        std::fprintf(stderr, "engine-relay: could not write %s: %s\n", qPrintable(m_logPath), qPrintable(result.error));
        m_logBroken = true;
        return false;
    }
    m_endsWithLineFeed = bytes.endsWith('\n');
    return true;
}

int EngineRelay::run()
{
    const FileWriter::Result header =
        FileWriter::write(m_logPath, EngineRun::headerLine(m_program, m_arguments).toUtf8() + '\n');
    if (!header.ok) {
        std::fprintf(stderr, "engine-relay: could not write %s: %s\n", qPrintable(m_logPath), qPrintable(header.error));
        return 2;
    }
    QProcess engine;
    engine.setProgram(m_program);
    engine.setArguments(m_arguments);
    engine.setProcessChannelMode(QProcess::MergedChannels);
    engine.setStandardInputFile(QProcess::nullDevice());
    engine.start();

    EngineRun::Status status;
    if (!engine.waitForStarted(-1)) {
        status.kind = EngineRun::Status::Kind::NotStarted;
        status.reason = engine.errorString();
    } else {
        // Blocking reads: the relay has nothing else to do, and each piece
        // reaches the log the moment the engine has written it.
        while (engine.state() != QProcess::NotRunning) {
            if (engine.waitForReadyRead(-1))
                append(engine.readAll());
        }
        append(engine.readAll());
        if (engine.exitStatus() == QProcess::CrashExit) {
            status.kind = EngineRun::Status::Kind::Crashed;
        } else {
            status.exitCode = engine.exitCode();
        }
    }
    if (!m_endsWithLineFeed)
        append("\n");
    append(status.text().toUtf8() + '\n');
    const FileWriter::Result written = FileWriter::write(EngineRun::statusPath(m_logPath), status.serialize());
    if (!written.ok)
        std::fprintf(stderr, "engine-relay: could not write the status: %s\n", qPrintable(written.error));
    return status.kind == EngineRun::Status::Kind::NotStarted ? 127 : status.exitCode;
}
