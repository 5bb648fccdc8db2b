// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcCommandLine.h"

#include "core/CommandLineOptions.h"
#include "core/PathStyle.h"
#include "core/ProgsSource.h"
#include "core/QcModel.h"
#include "core/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A project file is bounded like any source: a hostile one must not fill the memory.
constexpr qint64 largestProjectFile = qint64(8) * 1024 * 1024;

bool isProjectFile(const QString &path)
{
    return path.endsWith(QLatin1String(".src"), Qt::CaseInsensitive);
}

} // namespace

QcCommandLine::QcCommandLine(QByteArray *out, QByteArray *err)
    : m_out(out)
    , m_err(err)
{
}

QString QcCommandLine::usage()
{
    return QStringLiteral(
        "Usage: talvik-qc COMMAND PATH [NAME]\n"
        "\n"
        "Reads a QuakeC project (progs.src) or one source with Talvik's language\n"
        "model and answers one item a line.\n"
        "\n"
        "  symbols PROGS_SRC|FILE.qc   every declaration: file:line:col<TAB>kind<TAB>name\n"
        "  def PROGS_SRC NAME          where NAME is defined: file:line:col\n"
        "                              (exit status 1 when it is unknown)\n"
        "  check PROGS_SRC|FILE.qc     the problems found: file:line:col: error|warning: text\n"
        "                              (exit status 1 when there is an error)\n"
        "  --help                      show this text and exit\n"
        "  --version                   show the version and exit\n"
        "\n"
        "Paths are shown relative to the project file's folder, or as given for one\n"
        "source; lines and columns count from 1.\n");
}

int QcCommandLine::run(const QStringList &arguments, QByteArray *out, QByteArray *err)
{
    if (arguments.contains(QLatin1String("--help"))) {
        *out += usage().toLocal8Bit();
        return 0;
    }
    if (arguments.contains(QLatin1String("--version"))) {
        *out += CommandLineOptions::versionText(CommandLineOptions::programVersion()).toLocal8Bit();
        return 0;
    }
    const QString command = arguments.value(0);
    const int wanted = command == QLatin1String("def") ? 3 : 2;
    if ((command != QLatin1String("symbols") && command != QLatin1String("def") && command != QLatin1String("check"))
        || arguments.size() != wanted) {
        *err += usage().toLocal8Bit();
        return 2;
    }
    QcModel model;
    QcCommandLine tool(out, err);
    tool.m_model = &model;
    if (!tool.load(arguments.at(1)))
        return 2;
    if (command == QLatin1String("symbols"))
        return tool.symbols();
    if (command == QLatin1String("def"))
        return tool.definition(arguments.at(2).toLocal8Bit());
    return tool.check();
}

bool QcCommandLine::load(const QString &path)
{
    m_given = path;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!isProjectFile(path)) {
        m_model->setProject(QString(), {absolute}, {});
        QByteArray text;
        const TextFile::Result read = TextFile::read(absolute, &text, largestProjectFile);
        if (!read.ok) {
            *m_err += QStringLiteral("talvik-qc: %1: %2\n").arg(path, read.error).toLocal8Bit();
            return false;
        }
        m_model->setText(absolute, text);
        m_model->update();
        return true;
    }
    QByteArray text;
    const TextFile::Result read = TextFile::read(absolute, &text, largestProjectFile);
    if (!read.ok) {
        *m_err += QStringLiteral("talvik-qc: %1: %2\n").arg(path, read.error).toLocal8Bit();
        return false;
    }
    m_folder = QFileInfo(absolute).absolutePath();
    QStringList sources;
    for (const ProgsSource::Item &item : ProgsSource::parse(text).sources())
        sources.append(QDir::cleanPath(QDir(m_folder).absoluteFilePath(item.name)));
    m_model->setProject(absolute, sources, QcModel::projectDefines(text));
    m_model->update();
    return true;
}

QString QcCommandLine::shown(const QString &file) const
{
    if (m_folder.isEmpty())
        return file == QFileInfo(m_given).absoluteFilePath() ? m_given : file;
    return QDir(m_folder).relativeFilePath(file);
}

void QcCommandLine::place(const QString &file, int line, int column)
{
    *m_out += shown(file).toLocal8Bit() + ':' + QByteArray::number(line + 1) + ':' + QByteArray::number(column + 1);
}

int QcCommandLine::symbols()
{
    const auto list = [this](const QList<QuakeCSymbol> &symbols) {
        for (const QuakeCSymbol &symbol : symbols) {
            place(symbol.file, symbol.line, symbol.column);
            *m_out += '\t' + QByteArray(symbol.kindName()) + '\t' + symbol.name + '\n';
        }
    };
    list(m_model->projectSymbols());
    for (const QString &file : m_model->sources()) {
        if (const QcModel::Source *source = m_model->source(file))
            list(source->symbols);
    }
    return 0;
}

int QcCommandLine::definition(const QByteArray &name)
{
    const QuakeCSymbol *found = m_model->globals().byName.value(name);
    if (!found) {
        *m_err += "talvik-qc: " + name + ": not defined\n";
        return 1;
    }
    place(found->file, found->line, found->column);
    *m_out += '\n';
    return 0;
}

int QcCommandLine::check()
{
    bool failed = false;
    for (const QcModel::Diagnostic &found : m_model->diagnostics()) {
        place(found.file, found.line, found.column);
        *m_out += (found.error ? ": error: " : ": warning: ") + found.message.toLocal8Bit() + '\n';
        failed = failed || found.error;
    }
    return failed ? 1 : 0;
}
