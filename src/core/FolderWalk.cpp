#include "core/FolderWalk.h"

#include "core/PathStyle.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FolderListing
{
    QStringList subfolders; // full paths, sorted
    QStringList files;      // full paths of sources, sorted
};

fs::path toNativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromNativeName(const fs::path &name)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(name.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(name.native()));
#endif
}

// What an entry is; a link counts as what it points at, but a link to a
// folder is never entered, so a link loop cannot trap the walk.
enum class EntryKind { Folder, File, Other };

EntryKind kindOf(const fs::directory_entry &entry)
{
    std::error_code ec;
    const fs::file_status own = entry.symlink_status(ec);
    if (ec)
        return EntryKind::Other;
    if (fs::is_directory(own))
        return EntryKind::Folder;
    if (fs::is_regular_file(own))
        return EntryKind::File;
    if (fs::is_symlink(own)) {
        const fs::file_status target = entry.status(ec);
        if (!ec && fs::is_regular_file(target))
            return EntryKind::File;
    }
    return EntryKind::Other;
}

FolderListing listFolder(const QString &folder, bool wantSubfolders)
{
    QStringList subNames;
    QStringList fileNames;
    std::error_code ec;
    fs::directory_iterator it(toNativePath(folder), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const QString name = fromNativeName(it->path().filename());
        if (name.startsWith(QLatin1Char('.')))
            continue;
        switch (kindOf(*it)) {
        case EntryKind::Folder:
            if (wantSubfolders)
                subNames << name;
            break;
        case EntryKind::File:
            if (FolderWalk::isSourceFileName(name))
                fileNames << name;
            break;
        case EntryKind::Other:
            break;
        }
    }
    std::sort(subNames.begin(), subNames.end(), FolderWalk::nameLess);
    std::sort(fileNames.begin(), fileNames.end(), FolderWalk::nameLess);
    FolderListing listing;
    for (const QString &name : std::as_const(subNames))
        listing.subfolders << PathStyle::native().join(folder, name);
    for (const QString &name : std::as_const(fileNames))
        listing.files << PathStyle::native().join(folder, name);
    return listing;
}

bool isCancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

} // namespace

bool FolderWalk::isSourceFileName(const QString &name)
{
    return !name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".qc"), Qt::CaseInsensitive);
}

bool FolderWalk::nameLess(const QString &a, const QString &b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QFile::encodeName(a) < QFile::encodeName(b);
}

FolderWalkResult FolderWalk::run(const QString &startFolder, bool subfolders, const std::atomic<bool> *cancel,
                                 const std::function<void(qsizetype)> &onFolder)
{
    FolderWalkResult result;
    // Files are kept per folder while the folders are listed (in depth
    // order) and put into walk order at the end, so every folder is read
    // only once.
    std::vector<QStringList> filesOfFolder;
    qsizetype listed = 0;
    // Lists the folder at index `at` of result.folders and appends its
    // subfolders as one block; returns where that block starts.
    auto list = [&](qsizetype at) {
        FolderListing listing = listFolder(result.folders.at(at), subfolders);
        filesOfFolder[size_t(at)] = std::move(listing.files);
        const qsizetype blockStart = result.folders.size();
        result.folders << listing.subfolders;
        filesOfFolder.resize(size_t(result.folders.size()));
        if (onFolder)
            onFolder(++listed);
        return blockStart;
    };

    result.folders << startFolder;
    filesOfFolder.resize(1);

    // Each level is a block of subfolders [next, end) still to be entered;
    // an explicit stack keeps very deep trees off the call stack.
    struct Level
    {
        qsizetype next;
        qsizetype end;
    };
    std::vector<Level> stack;
    stack.push_back({list(0), result.folders.size()});
    while (!stack.empty()) {
        if (isCancelled(cancel)) {
            result.cancelled = true;
            break;
        }
        Level &level = stack.back();
        if (level.next >= level.end) {
            stack.pop_back();
            continue;
        }
        const qsizetype folder = level.next++;
        const qsizetype blockStart = list(folder);
        stack.push_back({blockStart, result.folders.size()});
    }

    for (QStringList &files : filesOfFolder)
        result.files << files;
    return result;
}
