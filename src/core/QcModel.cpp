// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QcModel.h"

#include "core/QcDeclarationCollector.h"
#include "core/QcDocComments.h"
#include "core/QcLexer.h"
#include "core/QcParser.h"
#include "core/TextFile.h"


namespace {

constexpr qint64 defaultMaxSourceBytes = qint64(8) * 1024 * 1024;

QByteArray signatureOf(const QuakeCSymbol &symbol)
{
    return symbol.name + ' ' + QByteArray::number(int(symbol.kind)) + ' ' + symbol.type + ' ' + symbol.container
           + (symbol.isDefinition ? " =" : "");
}

QSet<QByteArray> signatureOf(const QList<QuakeCSymbol> &symbols)
{
    QSet<QByteArray> out;
    for (const QuakeCSymbol &symbol : symbols) {
        if (symbol.isGlobal() || symbol.kind == QuakeCSymbol::Kind::Member)
            out.insert(signatureOf(symbol));
    }
    return out;
}

QByteArray nameOfSignature(const QByteArray &signature)
{
    return signature.left(signature.indexOf(' '));
}

bool sameText(const QByteArray &a, const QByteArray &b)
{
    return a.constData() == b.constData() ? a.size() == b.size() : a == b;
}

} // namespace

QcModel::QcModel()
    : m_read([](const QString &file) -> std::optional<QByteArray> {
        // Only a regular file of a sane size: a mod may list a FIFO or a device.
        QByteArray text;
        if (!TextFile::read(file, &text, defaultMaxSourceBytes).ok)
            return std::nullopt;
        return text;
    })
{
}

QcModel::~QcModel() = default;

void QcModel::setFileReader(FileReader reader)
{
    m_read = std::move(reader);
}

void QcModel::setProject(const QString &projectFile, const QStringList &sources, const QList<Define> &defines)
{
    const bool definesChanged = defines.size() != m_defines.size()
                                || !std::equal(defines.begin(), defines.end(), m_defines.begin(),
                                               [](const Define &a, const Define &b) {
                                                   return a.name == b.name && a.value == b.value && a.line == b.line
                                                          && a.column == b.column;
                                               });
    if (projectFile == m_projectFile && sources == m_sources && !definesChanged)
        return;
    m_projectFile = projectFile;
    m_sources = sources;
    m_defines = defines;
    m_projectChanged = true;
    m_projectSymbols.clear();
    for (const Define &define : defines) {
        QuakeCSymbol symbol;
        symbol.kind = QuakeCSymbol::Kind::Macro;
        symbol.name = define.name;
        symbol.file = projectFile;
        symbol.line = define.line;
        symbol.column = define.column;
        symbol.isDefinition = true;
        symbol.declaration = "#define " + define.name + (define.value.isEmpty() ? QByteArray() : ' ' + define.value);
        m_projectSymbols.append(symbol);
    }
    // Sources no longer listed are dropped; a source listed twice is read once.
    for (auto it = m_models.begin(); it != m_models.end();) {
        if (!sources.contains(it.key()))
            it = m_models.erase(it);
        else
            ++it;
    }
}

void QcModel::setText(const QString &file, const QByteArray &text)
{
    m_texts.insert(file, text);
}

void QcModel::forgetText(const QString &file)
{
    m_texts.remove(file);
}

std::optional<QByteArray> QcModel::textOf(const QString &file)
{
    const auto known = m_texts.constFind(file);
    if (known != m_texts.cend())
        return known.value();
    std::optional<QByteArray> read = m_read ? m_read(file) : std::nullopt;
    if (read)
        m_texts.insert(file, *read);
    return read;
}

const QcModel::Source *QcModel::source(const QString &file) const
{
    const auto found = m_models.constFind(file);
    return found == m_models.cend() ? nullptr : found.value().get();
}

QcMacroTable QcModel::projectTable() const
{
    QcPreprocessor preprocessor;
    for (const Define &define : m_defines)
        preprocessor.define(define.name, define.value, m_projectFile, define.line);
    return preprocessor.macros();
}

quint64 QcModel::fingerprint(const QcMacroTable &table)
{
    // Order-free, and blind to where a macro stands: moving a definition
    // down a line must not make every later source be read again.
    quint64 sum = quint64(table.size());
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const QcMacro *macro = it.value().get();
        auto known = m_macroPrints.find(macro);
        if (known == m_macroPrints.end()) {
            const quint64 print = qHash(macro->name) ^ (quint64(qHash(macro->text)) * 1000003u)
                                  ^ (quint64(qHash(macro->parameters.join(','))) * 7919u)
                                  ^ (macro->functionLike ? 0x9e3779b97f4a7c15ull : 0) ^ (macro->variadic ? 0x51ull : 0);
            known = m_macroPrints.insert(macro, {it.value(), print});
        }
        sum += known->second;
    }
    return sum;
}

std::unique_ptr<QcModel::Source> QcModel::analyse(const QString &file, const QByteArray *text,
                                                  const QcMacroTable &entry, quint64 entryPrint)
{
    auto source = std::make_unique<Source>();
    source->file = file;
    source->entryMacros = entryPrint;
    source->readable = text != nullptr;
    if (text)
        source->text = *text;
    QcPreprocessor preprocessor;
    preprocessor.setMacros(entry);
    Source *reading = source.get();
    preprocessor.setIncludeReader([this, reading](const QString &path) -> std::optional<QByteArray> {
        const auto known = m_texts.constFind(path);
        std::optional<QByteArray> text = known != m_texts.cend() ? std::optional<QByteArray>(known.value())
                                                                 : (m_read ? m_read(path) : std::nullopt);
        if (text)
            reading->includes.append({path, *text});
        return text;
    });
    source->unit = preprocessor.run(file, source->text);
    source->exitTable = preprocessor.macros();
    source->tree = QcParser::parse(source->unit.tokens);
    // Both were sized for speed on a guess; a model keeps them for its life.
    source->unit.tokens.shrink_to_fit();
    source->tree.nodes.shrink_to_fit();

    const QcDocComments comments(source->text, QcLexer::tokenize(source->text, true).comments);
    source->symbols = QcDeclarationCollector(source->unit, source->tree, comments).collect();
    for (QuakeCSymbol &symbol : source->symbols) {
        symbol.name = m_names(symbol.name);
        symbol.type = m_names(symbol.type);
        symbol.container = m_names(symbol.container);
    }
    source->signature = signatureOf(source->symbols);

    for (const QcPreprocessed::InactiveLines &lines : source->unit.inactive) {
        if (lines.file == 0 && lines.lastLine >= lines.firstLine)
            source->inactiveLines.append({lines.firstLine, lines.lastLine});
    }
    if (!source->readable)
        source->diagnostics.append({file, 0, 0, 1, true, QStringLiteral("cannot read this file")});
    for (const QcPreprocessed::Diagnostic &found : source->unit.diagnostics)
        source->diagnostics.append({source->unit.files.value(found.file, file), found.line, found.column,
                                    found.length, found.error, found.message});
    for (const QcSyntaxTree::Error &error : source->tree.errors) {
        const QcSourceToken &at = source->unit.tokens[size_t(std::clamp<int>(error.token, 0,
                                                                               int(source->unit.tokens.size()) - 1))];
        Diagnostic found{source->unit.files.value(at.file, file), at.line, at.column,
                         std::max(1, int(at.text.size())), true, error.message};
        if (at.expansion >= 0) {
            const QcPreprocessed::Expansion &e = source->unit.outermost(at.expansion);
            found.file = source->unit.files.value(e.file, file);
            found.line = e.line;
            found.column = e.column;
            found.length = std::max(1, e.length);
        }
        source->diagnostics.append(found);
    }
    return source;
}

void QcModel::bind(Source &source)
{
    QcBinder binder(source.unit, source.tree, m_globals, m_names);
    binder.bind();
    source.uses = binder.uses();
    source.names = binder.names();
    source.unbound = binder.unbound();
}

void QcModel::rebuildGlobals()
{
    m_globals = QcGlobalScope();
    for (const QuakeCSymbol &symbol : m_projectSymbols)
        m_globals.add(symbol);
    for (const QString &file : std::as_const(m_sources)) {
        const Source *model = source(file);
        if (!model)
            continue;
        for (const QuakeCSymbol &symbol : model->symbols)
            m_globals.add(symbol);
    }
}

QStringList QcModel::update()
{
    QStringList changed;
    QSet<QByteArray> changedNames;
    QcMacroTable table = projectTable();
    if (m_projectChanged) {
        for (const QuakeCSymbol &symbol : std::as_const(m_projectSymbols))
            changedNames.insert(symbol.name);
    }
    QSet<QString> seen;
    for (const QString &file : std::as_const(m_sources)) {
        if (seen.contains(file))
            continue;
        seen.insert(file);
        const std::optional<QByteArray> text = textOf(file);
        const quint64 print = fingerprint(table);
        const auto known = m_models.constFind(file);
        if (known != m_models.cend()) {
            const Source &old = *known.value();
            bool includesSame = true;
            for (const auto &[path, was] : old.includes) {
                const std::optional<QByteArray> now = textOf(path);
                includesSame = includesSame && now && sameText(*now, was);
            }
            if (old.readable == text.has_value() && (!text || sameText(old.text, *text)) && old.entryMacros == print
                && includesSame) {
                table = old.exitTable;
                continue;
            }
        }
        std::shared_ptr<Source> fresh = analyse(file, text ? &*text : nullptr, table, print);
        const QSet<QByteArray> before = known != m_models.cend() ? known.value()->signature : QSet<QByteArray>();
        for (const QByteArray &signature : before) {
            if (!fresh->signature.contains(signature))
                changedNames.insert(nameOfSignature(signature));
        }
        for (const QByteArray &signature : std::as_const(fresh->signature)) {
            if (!before.contains(signature))
                changedNames.insert(nameOfSignature(signature));
        }
        table = fresh->exitTable;
        for (const auto &[path, text] : std::as_const(fresh->includes))
            m_texts.insert(path, text);
        m_models.insert(file, fresh);
        changed.append(file);
    }
    m_projectChanged = false;
    if (changed.isEmpty())
        return changed;
    rebuildGlobals();
    const QSet<QString> readAgain(changed.cbegin(), changed.cend());
    QStringList result;
    QSet<QString> bound;
    for (const QString &file : std::as_const(m_sources)) {
        auto found = m_models.find(file);
        if (found == m_models.end() || bound.contains(file))
            continue;
        bound.insert(file);
        Source &model = *found.value();
        bool dependant = readAgain.contains(file);
        if (!dependant) {
            for (const QByteArray &name : std::as_const(changedNames)) {
                if (model.names.contains(name)) {
                    dependant = true;
                    break;
                }
            }
        }
        if (!dependant)
            continue;
        const QList<QuakeCUse> before = model.uses;
        bind(model);
        if (readAgain.contains(file) || model.uses != before)
            result.append(file);
    }
    return result;
}

QList<QcModel::Diagnostic> QcModel::diagnostics() const
{
    QList<Diagnostic> out;
    QSet<QString> seen;
    for (const QString &file : m_sources) {
        if (seen.contains(file))
            continue;
        seen.insert(file);
        if (const Source *model = source(file))
            out += model->diagnostics;
    }
    return out;
}

QList<QcModel::Define> QcModel::projectDefines(const QByteArray &projectText)
{
    QList<Define> out;
    const QcLexer::Result scan = QcLexer::tokenize(projectText);
    const std::vector<QcToken> &tokens = scan.tokens;
    for (size_t at = 0; at + 2 < tokens.size(); ++at) {
        const QcToken &hash = tokens[at];
        if (hash.kind != QcToken::Hash || !hash.lineStart() || hash.text(projectText) != "#")
            continue;
        if (tokens[at + 1].text(projectText) != "define" || tokens[at + 2].kind != QcToken::Name
            || tokens[at + 1].lineStart() || tokens[at + 2].lineStart())
            continue;
        Define define;
        define.name = tokens[at + 2].text(projectText).toByteArray();
        define.line = hash.line;
        define.column = tokens[at + 2].column;
        size_t end = at + 3;
        while (end < tokens.size() && tokens[end].kind != QcToken::End && !tokens[end].lineStart())
            ++end;
        if (end > at + 3) {
            const QcToken &first = tokens[at + 3];
            const QcToken &last = tokens[end - 1];
            define.value = projectText.mid(first.start, last.start + last.length - first.start);
        }
        out.append(define);
    }
    return out;
}
