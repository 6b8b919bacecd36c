// The program's start, from the process start to its main window shown.
//
//   startup_window_shown [rounds, default 7]
//
// Each round starts, in a fresh private world under the offscreen platform:
//   - the baseline: this program in its --baseline form, a bare widget
//     application that shows an empty main window (what starting any window
//     of this toolkit costs on this machine right now);
//   - the program on an empty profile;
//   - the program on the browser fixtures' profile (the fixtures' AppData as
//     the user's);
//   - the program on that profile with the traces of the twenty system items
//     beside it: a few files in each of their folders, Opera, Internet
//     Explorer and Safari installs, a few values in each of their registry
//     keys, a Trash with two items, and a few applications' recent files
//     (MS Paint with its program, WinRAR, an Office "File MRU", VLC);
//   - the program on that full profile with 100,000 more files in the
//     user's temporary folder (a thousand to a folder): the System
//     category's count of them must not hold the window back (goal: within
//     4 times the baseline). Its time over the full profile's shows what the
//     count still adds; its time less the 200 ms the program waits with its
//     splash shown, over the baseline, what the start's own work costs.
// A start is timed until the program reports "window shown" (the test hooks'
// event, QOR_TEST_EVENTS=1), and until it reports its System counts all in;
// its peak resident memory is read then, and it is ended. Prints each round, the median
// time of each kind, the median of the per-round ratios to the baseline and
// that of the full profile's time to the empty profile's. Goal: start-up
// with discovery on the full profile (the last kind) under 0.5 s. Discovery
// runs when the first category model asks for the core controller; until
// the models do, engine_discovery times it on the same profile. Not part of
// the test suite.

#include "BenchSupport.h"
#include "StartupWorld.h"

#include "platform/KnownFolders.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr double kGoalSeconds = 0.5;
constexpr int kLargeTemp = 100000;
constexpr double kLargeTempGoal = 4;  // times the baseline
constexpr double kSplashPauseSeconds = 0.2;
constexpr int kShowTimeoutMs = 20000;
const QByteArray kShownLine = "qor: window shown";
const QByteArray kCountedLine = "qor: system items counted";

// The baseline: prints the event line when its window shows, as the program does.
class ShownReporter : public QMainWindow
{
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            std::fputs("qor: window shown\n", stdout);
            std::fflush(stdout);
        }
        return QMainWindow::event(e);
    }
};

int runBaseline(int argc, char** argv)
{
    QApplication app(argc, argv);
    ShownReporter window;
    window.resize(1071, 668);
    window.show();
    return app.exec();
}

// The process's peak resident memory so far, in KiB (0 when unknown).
long peakKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

struct Start
{
    double shown = 0;    // seconds to the window shown
    double counted = 0;  // seconds to the System category's counts all in (0: not told)
    long peakKiB = 0;    // peak resident memory by then
};

// Seconds from the start of `program` until it printed the shown line, and
// until its counts were all in; the process is ended afterwards. Nothing
// when it did not show in time.
std::optional<Start> timeToShown(const QString& program, const QStringList& arguments, bool withFixtures,
                                 bool withSystemItems, int tempFiles)
{
    bench::World world;
    if (!world.make(withFixtures, withSystemItems) ||
        (tempFiles > 0 && !bench::seedTempFiles(world.dir.path(), tempFiles))) {
        std::fprintf(stderr, "cannot make the private world\n");
        return std::nullopt;
    }
    QProcess process;
    process.setProcessEnvironment(world.env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    const bench::Clock::time_point start = bench::Clock::now();
    process.start(program, arguments);
    std::optional<Start> shown;
    // The baseline tells no counts.
    const bool counts = program == QLatin1String(QOR_FENDREL_BINARY);
    bool counted = false;
    QByteArray buffer;
    while ((!shown || (counts && !counted)) && process.state() != QProcess::NotRunning) {
        if (bench::seconds(start) * 1000 > kShowTimeoutMs)
            break;
        process.waitForReadyRead(20);
        buffer += process.readAllStandardOutput();
        for (qsizetype end; (end = buffer.indexOf('\n')) >= 0; buffer.remove(0, end + 1)) {
            const QByteArray line = buffer.left(end);
            if (!shown && line.startsWith(kShownLine)) {
                shown = Start{bench::seconds(start), 0, 0};
            } else if (line.startsWith(kCountedLine)) {
                counted = true;
                if (shown)
                    shown->counted = bench::seconds(start);
            }
        }
    }
    if (shown)
        shown->peakKiB = peakKiB(process.processId());
    if (process.state() != QProcess::NotRunning) {
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    return shown;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "--baseline")
        return runBaseline(argc, argv);

    QCoreApplication app(argc, argv);
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString self = QCoreApplication::applicationFilePath();
    const QString program = QStringLiteral(QOR_FENDREL_BINARY);

    struct Kind
    {
        const char* name;
        QString program;
        QStringList arguments;
        bool fixtures;
        bool systemItems;
        int tempFiles;
        std::vector<double> times;
        std::vector<double> ratios;
        std::vector<double> counted;
        std::vector<double> peaksMiB;
    };
    Kind kinds[] = {
        {"baseline", self, {QStringLiteral("--baseline")}, false, false, 0, {}, {}, {}, {}},
        {"empty profile", program, {}, false, false, 0, {}, {}, {}, {}},
        {"browser fixtures", program, {}, true, false, 0, {}, {}, {}, {}},
        {"full profile", program, {}, true, true, 0, {}, {}, {}, {}},
        {"full + 100k temp", program, {}, true, true, kLargeTemp, {}, {}, {}, {}},
    };

    // One untimed start of each first: the files are in the cache for every round.
    for (Kind& kind : kinds) {
        if (!timeToShown(kind.program, kind.arguments, kind.fixtures, kind.systemItems, kind.tempFiles)) {
            std::fprintf(stderr, "%s: the window did not show\n", kind.name);
            return 1;
        }
    }
    for (int round = 1; round <= rounds; ++round) {
        double baseline = 0;
        std::printf("round %d:", round);
        for (Kind& kind : kinds) {
            const std::optional<Start> s =
                timeToShown(kind.program, kind.arguments, kind.fixtures, kind.systemItems, kind.tempFiles);
            if (!s) {
                std::fprintf(stderr, "\n%s: the window did not show\n", kind.name);
                return 1;
            }
            const double t = s->shown;
            kind.times.push_back(t);
            kind.peaksMiB.push_back(double(s->peakKiB) / 1024);
            if (s->counted > 0)
                kind.counted.push_back(s->counted);
            if (&kind == &kinds[0])
                baseline = t;
            else
                kind.ratios.push_back(t / baseline);
            std::printf("  %s %.3f s", kind.name, t);
        }
        std::printf("\n");
    }
    std::printf("\nmedian of %d starts:\n", rounds);
    for (const Kind& kind : kinds) {
        std::printf("  %-17s %.3f s", kind.name, bench::median(kind.times));
        if (!kind.ratios.empty())
            std::printf("  (%.2f x the baseline)", bench::median(kind.ratios));
        if (!kind.counted.empty())
            std::printf("  counts in at %.3f s", bench::median(kind.counted));
        std::printf("  peak %.1f MiB\n", *std::max_element(kind.peaksMiB.begin(), kind.peaksMiB.end()));
    }
    // What the found browsers and system traces add, start for start: on a
    // loaded machine the absolute times move with the load, this stays.
    std::vector<double> fullOverEmpty;
    for (size_t i = 0; i < kinds[3].times.size(); ++i)
        fullOverEmpty.push_back(kinds[3].times[i] / kinds[1].times[i]);
    std::printf("full profile / empty profile: %.2f (median of the rounds' ratios)\n", bench::median(fullOverEmpty));
    // What the large temporary folder adds: 1.00 when its count holds
    // nothing back.
    std::vector<double> largeOverFull;
    // The start's own work: the program shows its splash and then waits a
    // fixed 200 ms before it goes on (the time it leaves the splash to
    // paint), which no work of its own can shorten.
    std::vector<double> largeWorkRatios;
    for (size_t i = 0; i < kinds[4].times.size(); ++i) {
        largeOverFull.push_back(kinds[4].times[i] / kinds[3].times[i]);
        largeWorkRatios.push_back((kinds[4].times[i] - kSplashPauseSeconds) / kinds[0].times[i]);
    }
    std::printf("full + 100k temp / full profile: %.2f (median of the rounds' ratios)\n", bench::median(largeOverFull));
    std::printf(
        "full + 100k temp less the splash's %.0f ms pause: %.2f x the baseline (median of the rounds' "
        "ratios)\n",
        kSplashPauseSeconds * 1000, bench::median(largeWorkRatios));
    const double full = bench::median(kinds[3].times);
    std::printf("goal: full profile under %.1f s: %s\n", kGoalSeconds, full < kGoalSeconds ? "met" : "MISSED");
    const double largeTemp = bench::median(kinds[4].ratios);
    std::printf("goal: full profile with %d temporary files within %.0f x the baseline: %s\n", kLargeTemp,
                kLargeTempGoal, largeTemp <= kLargeTempGoal ? "met" : "MISSED");
    return 0;
}
