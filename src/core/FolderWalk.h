// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FoundFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

struct FolderWalkResult
{
    QStringList folders; // in walk order, the start folder first
    QStringList files;   // in search order
    bool cancelled = false;
};

// The folders and QuakeC sources below a start folder. One folder's
// subfolders are added as a block before any of them is entered, so the
// order is: start folder, its subfolders, then the first subfolder's
// subfolders and everything below them, and only then the second's; the
// files follow the order of their folders. Hidden entries (name starting
// with "."), anything that is neither a regular file nor a folder, and
// symbolic links to folders are left out; folders that cannot be listed are
// skipped without a word.
//
// The walk hands out the files folder by folder, already in search order,
// so searching can start long before the last folder is listed. Names stay
// in their native bytes (see NativeName) all the way.
class FolderWalk
{
public:
    FolderWalk(const QString &startFolder, bool subfolders);

    // Appends the next folder's sources to files; false once every folder
    // has been handed out.
    bool next(std::vector<FoundFile> &files);
    qsizetype foldersListed() const { return m_listed; }

    // The whole walk at once; onFolder, when given, hears the number of
    // folders listed so far. Names are decoded with NativeName.
    static FolderWalkResult run(const QString &startFolder, bool subfolders,
                                const std::atomic<bool> *cancel = nullptr,
                                const std::function<void(qsizetype)> &onFolder = {});

    // "*.qc" without case, hidden names excluded.
    static bool isSourceFileName(const QString &name);
    static bool isSourceFileName(QByteArrayView name);
    // By name ignoring case, then by the name's bytes.
    static bool nameLess(const QString &a, const QString &b);

private:
    struct Listing
    {
        std::vector<QByteArray> subfolders; // native full paths, sorted
        std::vector<QByteArray> files;
        std::shared_ptr<const OpenFolder> open; // kept when listed just before its files are wanted
        bool listed = false;
    };

    Listing &listingOf(qsizetype folder, bool keepOpen);
    bool enterNext();

    bool m_subfolders;
    // Every folder in walk order as far as it is known; a folder's listing
    // is made once, either when its files are wanted or when the walk
    // enters it to learn its subfolders, whichever comes first.
    std::vector<QByteArray> m_folders;
    std::vector<Listing> m_listings;
    qsizetype m_nextFiles = 0;
    struct Level
    {
        qsizetype next;
        qsizetype end;
    };
    std::vector<Level> m_stack;
    bool m_started = false;
    qsizetype m_listed = 0;
};
