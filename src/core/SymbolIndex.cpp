// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SymbolIndex.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// One file's symbols, never changed once made: a new index shares every
// file it did not replace with the index it was copied from.
struct FileSymbols
{
    QString file;
    QList<QuakeCSymbol> globals;           // file order
    QList<QuakeCSymbol> locals;            // parameters and locals, file order
    QList<QuakeCSymbol> members;           // of structs, unions and classes, file order
    QList<QuakeCUse> uses;                 // by line, then column
    QList<QPair<int, int>> inactiveLines;
    QHash<QByteArray, QList<int>> byName;  // into globals
    // Into globals, by name ignoring case: completion reads a few names at
    // the prefix's place in each file instead of every name of the project.
    QList<int> sortedFields;
    QList<int> sortedOthers;
};

using FilePointer = std::shared_ptr<const FileSymbols>;

bool startsWithNoCase(const QByteArray &name, const QByteArray &prefix)
{
    return name.size() >= prefix.size() && qstrnicmp(name.constData(), prefix.constData(), prefix.size()) == 0;
}

bool lessNoCase(const QByteArray &a, const QByteArray &b)
{
    const int order = qstricmp(a.constData(), b.constData());
    return order != 0 ? order < 0 : a < b;
}

// Of several entries of one name, the one a jump should land on.
bool better(const QuakeCSymbol &candidate, const QuakeCSymbol &current)
{
    return candidate.isDefinition && !current.isDefinition;
}

// Where one file's names stand in a merge of all files' sorted names.
struct Cursor
{
    const FileSymbols *file;
    const QList<int> *order;
    qsizetype at;
    int rank; // the file's place in the compile order
    const QuakeCSymbol &symbol() const { return file->globals.at(order->at(at)); }
};

// Globals starting with prefix, one per name in name order, merged from each
// file's sorted names; of several entries of a name the first definition in
// compile order, else its first declaration.
void mergeGlobals(const QList<FilePointer> &files, const QByteArray &prefix, bool fields, const QSet<QByteArray> &taken,
                  int limit, QList<QuakeCSymbol> &out)
{
    std::vector<Cursor> heap;
    heap.reserve(size_t(files.size()));
    for (int rank = 0; rank < files.size(); ++rank) {
        const FileSymbols &file = *files.at(rank);
        const QList<int> &order = fields ? file.sortedFields : file.sortedOthers;
        const auto first = std::lower_bound(order.begin(), order.end(), prefix, [&file](int index, const QByteArray &p) {
            return qstricmp(file.globals.at(index).name.constData(), p.constData()) < 0;
        });
        if (first != order.end() && startsWithNoCase(file.globals.at(*first).name, prefix))
            heap.push_back(Cursor{&file, &order, first - order.begin(), rank});
    }
    // A heap with the smallest name (and then the earliest file) on top.
    const auto after = [](const Cursor &a, const Cursor &b) {
        const QByteArray &x = a.symbol().name;
        const QByteArray &y = b.symbol().name;
        const int order = qstricmp(x.constData(), y.constData());
        if (order != 0)
            return order > 0;
        if (x != y)
            return y < x;
        return a.rank > b.rank;
    };
    const auto next = [&heap, &after, &prefix]() {
        std::pop_heap(heap.begin(), heap.end(), after);
        Cursor cursor = heap.back();
        heap.pop_back();
        const QuakeCSymbol *symbol = &cursor.symbol();
        if (++cursor.at < cursor.order->size() && startsWithNoCase(cursor.symbol().name, prefix)) {
            heap.push_back(cursor);
            std::push_heap(heap.begin(), heap.end(), after);
        }
        return symbol;
    };
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty() && out.size() < limit) {
        const QuakeCSymbol *best = next();
        while (!heap.empty() && heap.front().symbol().name == best->name) {
            const QuakeCSymbol *other = next();
            if (better(*other, *best))
                best = other;
        }
        if (!taken.contains(best->name))
            out.append(*best);
    }
}

// Where text (lower case) stands in name, ignoring case; -1 when nowhere.
qsizetype findNoCase(const QByteArray &name, const QByteArray &text)
{
    for (qsizetype at = 0; at + text.size() <= name.size(); ++at) {
        if (qstrnicmp(name.constData() + at, text.constData(), text.size()) == 0)
            return at;
    }
    return -1;
}

} // namespace

class SymbolIndexData : public QSharedData
{
public:
    QHash<QString, FilePointer> files;
    QStringList order;
    QList<FilePointer> ordered; // every file, compile order first; the project file's definitions before them
    FilePointer project;

    void reorder()
    {
        ordered.clear();
        ordered.reserve(files.size() + 1);
        if (project)
            ordered.append(project);
        QSet<QString> placed;
        for (const QString &file : std::as_const(order)) {
            const auto found = files.constFind(file);
            if (found != files.cend() && !placed.contains(file)) {
                ordered.append(found.value());
                placed.insert(file);
            }
        }
        QStringList rest;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!placed.contains(it.key()))
                rest.append(it.key());
        }
        rest.sort();
        for (const QString &file : std::as_const(rest))
            ordered.append(files.value(file));
    }

    FilePointer file(const QString &path) const { return files.value(path); }
};

SymbolIndex::SymbolIndex()
    : d(new SymbolIndexData)
{
}

SymbolIndex::SymbolIndex(const SymbolIndex &other) = default;
SymbolIndex &SymbolIndex::operator=(const SymbolIndex &other) = default;
SymbolIndex::~SymbolIndex() = default;

namespace {

FilePointer makeFileSymbols(const QString &file, QList<QuakeCSymbol> symbols, QList<QuakeCUse> uses = {},
                            QList<QPair<int, int>> inactiveLines = {})
{
    auto entry = std::make_shared<FileSymbols>();
    entry->file = file;
    // The model hands them sorted; sorting a shared list would copy it.
    const auto before = [](const QuakeCUse &a, const QuakeCUse &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    if (!std::is_sorted(uses.cbegin(), uses.cend(), before))
        std::sort(uses.begin(), uses.end(), before);
    entry->uses = std::move(uses);
    entry->inactiveLines = std::move(inactiveLines);
    // Exactly the room needed: a snapshot keeps these lists for its life.
    const qsizetype globals = std::count_if(symbols.cbegin(), symbols.cend(), [](const QuakeCSymbol &symbol) {
        return symbol.isGlobal();
    });
    entry->globals.reserve(globals);
    entry->locals.reserve(std::count_if(symbols.cbegin(), symbols.cend(), [](const QuakeCSymbol &symbol) {
        return symbol.kind == QuakeCSymbol::Kind::Parameter || symbol.kind == QuakeCSymbol::Kind::Local;
    }));
    for (QuakeCSymbol &symbol : symbols) {
        if (symbol.isGlobal()) {
            entry->byName[symbol.name].append(int(entry->globals.size()));
            entry->globals.append(std::move(symbol));
        } else if (symbol.kind == QuakeCSymbol::Kind::Member) {
            entry->members.append(std::move(symbol));
        } else {
            entry->locals.append(std::move(symbol));
        }
    }
    for (int i = 0; i < entry->globals.size(); ++i)
        (entry->globals.at(i).kind == QuakeCSymbol::Kind::Field ? entry->sortedFields : entry->sortedOthers).append(i);
    const auto byName = [&globals = entry->globals](int a, int b) { return lessNoCase(globals.at(a).name, globals.at(b).name); };
    std::sort(entry->sortedFields.begin(), entry->sortedFields.end(), byName);
    std::sort(entry->sortedOthers.begin(), entry->sortedOthers.end(), byName);
    return entry;
}

} // namespace

void SymbolIndex::setFile(const QString &file, QList<QuakeCSymbol> symbols, QList<QuakeCUse> uses,
                          QList<QPair<int, int>> inactiveLines)
{
    const FilePointer entry = makeFileSymbols(file, std::move(symbols), std::move(uses), std::move(inactiveLines));
    const bool known = d->files.contains(file);
    d->files.insert(file, entry);
    if (known) {
        for (FilePointer &placed : d->ordered) {
            if (placed->file == file)
                placed = entry;
        }
    } else {
        d->reorder();
    }
}

void SymbolIndex::setFiles(QList<std::pair<QString, QList<QuakeCSymbol>>> files,
                           const QStringList &filesInCompileOrder)
{
    for (auto &[file, symbols] : files)
        d->files.insert(file, makeFileSymbols(file, std::move(symbols)));
    d->order = filesInCompileOrder;
    d->reorder();
}

void SymbolIndex::removeFile(const QString &file)
{
    if (d->files.remove(file))
        d->reorder();
}

void SymbolIndex::setFileOrder(const QStringList &filesInCompileOrder)
{
    d->order = filesInCompileOrder;
    d->reorder();
}

QStringList SymbolIndex::files() const
{
    QStringList out;
    for (const FilePointer &file : d->ordered) {
        if (file != d->project)
            out.append(file->file);
    }
    return out;
}

void SymbolIndex::setProjectSymbols(const QString &projectFile, QList<QuakeCSymbol> symbols)
{
    d->project = symbols.isEmpty() ? FilePointer() : makeFileSymbols(projectFile, std::move(symbols));
    d->reorder();
}

bool SymbolIndex::contains(const QString &file) const
{
    return d->files.contains(file);
}

qsizetype SymbolIndex::symbolCount() const
{
    qsizetype count = 0;
    for (const FilePointer &file : d->ordered)
        count += file->globals.size() + file->locals.size();
    return count;
}

QList<QuakeCSymbol> SymbolIndex::declarations(const QByteArray &name) const
{
    QList<QuakeCSymbol> out;
    for (const FilePointer &file : d->ordered) {
        const auto found = file->byName.constFind(name);
        if (found == file->byName.cend())
            continue;
        for (int index : found.value())
            out.append(file->globals.at(index));
    }
    return out;
}

std::optional<QuakeCSymbol> SymbolIndex::definitionAt(const QByteArray &name, const QString &file, int line) const
{
    if (const FilePointer own = d->file(file)) {
        // The nearest declaration above the line wins among locals in scope.
        const QuakeCSymbol *local = nullptr;
        for (const QuakeCSymbol &symbol : own->locals) {
            if (symbol.name != name || line < symbol.scopeStartLine || line > symbol.scopeEndLine)
                continue;
            if (!local || (symbol.line <= line && (local->line > line || symbol.line >= local->line)))
                local = &symbol;
        }
        if (local)
            return *local;
    }
    return globalDefinition(name, file);
}

std::optional<QuakeCSymbol> SymbolIndex::globalDefinition(const QByteArray &name, const QString &file) const
{
    if (const FilePointer own = d->file(file)) {
        for (int index : own->byName.value(name)) {
            if (own->globals.at(index).kind == QuakeCSymbol::Kind::FrameMacro)
                return own->globals.at(index);
        }
    }
    const QuakeCSymbol *chosen = nullptr;
    for (const FilePointer &entry : d->ordered) {
        const auto found = entry->byName.constFind(name);
        if (found == entry->byName.cend())
            continue;
        for (int index : found.value()) {
            const QuakeCSymbol &symbol = entry->globals.at(index);
            if (symbol.isDefinition)
                return symbol;
            if (!chosen)
                chosen = &symbol;
        }
    }
    if (chosen)
        return *chosen;
    return std::nullopt;
}

QList<QuakeCSymbol> SymbolIndex::completions(const QByteArray &prefix, const QString &file, int line, bool afterDot,
                                             int limit) const
{
    QList<QuakeCSymbol> out;
    QSet<QByteArray> taken;
    const auto byName = [](const QuakeCSymbol *a, const QuakeCSymbol *b) { return lessNoCase(a->name, b->name); };
    // Sorts the group, keeps what fits under the limit.
    const auto addGroup = [&out, &taken, limit, &byName](QList<const QuakeCSymbol *> &group) {
        const qsizetype room = std::max<qsizetype>(0, limit - out.size());
        const qsizetype keep = std::min(room, group.size());
        std::partial_sort(group.begin(), group.begin() + keep, group.end(), byName);
        for (qsizetype i = 0; i < keep; ++i) {
            out.append(*group.at(i));
            taken.insert(group.at(i)->name);
        }
    };

    if (!afterDot) {
        QHash<QByteArray, const QuakeCSymbol *> locals;
        if (const FilePointer own = d->file(file)) {
            for (const QuakeCSymbol &symbol : own->locals) {
                if (line >= symbol.scopeStartLine && line <= symbol.scopeEndLine && startsWithNoCase(symbol.name, prefix)
                    && !locals.contains(symbol.name))
                    locals.insert(symbol.name, &symbol);
            }
        }
        QList<const QuakeCSymbol *> group(locals.cbegin(), locals.cend());
        addGroup(group);
    }

    mergeGlobals(d->ordered, prefix, afterDot, taken, limit, out);
    return out;
}

QList<QuakeCSymbol> SymbolIndex::fileSymbols(const QString &file) const
{
    const FilePointer entry = d->file(file);
    if (!entry)
        return {};
    if (entry->members.isEmpty())
        return entry->globals;
    // Each member right after the struct, union or class that holds it.
    QHash<QByteArray, QList<qsizetype>> byContainer;
    for (qsizetype i = 0; i < entry->members.size(); ++i)
        byContainer[entry->members.at(i).container].append(i);
    QList<QuakeCSymbol> out;
    out.reserve(entry->globals.size() + entry->members.size());
    for (const QuakeCSymbol &symbol : entry->globals) {
        out.append(symbol);
        const bool holds = symbol.kind == QuakeCSymbol::Kind::Struct || symbol.kind == QuakeCSymbol::Kind::Class
                           || symbol.kind == QuakeCSymbol::Kind::Typedef;
        if (holds) {
            for (qsizetype i : byContainer.take(symbol.name))
                out.append(entry->members.at(i));
        }
    }
    for (const QList<qsizetype> &rest : std::as_const(byContainer)) {
        for (qsizetype i : rest)
            out.append(entry->members.at(i));
    }
    return out;
}

QList<QPair<int, int>> SymbolIndex::inactiveLines(const QString &file) const
{
    const FilePointer entry = d->file(file);
    return entry ? entry->inactiveLines : QList<QPair<int, int>>();
}

std::optional<QuakeCUse> SymbolIndex::useAt(const QString &file, int line, int column) const
{
    const FilePointer entry = d->file(file);
    if (!entry)
        return std::nullopt;
    const auto after = std::upper_bound(entry->uses.cbegin(), entry->uses.cend(), std::make_pair(line, column),
                                        [](const std::pair<int, int> &at, const QuakeCUse &use) {
                                            return at.first != use.line ? at.first < use.line : at.second < use.column;
                                        });
    if (after == entry->uses.cbegin())
        return std::nullopt;
    const QuakeCUse &use = *(after - 1);
    if (use.line != line || column >= use.column + use.length)
        return std::nullopt;
    return use;
}

std::optional<QuakeCSymbol> SymbolIndex::member(const QByteArray &type, const QByteArray &name) const
{
    const QByteArray container = resolvedType(type);
    for (const FilePointer &entry : d->ordered) {
        for (const QuakeCSymbol &symbol : entry->members) {
            if (symbol.container == container && symbol.name == name)
                return symbol;
        }
    }
    return std::nullopt;
}

QList<QuakeCSymbol> SymbolIndex::members(const QByteArray &type) const
{
    const QByteArray container = resolvedType(type);
    QList<QuakeCSymbol> out;
    QSet<QByteArray> seen;
    for (const FilePointer &entry : d->ordered) {
        for (const QuakeCSymbol &symbol : entry->members) {
            if (symbol.container == container && !seen.contains(symbol.name)) {
                seen.insert(symbol.name);
                out.append(symbol);
            }
        }
    }
    return out;
}

QByteArray SymbolIndex::resolvedType(const QByteArray &type) const
{
    // Typedef chains are short; a cycle must not hang.
    QByteArray at = type;
    for (int step = 0; step < 16; ++step) {
        const std::optional<QuakeCSymbol> found = globalDefinition(at, QString());
        if (!found || found->kind != QuakeCSymbol::Kind::Typedef || found->type.isEmpty() || found->type == at)
            break;
        at = found->type;
    }
    return at;
}

std::optional<QuakeCSymbol> SymbolIndex::definitionOfUse(const QString &file, const QuakeCUse &use) const
{
    if (use.isLocal()) {
        if (const FilePointer own = d->file(file)) {
            for (const QuakeCSymbol &symbol : own->locals) {
                if (symbol.line == use.localLine && symbol.column == use.localColumn)
                    return symbol;
            }
        }
        return std::nullopt;
    }
    if (!use.container.isEmpty())
        return member(use.container, use.name);
    return globalDefinition(use.name, file);
}

QByteArray SymbolIndex::typeOfChain(const QList<QByteArray> &chain, const QString &file, int line) const
{
    if (chain.isEmpty())
        return QByteArray();
    const std::optional<QuakeCSymbol> first = definitionAt(chain.first(), file, line);
    if (!first)
        return QByteArray();
    QByteArray type = first->type;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QByteArray &name = chain.at(i);
        if (const std::optional<QuakeCSymbol> inside = member(type, name)) {
            type = inside->type;
            continue;
        }
        const std::optional<QuakeCSymbol> field = globalDefinition(name, QString());
        if (!field || field->kind != QuakeCSymbol::Kind::Field)
            return QByteArray();
        type = field->type.mid(1);
    }
    // A call's result: "float()" read as the float it gives.
    return resolvedType(type);
}

QList<QuakeCSymbol> SymbolIndex::localsAt(const QString &file, int line) const
{
    QList<QuakeCSymbol> out;
    if (const FilePointer entry = d->file(file)) {
        for (const QuakeCSymbol &symbol : entry->locals) {
            if (line >= symbol.scopeStartLine && line <= symbol.scopeEndLine)
                out.append(symbol);
        }
    }
    return out;
}

QList<QuakeCSymbol> SymbolIndex::search(const QByteArray &text, int limit) const
{
    const QByteArray needle = text.toLower();
    struct Hit
    {
        const QuakeCSymbol *symbol;
        int rank; // 0 the whole name, 1 its start, 2 anywhere
    };
    QHash<QByteArray, Hit> hits;
    for (const FilePointer &entry : d->ordered) {
        for (const QuakeCSymbol &symbol : entry->globals) {
            const qsizetype at = findNoCase(symbol.name, needle);
            if (at < 0)
                continue;
            const int rank = symbol.name.size() == needle.size() ? 0 : at == 0 ? 1 : 2;
            auto found = hits.find(symbol.name);
            if (found == hits.end())
                hits.insert(symbol.name, Hit{&symbol, rank});
            else if (better(symbol, *found.value().symbol))
                found.value().symbol = &symbol;
        }
    }
    QList<Hit> ranked(hits.cbegin(), hits.cend());
    const auto order = [](const Hit &a, const Hit &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.symbol->name.size() != b.symbol->name.size())
            return a.symbol->name.size() < b.symbol->name.size();
        return lessNoCase(a.symbol->name, b.symbol->name);
    };
    const qsizetype keep = std::min<qsizetype>(std::max(limit, 0), ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + keep, ranked.end(), order);
    QList<QuakeCSymbol> out;
    out.reserve(keep);
    for (qsizetype i = 0; i < keep; ++i)
        out.append(*ranked.at(i).symbol);
    return out;
}
