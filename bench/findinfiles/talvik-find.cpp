// Usage: talvik-find <folder> <text> [--case] [--no-subfolders]
// Prints one "path::line" per occurrence, in the order of the result list.
#include "core/FileSearch.h"
#include "core/FolderWalk.h"
#include "core/TextFinder.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

int usage()
{
    std::fputs("usage: talvik-find <folder> <text> [--case] [--no-subfolders]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList positional;
    bool caseSensitive = false;
    bool subfolders = true;
    const QStringList arguments = app.arguments().mid(1);
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("--case"))
            caseSensitive = true;
        else if (argument == QLatin1String("--no-subfolders"))
            subfolders = false;
        else
            positional << argument;
    }
    if (positional.size() != 2)
        return usage();
    const QString folder = positional.at(0);
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "talvik-find: not a folder: %s\n", QFile::encodeName(folder).constData());
        return 2;
    }

    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    const FolderWalkResult walk = FolderWalk::run(folder, subfolders);
    const TextFinder finder(positional.at(1), caseSensitive);
    FileSearch search(finder);
    search.run(walk.files, [&walk](qsizetype fileIndex, const std::vector<qint64> &lines) {
        const QByteArray path = QFile::encodeName(walk.files.at(fileIndex)) + "::";
        for (qint64 line : lines) {
            std::fwrite(path.constData(), 1, size_t(path.size()), stdout);
            std::printf("%lld\n", static_cast<long long>(line));
        }
    });
    return std::fflush(stdout) == 0 ? 0 : 1;
}
