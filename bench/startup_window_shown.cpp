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
//     the user's).
// A start is timed until the program reports "window shown" (the test hooks'
// event, QOR_TEST_EVENTS=1); it is then ended. Prints each round, the median
// time of each kind and the median of the per-round ratios to the baseline.
// Goal: the empty profile's median under 0.5 s. Not part of the test suite.

#include "BenchSupport.h"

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

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr double kGoalSeconds = 0.5;
constexpr int kShowTimeoutMs = 20000;
const QByteArray kShownLine = "qor: window shown";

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

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// A private world like the tests': its own home, XDG folders and root.
struct World
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    bool make(bool withFixtures)
    {
        if (!dir.isValid())
            return false;
        const QString base = dir.path();
        for (const char* sub : {"home", "data", "config", "runtime", "C"})
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(base + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("HOME", base + "/home");
        env.insert("XDG_DATA_HOME", base + "/data");
        env.insert("XDG_CONFIG_HOME", base + "/config");
        env.insert("XDG_RUNTIME_DIR", base + "/runtime");
        env.insert("QOR_ROOT", base + "/C");
        env.insert("QOR_ELEVATED", "0");
        env.insert("QOR_WINVER", "7");
        env.insert("QOR_WOW64", "0");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QOR_TEST_EVENTS", "1");
        for (const char* name : {"QOR_DRIVES", "QOR_INSTANCE_SOCKET", "QOR_TEST_RUN", "QOR_TEST_START",
                                 "QOR_TEST_LOGGING", "QOR_TEST_CLOSE", "QOR_TEST_TIPS", "QOR_TEST_DROP_ACTIVATION"})
            env.remove(QString::fromLatin1(name));
        if (!withFixtures)
            return true;
        const QString profile = base + "/C/Users/" + platform::loginName();
        return copyTree(QStringLiteral(QOR_FIXTURES_DIR "/browsers/public"), profile);
    }
};

// Seconds from the start of `program` until it printed the shown line; the
// process is ended afterwards. Nothing when it did not show in time.
std::optional<double> timeToShown(const QString& program, const QStringList& arguments, bool withFixtures)
{
    World world;
    if (!world.make(withFixtures)) {
        std::fprintf(stderr, "cannot make the private world\n");
        return std::nullopt;
    }
    QProcess process;
    process.setProcessEnvironment(world.env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    const bench::Clock::time_point start = bench::Clock::now();
    process.start(program, arguments);
    std::optional<double> shown;
    QByteArray buffer;
    while (!shown && process.state() != QProcess::NotRunning) {
        if (bench::seconds(start) * 1000 > kShowTimeoutMs)
            break;
        process.waitForReadyRead(20);
        buffer += process.readAllStandardOutput();
        for (qsizetype end; !shown && (end = buffer.indexOf('\n')) >= 0; buffer.remove(0, end + 1)) {
            if (buffer.left(end).startsWith(kShownLine))
                shown = bench::seconds(start);
        }
    }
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
        std::vector<double> times;
        std::vector<double> ratios;
    };
    Kind kinds[] = {
        {"baseline", self, {QStringLiteral("--baseline")}, false, {}, {}},
        {"empty profile", program, {}, false, {}, {}},
        {"fixtures profile", program, {}, true, {}, {}},
    };

    // One untimed start of each first: the files are in the cache for every round.
    for (Kind& kind : kinds) {
        if (!timeToShown(kind.program, kind.arguments, kind.fixtures)) {
            std::fprintf(stderr, "%s: the window did not show\n", kind.name);
            return 1;
        }
    }
    for (int round = 1; round <= rounds; ++round) {
        double baseline = 0;
        std::printf("round %d:", round);
        for (Kind& kind : kinds) {
            const std::optional<double> t = timeToShown(kind.program, kind.arguments, kind.fixtures);
            if (!t) {
                std::fprintf(stderr, "\n%s: the window did not show\n", kind.name);
                return 1;
            }
            kind.times.push_back(*t);
            if (&kind == &kinds[0])
                baseline = *t;
            else
                kind.ratios.push_back(*t / baseline);
            std::printf("  %s %.3f s", kind.name, *t);
        }
        std::printf("\n");
    }
    std::printf("\nmedian of %d starts:\n", rounds);
    for (const Kind& kind : kinds) {
        std::printf("  %-17s %.3f s", kind.name, bench::median(kind.times));
        if (!kind.ratios.empty())
            std::printf("  (%.2f x the baseline)", bench::median(kind.ratios));
        std::printf("\n");
    }
    const double empty = bench::median(kinds[1].times);
    std::printf("goal: empty profile under %.1f s: %s\n", kGoalSeconds, empty < kGoalSeconds ? "met" : "MISSED");
    return 0;
}
