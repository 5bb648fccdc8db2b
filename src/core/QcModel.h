// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QcBinder.h"
#include "core/QcNameTable.h"
#include "core/QcPreprocessor.h"
#include "core/QcSyntax.h"
#include "core/QuakeCSymbol.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The language model of a QuakeC program: every source of a project,
// preprocessed in the project's order with the project file's definitions,
// parsed, its declarations read and every name bound. It is incremental:
// update() reads again only the sources whose text (or the macros in force
// where they start) changed, and binds again the sources that use a name
// whose declaration changed. Not thread-safe: one thread owns a model.
class QcModel
{
public:
    using FileReader = std::function<std::optional<QByteArray>(const QString &file)>;

    struct Define
    {
        QByteArray name;
        QByteArray value;
        int line = 0;   // 0-based line of the project file
        int column = 0; // of the name
    };

    struct Diagnostic
    {
        QString file;
        int line = 0;   // 0-based
        int column = 0; // 0-based, in bytes
        int length = 1;
        bool error = true;
        QString message;
        bool operator==(const Diagnostic &other) const = default;
    };

    // What the model knows of one source.
    struct Source
    {
        QString file;
        QByteArray text;
        bool readable = true;
        QcPreprocessed unit;
        QcSyntaxTree tree;
        QList<QuakeCSymbol> symbols;
        QList<Diagnostic> diagnostics;
        QList<QPair<int, int>> inactiveLines; // first and last line of each inactive region
        QList<QuakeCUse> uses;
        QSet<QByteArray> names;
        std::vector<int> unbound;
        quint64 entryMacros = 0;
        QcMacroTable exitTable;
        QSet<QByteArray> signature; // its global declarations, each as "name kind type container"
        QList<std::pair<QString, QByteArray>> includes; // the files it included, with the text read
    };

    QcModel();
    ~QcModel();

    // Reads a source the model has no text for. The default reads the disk.
    void setFileReader(FileReader reader);
    // The sources in compile order, and the project file's definitions.
    void setProject(const QString &projectFile, const QStringList &sources, const QList<Define> &defines);
    // The text of a source as an editor has it; it wins over the reader.
    void setText(const QString &file, const QByteArray &text);
    // Forgets a text, so the next update reads the source again.
    void forgetText(const QString &file);

    // Brings the model up to date; returns the sources whose symbols, uses
    // or diagnostics changed, in compile order.
    QStringList update();

    QString projectFile() const { return m_projectFile; }
    QStringList sources() const { return m_sources; }
    const Source *source(const QString &file) const;
    // The project file's own "#define"s as symbols.
    const QList<QuakeCSymbol> &projectSymbols() const { return m_projectSymbols; }
    const QcGlobalScope &globals() const { return m_globals; }
    // Every source's diagnostics, in compile order.
    QList<Diagnostic> diagnostics() const;

    // Reads the "#define" lines of a project file (progs.src).
    static QList<Define> projectDefines(const QByteArray &projectText);

private:
    std::optional<QByteArray> textOf(const QString &file);
    std::unique_ptr<Source> analyse(const QString &file, const QByteArray *text, const QcMacroTable &entry,
                                    quint64 entryPrint);
    void bind(Source &source);
    quint64 fingerprint(const QcMacroTable &table);
    QcMacroTable projectTable() const;
    void rebuildGlobals();
    QcPreprocessor preprocessorFor(const QcMacroTable &entry) const;

    FileReader m_read;
    QString m_projectFile;
    QStringList m_sources;
    QList<Define> m_defines;
    QList<QuakeCSymbol> m_projectSymbols;
    QHash<QString, QByteArray> m_texts;
    QHash<QString, std::shared_ptr<Source>> m_models;
    QcGlobalScope m_globals;
    QHash<const QcMacro *, std::pair<std::shared_ptr<const QcMacro>, quint64>> m_macroPrints;
    bool m_projectChanged = true;
    QcNameTable m_names;
};
