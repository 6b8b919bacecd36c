// The cookie exclusions read from the INI file, at growing sizes and with a
// damaged count, and a Firefox cookie clean with and without them.
//
//   engine_cookie_exclusions [largest list, default 100000] [rounds, default 5]
//                            [damaged count, default 10000000] [clean's list, default 5000]
//
// In a private world, for lists of 1,000, 10,000 and 100,000 exclusions (up
// to the largest), and for a file whose count says the damaged count but
// whose one entry key is the last index, each round times:
//   - the baseline: reading the INI file and splitting its text into lines,
//     the least any reader of the file does;
//   - "read": CookieExclusions::read, as every cookie clean and the cookie
//     dialog call it.
// Then the Firefox cookie kind on a fresh copy of the browser fixtures
// (untimed), with no exclusions, with the clean's list and with the damaged
// count; each round's ratio is against the clean without exclusions.
// One untimed round first. Prints the median times, the median of the
// per-round ratios and the time per entry: growth is linear when the ratio
// stays flat from one size to the next. Not part of the test suite.

#include "BenchSupport.h"
#include "StartupWorld.h"

#include "core/IniFilePath.h"
#include "engine/BrowserTraces.h"
#include "engine/CookieExclusions.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray iniText(qint64 count, qint64 entries)
{
    QByteArray text = "[General]\nFirstRun=false\n\n[Settings]\nPrivacySettings=2\nffCount=" +
                      QByteArray::number(count) + "\n";
    for (qint64 i = 0; i < entries; ++i)
        text += "ff" + QByteArray::number(i) + "=.host" + QByteArray::number(i) + ".example.com  (session" +
                QByteArray::number(i) + ")\n";
    return text + "WipingFilesAlgorithm=0\n";
}

// A count far past its keys: one entry, at the last index.
QByteArray damagedText(qint64 count)
{
    return "[Settings]\nffCount=" + QByteArray::number(count) + "\nff" + QByteArray::number(count - 1) +
           "=.example.com  (SID)\n";
}

// Reads the file and splits it into lines: the least any reader does.
double readBaseline(const QString& path)
{
    const bench::Clock::time_point start = bench::Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return lines.isEmpty() ? -1 : bench::seconds(start);
}

// The read's time, and how many entries it gave; a negative time when the
// file could not be read.
double timeRead(qsizetype* entries)
{
    const bench::Clock::time_point start = bench::Clock::now();
    const CookieExclusions list = CookieExclusions::read(QStringLiteral("ff"));
    const double time = bench::seconds(start);
    *entries = list.entries().size();
    return list.readable ? time : -1;
}

void print(const char* what, qint64 size, qsizetype entries, const bench::Rounds& rounds)
{
    std::printf("%-14s %9lld: baseline %9.2f ms  read %9.2f ms  ratio %7.2f  %7.3f us per key  %lld read\n",
                what, static_cast<long long>(size), bench::median(rounds.baselines) * 1000,
                bench::median(rounds.times) * 1000, bench::median(rounds.ratios),
                bench::median(rounds.times) * 1e6 / double(size), static_cast<long long>(entries));
    std::fflush(stdout);
}

// Times the read of the INI `text` over the rounds; how many entries it
// gave, or -1.
qsizetype readRounds(const QString& ini, const QByteArray& text, int rounds, bench::Rounds* out)
{
    if (!bench::writeFile(ini, text))
        return -1;
    qsizetype entries = -1;
    for (int round = 0; round <= rounds; ++round) {
        const double baseline = readBaseline(ini);
        const double read = timeRead(&entries);
        if (baseline < 0 || read < 0)
            return -1;
        if (round > 0)
            out->add(baseline, read);
    }
    return entries;
}

// The Firefox cookie kind on a fresh copy of the fixtures, with `ini` as
// the settings file; its time, or a negative value.
double timeCookieClean(const QString& profile, const QString& iniPath, const QByteArray& ini)
{
    QDir(profile + QStringLiteral("/AppData")).removeRecursively();
    if (!qortest::writeBrowserFixtures(profile) || !bench::writeFile(iniPath, ini))
        return -1;
    BrowserRun run;
    const bench::Clock::time_point start = bench::Clock::now();
    cleanFirefoxKind(0, run);
    return bench::seconds(start);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int largest = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    const qint64 damaged = argc >= 4 ? std::max(2LL, std::atoll(argv[3])) : 10000000;
    const int cleanList = argc >= 5 ? std::max(1, std::atoi(argv[4])) : 5000;

    bench::World world;
    if (!world.enterEmpty())
        return 1;
    const QString ini = iniFilePath();
    if (ini.isEmpty()) {
        std::fprintf(stderr, "no INI path\n");
        return 1;
    }

    for (int size = 1000; size <= largest; size *= 10) {
        bench::Rounds timed;
        const qsizetype entries = readRounds(ini, iniText(size, size), rounds, &timed);
        if (entries != size) {
            std::fprintf(stderr, "the list of %d was not read whole\n", size);
            return 1;
        }
        print("exclusions", size, entries, timed);
    }
    // Per key of the count: what reading up to it would cost.
    bench::Rounds timed;
    const qsizetype entries = readRounds(ini, damagedText(damaged), rounds, &timed);
    if (entries < 0) {
        std::fprintf(stderr, "the damaged count's file was not read\n");
        return 1;
    }
    print("damaged count", damaged, entries, timed);

    const QString profile = world.dir.path() + QStringLiteral("/C/Users/") + platform::loginName();
    struct Case
    {
        const char* title;
        QByteArray ini;
    };
    const Case cases[] = {
        {"with exclusions", iniText(cleanList, cleanList)},
        {"damaged count", damagedText(damaged)},
    };
    std::printf("\nFirefox cookie clean, against the same clean without exclusions:\n");
    for (const Case& c : cases) {
        bench::Rounds clean;
        for (int round = 0; round <= rounds; ++round) {
            const double none = timeCookieClean(profile, ini, iniText(0, 0));
            const double with = timeCookieClean(profile, ini, c.ini);
            if (none < 0 || with < 0) {
                std::fprintf(stderr, "cannot write the fixtures\n");
                return 1;
            }
            if (round > 0)
                clean.add(none, with);
        }
        std::printf("%-16s: none %8.2f ms  %-16s %8.2f ms  ratio %6.2f\n", c.title, bench::median(clean.baselines) * 1000,
                    c.title, bench::median(clean.times) * 1000, bench::median(clean.ratios));
    }
    return 0;
}
