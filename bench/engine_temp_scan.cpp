// The System category's count of a large temporary folder.
//
//   engine_temp_scan [files, default 100000] [rounds, default 7]
//
// A private world whose user's temporary folder holds the given number of
// empty files, a thousand to a folder. Each round times:
//   - the baseline: `find <temporary folder> | wc -l`, whole processes (what
//     listing every name there costs on this machine right now);
//   - the scan: the "User's Temporary Files" item's scan as the System
//     category's model asks for it (every file and folder of the tree).
// One untimed round first, so that the tree is in the cache for every
// round. Prints each round, the median times, the median of the per-round
// ratios (goal: within 1.5) and the peak memory. Not part of the test suite.

#include "BenchSupport.h"
#include "StartupWorld.h"

#include "engine/SystemTraces.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

constexpr double kGoal = 1.5;

// Seconds that `find folder | wc -l` takes, and the count it printed.
double timeFind(const QString& folder, long* count)
{
    QProcess process;
    const bench::Clock::time_point start = bench::Clock::now();
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("find \"$0\" | wc -l"), folder});
    process.waitForFinished(-1);
    const double secs = bench::seconds(start);
    *count = std::strtol(process.readAllStandardOutput().constData(), nullptr, 10);
    return secs;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 7;

    bench::World world;
    if (!world.make(false, false) || !bench::seedTempFiles(world.dir.path(), files)) {
        std::fprintf(stderr, "cannot make the private world\n");
        return 1;
    }
    world.applyToProcess();
    platform::resetKnownFolders();
    const QString temp = platform::knownFolderPath(platform::KnownFolder::Temp);
    const int folders = (files + 999) / 1000;

    bench::Rounds timed;
    for (int round = 0; round <= rounds; ++round) {
        long found = 0;
        const double baseline = timeFind(temp, &found);
        QStringList entries;
        const bench::Clock::time_point started = bench::Clock::now();
        scanFileTraces(QStringLiteral("User's Temporary Files"), &entries);
        const double scan = bench::seconds(started);
        // find also prints the folder itself.
        if (found != files + folders + 1 || entries.size() != files + folders) {
            std::fprintf(stderr, "find listed %ld, the scan %lld; expected %d\n", found - 1,
                         static_cast<long long>(entries.size()), files + folders);
            return 1;
        }
        if (round == 0)
            continue;
        const double ratio = timed.add(baseline, scan);
        std::printf("round %d:  find | wc -l %.1f ms  scan %.1f ms  (%.2f x)\n", round, baseline * 1000, scan * 1000,
                    ratio);
        std::fflush(stdout);
    }
    std::printf("\nmedian of %d rounds, %d files in %d folders:  find | wc -l %.1f ms  scan %.1f ms  (%.2f x)\n",
                rounds, files, folders, bench::median(timed.baselines) * 1000, bench::median(timed.times) * 1000,
                bench::median(timed.ratios));
    std::printf("goal: within %.1f x find | wc -l: %s\n", kGoal,
                bench::median(timed.ratios) <= kGoal ? "met" : "MISSED");
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
