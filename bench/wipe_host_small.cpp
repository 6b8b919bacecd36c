// The shortcut menu's wipe of a folder of small files, whole process.
//
//   wipe_host_small <folder> [rounds, default 3]
//
// In a private world (its own home, XDG folders and root, the extension
// registered there, no Fendrel settings: one pass of zeros), each round:
//   - the baseline: 1000 files of 3000 bytes created, written, synced with
//     fdatasync and unlinked one by one (the least any honest delete does);
//   - the host: 1000 such files made (and synced) in a folder beforehand,
//     then `QorShellHost menu --headless --answer yes <that folder>` timed
//     from its start to its end.
// Prints each round, the median host time and the median of the per-round
// ratios of the baseline's time to the host's. Not part of the test suite.

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int runHost(const QProcessEnvironment& env, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(QOR_SHELLHOST_BINARY), arguments);
    if (!process.waitForFinished(-1))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [rounds = 3]\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 3;

    QTemporaryDir world;
    if (!world.isValid())
        return 1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"home", "data", "config", "runtime", "C"})
        QDir().mkpath(world.path() + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(world.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("HOME", world.path() + "/home");
    env.insert("XDG_DATA_HOME", world.path() + "/data");
    env.insert("XDG_CONFIG_HOME", world.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", world.path() + "/runtime");
    env.insert("QOR_ROOT", world.path() + "/C");
    env.insert("QOR_ELEVATED", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (runHost(env, {QStringLiteral("regsvr"), QStringLiteral(QOR_SHELLEXT_LIBRARY)}) != 0) {
        std::fprintf(stderr, "cannot register the extension\n");
        return 1;
    }

    const QString selection = folder + QStringLiteral("/qor-bench-host-%1").arg(QCoreApplication::applicationPid());
    std::vector<double> hostTimes, baselineTimes, ratios;
    for (int round = 1; round <= rounds; ++round) {
        QDir().mkpath(selection);
        const double rate = bench::smallFilesBaseline(selection);
        if (rate <= 0 || bench::makeSmallFiles(selection).isEmpty())
            return 1;
        const bench::Clock::time_point start = bench::Clock::now();
        const int status = runHost(env, {QStringLiteral("menu"), QStringLiteral("--headless"),
                                         QStringLiteral("--answer"), QStringLiteral("yes"), selection});
        const double secs = bench::seconds(start);
        const bool left = QDir(selection).exists();
        QDir(selection).removeRecursively();
        if (status != 0) {
            std::fprintf(stderr, "the host failed (%d)\n", status);
            return 1;
        }
        const double baseline = bench::kSmallFiles / rate;
        // As the wipers' lines: the host's rate over the baseline's.
        const double ratio = baseline / secs;
        hostTimes.push_back(secs);
        baselineTimes.push_back(baseline);
        ratios.push_back(ratio);
        std::printf("round %d:  baseline %.3f s  host %.3f s  (%.2f of the baseline's rate)%s\n", round, baseline, secs,
                    ratio, left ? "  (FOLDER LEFT)" : "");
        std::fflush(stdout);
    }
    std::printf("\nmedian of %d rounds: host %.3f s for %d files of %d bytes, baseline %.3f s  (%.2f)\n", rounds,
                bench::median(hostTimes), bench::kSmallFiles, bench::kSmallSize, bench::median(baselineTimes),
                bench::median(ratios));
    return 0;
}
