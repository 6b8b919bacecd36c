// Walking a very deep folder tree, against what `find` needs for the same
// tree in the same round.
//
//   wipe_deep_tree [levels, default 16000] [rounds, default 7]
//
// The tree is a chain of `levels` folders "d", each also holding a file "f"
// (made once, through folder descriptors, as its paths are longer than any
// path call takes). Each round times:
//   - the baseline: `find <tree>` writing every path to /dev/null;
//   - the tree lister: a recursive listing of everything below the tree's
//     top, each entry handed out with its path below the top, with the limit
//     on that path lifted so that it walks the same tree as `find`.
// Prints each round, the median times and the median of the per-round
// ratios; the goal is within 3 times `find`. Not part of the test suite.

#include "BenchSupport.h"

#include "platform/FileSystem.h"
#include "platform/TreeLister.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool makeChain(const QString& top, int levels)
{
    int fd = ::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; fd >= 0 && level < levels; ++level) {
        const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (file < 0 || ::mkdirat(fd, "d", 0700) != 0) {
            ::close(fd);
            return false;
        }
        ::close(file);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Paths longer than any path call takes: `rm -r` goes down by descriptors.
void removeChain(const QString& top)
{
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), top});
}

double timeFind(const QString& find, const QString& top)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    const bench::Clock::time_point started = bench::Clock::now();
    process.start(find, {top});
    process.waitForFinished(-1);
    return process.exitCode() == 0 ? bench::seconds(started) : -1;
}

double timeLister(const QString& top, qint64* entries)
{
    const bench::Clock::time_point started = bench::Clock::now();
    platform::Directory dir;
    if (!platform::fileSystem().openDirectory(top, &dir).ok())
        return -1;
    platform::TreeLister lister(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System);
    lister.setRecursive(true);
    lister.setPathLimit(0);
    *entries = 0;
    lister.walk(dir, [entries](const platform::ListedEntry& entry) {
        *entries += entry.relativePath.isEmpty() ? 0 : 1;
        return true;
    });
    return bench::seconds(started);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int levels = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 16000;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 7;
    const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
    if (find.isEmpty()) {
        std::fprintf(stderr, "find not found\n");
        return 1;
    }
    QTemporaryDir scratch;
    const QString top = scratch.path() + QStringLiteral("/tree");
    if (!scratch.isValid() || !QDir().mkpath(top) || !makeChain(top, levels)) {
        std::fprintf(stderr, "cannot make the tree\n");
        removeChain(top);
        return 1;
    }
    bench::Rounds timed;
    for (int round = 0; round <= rounds; ++round) {
        const double baseline = timeFind(find, top);
        qint64 entries = 0;
        const double walk = timeLister(top, &entries);
        if (baseline <= 0 || walk < 0 || entries != 2 * qint64(levels)) {
            std::fprintf(stderr, "round %d: find %.3f s, the lister %.3f s with %lld of %d entries\n", round, baseline,
                         walk, static_cast<long long>(entries), 2 * levels);
            removeChain(top);
            return 1;
        }
        if (round == 0)
            continue;  // untimed: the tree is in the cache for every round
        const double ratio = timed.add(baseline, walk);
        std::printf("round %d:  find %.1f ms  tree lister %.1f ms  (%.2f x)\n", round, baseline * 1000, walk * 1000,
                    ratio);
    }
    std::printf("\n%d levels, median of %d rounds:  find %.1f ms  tree lister %.1f ms  (%.2f x find)\n", levels, rounds,
                bench::median(timed.baselines) * 1000, bench::median(timed.times) * 1000, bench::median(timed.ratios));
    removeChain(top);
    return 0;
}
