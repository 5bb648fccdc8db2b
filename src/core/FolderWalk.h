#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

struct FolderWalkResult
{
    QStringList folders; // in walk order, the start folder first
    QStringList files;   // in search order
    bool cancelled = false;
};

// The folders and QuakeC sources below a start folder. One folder's
// subfolders are added as a block before any of them is entered, so the
// order is: start folder, its subfolders, then the first subfolder's
// subfolders and everything below them, and only then the second's.
// Hidden entries (name starting with "."), anything that is neither a
// regular file nor a folder, and symbolic links to folders are left out;
// folders that cannot be listed are skipped without a word.
class FolderWalk
{
public:
    // onFolder, when given, hears the number of folders listed so far.
    static FolderWalkResult run(const QString &startFolder, bool subfolders,
                                const std::atomic<bool> *cancel = nullptr,
                                const std::function<void(qsizetype)> &onFolder = {});

    // "*.qc" without case, hidden names excluded.
    static bool isSourceFileName(const QString &name);
    // By name ignoring case, then by the name's bytes.
    static bool nameLess(const QString &a, const QString &b);
};
