// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FolderWalk.h"

#include "core/NativeName.h"

#include <QFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace {

#ifdef Q_OS_WIN
const char separator = '\\';
#else
const char separator = '/';
#endif

QByteArray join(const QByteArray &folder, QByteArrayView name)
{
    QByteArray path;
    path.reserve(folder.size() + name.size() + 1);
    path += folder;
    if (!folder.endsWith(separator) && !folder.endsWith('/'))
        path += separator;
    path += name;
    return path;
}

// Names sorted as the walk wants them, each decoded once for the comparison.
void sortNames(std::vector<QByteArray> &names)
{
    if (names.size() < 2)
        return;
    std::vector<std::pair<QString, QByteArray>> keyed;
    keyed.reserve(names.size());
    for (QByteArray &name : names)
        keyed.emplace_back(NativeName::decode(name), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        const int folded = a.first.compare(b.first, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.second < b.second;
    });
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

enum class EntryKind { Folder, File, Other };

#ifdef Q_OS_UNIX
// What an entry is; a link counts as what it points at, but a link to a
// folder is never entered, so a link loop cannot trap the walk.
EntryKind kindOf(int folderFd, const dirent &entry)
{
    switch (entry.d_type) {
    case DT_DIR:
        return EntryKind::Folder;
    case DT_REG:
        return EntryKind::File;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    struct stat info;
    if (::fstatat(folderFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    if (S_ISLNK(info.st_mode) && ::fstatat(folderFd, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
        return EntryKind::File;
    return EntryKind::Other;
}

// keepOpen receives a descriptor of the folder when asked for, or -1.
void listFolder(const QByteArray &folder, bool wantSubfolders, std::vector<QByteArray> &subNames,
                std::vector<QByteArray> &fileNames, int *keepOpen)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    if (keepOpen)
        *keepOpen = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        const bool source = FolderWalk::isSourceFileName(name);
        if (!source && !wantSubfolders)
            continue;
        switch (kindOf(fd, *entry)) {
        case EntryKind::Folder:
            if (wantSubfolders)
                subNames.emplace_back(name.toByteArray());
            break;
        case EntryKind::File:
            if (source)
                fileNames.emplace_back(name.toByteArray());
            break;
        case EntryKind::Other:
            break;
        }
    }
    ::closedir(dir);
}
#else
EntryKind kindOf(const std::filesystem::directory_entry &entry)
{
    std::error_code ec;
    const auto own = entry.symlink_status(ec);
    if (ec)
        return EntryKind::Other;
    if (std::filesystem::is_directory(own))
        return EntryKind::Folder;
    if (std::filesystem::is_regular_file(own))
        return EntryKind::File;
    if (std::filesystem::is_symlink(own)) {
        const auto target = entry.status(ec);
        if (!ec && std::filesystem::is_regular_file(target))
            return EntryKind::File;
    }
    return EntryKind::Other;
}

void listFolder(const QByteArray &folder, bool wantSubfolders, std::vector<QByteArray> &subNames,
                std::vector<QByteArray> &fileNames, int *keepOpen)
{
    if (keepOpen)
        *keepOpen = -1;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(fs::path(QString::fromUtf8(folder).toStdWString()),
                              fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const QByteArray name = QString::fromStdWString(it->path().filename().native()).toUtf8();
        if (name.startsWith('.'))
            continue;
        switch (kindOf(*it)) {
        case EntryKind::Folder:
            if (wantSubfolders)
                subNames.push_back(name);
            break;
        case EntryKind::File:
            if (FolderWalk::isSourceFileName(QByteArrayView(name)))
                fileNames.push_back(name);
            break;
        case EntryKind::Other:
            break;
        }
    }
}
#endif

} // namespace

FolderWalk::FolderWalk(const QString &startFolder, bool subfolders)
    : m_subfolders(subfolders)
{
    m_folders.push_back(NativeName::encode(startFolder));
    m_listings.resize(1);
}

FolderWalk::Listing &FolderWalk::listingOf(qsizetype folder, bool keepOpen)
{
    Listing &listing = m_listings[size_t(folder)];
    if (listing.listed)
        return listing;
    listing.listed = true;
    ++m_listed;
    const QByteArray &path = m_folders[size_t(folder)];
    int fd = -1;
    listFolder(path, m_subfolders, listing.subfolders, listing.files, keepOpen ? &fd : nullptr);
    if (fd >= 0) {
        auto open = std::make_shared<const OpenFolder>(fd);
        if (!listing.files.empty())
            listing.open = std::move(open);
    }
    sortNames(listing.subfolders);
    sortNames(listing.files);
    for (QByteArray &name : listing.subfolders)
        name = join(path, name);
    for (QByteArray &name : listing.files)
        name = join(path, name);
    return listing;
}

// One step of the walk's order: enters the next folder and appends its
// subfolders as a block. False when no folder is left to enter.
bool FolderWalk::enterNext()
{
    qsizetype folder = 0;
    if (m_started) {
        while (!m_stack.empty() && m_stack.back().next >= m_stack.back().end)
            m_stack.pop_back();
        if (m_stack.empty())
            return false;
        folder = m_stack.back().next++;
    }
    m_started = true;
    std::vector<QByteArray> block = std::move(listingOf(folder, false).subfolders);
    const auto blockStart = qsizetype(m_folders.size());
    for (QByteArray &path : block)
        m_folders.push_back(std::move(path));
    m_listings.resize(m_folders.size());
    m_stack.push_back({blockStart, qsizetype(m_folders.size())});
    return true;
}

bool FolderWalk::next(std::vector<FoundFile> &files)
{
    while (m_nextFiles >= qsizetype(m_folders.size())) {
        if (!enterNext())
            return false;
    }
    const qsizetype folder = m_nextFiles++;
    Listing &listing = listingOf(folder, true);
    // The name starts after the folder's path and its separator.
    const QByteArray &folderPath = m_folders[size_t(folder)];
    const qsizetype nameStart = folderPath.size() + (folderPath.endsWith(separator) || folderPath.endsWith('/') ? 0 : 1);
    for (QByteArray &path : listing.files)
        files.push_back({std::move(path), listing.open, nameStart});
    listing.files = {};
    listing.open.reset();
    return true;
}

FolderWalkResult FolderWalk::run(const QString &startFolder, bool subfolders, const std::atomic<bool> *cancel,
                                 const std::function<void(qsizetype)> &onFolder)
{
    FolderWalkResult result;
    FolderWalk walk(startFolder, subfolders);
    std::vector<FoundFile> files;
    qsizetype heard = 0;
    while (walk.next(files)) {
        if (onFolder && walk.foldersListed() != heard)
            onFolder(heard = walk.foldersListed());
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            result.cancelled = true;
            break;
        }
    }
    result.folders.reserve(qsizetype(walk.m_folders.size()));
    for (const QByteArray &folder : walk.m_folders)
        result.folders << NativeName::decode(folder);
    result.folders.first() = startFolder;
    result.files.reserve(qsizetype(files.size()));
    for (const FoundFile &file : files)
        result.files << NativeName::decode(file.path);
    return result;
}

bool FolderWalk::isSourceFileName(const QString &name)
{
    return !name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".qc"), Qt::CaseInsensitive);
}

bool FolderWalk::isSourceFileName(QByteArrayView name)
{
    if (name.size() < 4 || name.startsWith('.'))
        return false;
    const QByteArrayView end = name.last(3);
    return end[0] == '.' && (end[1] | 0x20) == 'q' && (end[2] | 0x20) == 'c';
}

bool FolderWalk::nameLess(const QString &a, const QString &b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return NativeName::encode(a) < NativeName::encode(b);
}
