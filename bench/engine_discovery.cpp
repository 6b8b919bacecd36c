// Discovery as start-up runs it, in-process, on the full profile of the
// start-up benchmark (the browser fixtures, Opera, Internet Explorer and
// Safari installs and the traces of the twenty system items).
//
//   engine_discovery [rounds, default 7]
//
// Each round makes a fresh world and times in it:
//   - the baseline: one plain recursive listing (hidden entries included) of
//     the two folders discovery looks into, the profile and Program Files:
//     what reading them costs on this machine right now;
//   - discovery: the first CoreController::instance() (browsers, drives,
//     system items, browser objects), the first scan of every system item
//     (the System category's counts) and loadApplications (the Applications
//     category's rows), as the category models ask for them at start-up.
// Prints each round, the median times and the median of the per-round
// ratios. Discovery's median added to startup_window_shown's empty-profile
// median is start-up to the shown window once the category models reach the
// controller; the goal is under 0.5 s. Not part of the test suite.

#include "BenchSupport.h"
#include "StartupWorld.h"

#include "core/SettingsStore.h"
#include "engine/AppPlugin.h"
#include "engine/CoreController.h"
#include "engine/DiskInfo.h"
#include "engine/SystemInfo.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

int listTree(const QString& folder)
{
    int entries = 0;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++entries;
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Rounds timed;
    for (int round = 0; round <= rounds; ++round) {
        bench::World world;
        if (!world.make(true, true)) {
            std::fprintf(stderr, "cannot make the private world\n");
            return 1;
        }
        world.applyToProcess();
        platform::resetKnownFolders();
        forgetFixedDrives();

        const bench::Clock::time_point listed = bench::Clock::now();
        listTree(platform::knownFolderPath(platform::KnownFolder::Profile));
        listTree(platform::knownFolderPath(platform::KnownFolder::ProgramFiles));
        const double baseline = bench::seconds(listed);

        g_settingsStore = new SettingsStore();
        const bench::Clock::time_point started = bench::Clock::now();
        CoreController* core = CoreController::instance();
        for (int i = 0; i < core->systemInfoCount(); ++i)
            core->systemInfo(i)->entries();
        const int applications = core->loadApplications();
        const double discovery = bench::seconds(started);
        const int browsers = core->browserCount();
        QStringList applicationNames;
        for (int i = 0; i < applications; ++i)
            applicationNames << core->application(i)->name();
        CoreController::destroyForTest();
        delete g_settingsStore;
        g_settingsStore = nullptr;

        if (browsers != 6) {
            std::fprintf(stderr, "discovery found %d browsers, not the world's 6\n", browsers);
            return 1;
        }
        if (applications != 4) {
            std::fprintf(stderr, "discovery kept %d applications, not the world's 4: %s\n", applications,
                         qPrintable(applicationNames.join(QStringLiteral(", "))));
            return 1;
        }
        if (round == 0)
            continue;  // untimed: the files are in the cache for every round
        const double ratio = timed.add(baseline, discovery);
        std::printf("round %d:  listing %.2f ms  discovery %.2f ms  (%.2f x)\n", round, baseline * 1000,
                    discovery * 1000, ratio);
    }
    std::printf("\nmedian of %d rounds:  listing %.2f ms  discovery %.2f ms  (%.2f x the listing)\n", rounds,
                bench::median(timed.baselines) * 1000, bench::median(timed.times) * 1000, bench::median(timed.ratios));
    return 0;
}
