// The Internet Explorer cache clean over URL cache indexes of growing size.
//
//   engine_url_cache [largest size, default 100000] [rounds, default 5]
//
// In a private world, for 1,000, 10,000 and 100,000 cache entries (up to the
// largest), with one cookie entry beside every ten that the kind keeps, each
// round writes the index afresh (untimed) and times:
//   - the baseline: reading the index, parsing it, and writing it back once
//     through the atomic replace (synced): the least a crash-safe edit of
//     the index does;
//   - "clean": the "Temporary Internet Files" kind, which walks the cache
//     and removes every entry that is neither a cookie nor history. The
//     entries name no local file, so the time is the index's alone.
// One untimed round first. Prints each round's ratio, and the median times,
// the median of the per-round ratios and the time per entry: growth is
// linear when the ratio stays flat from one size to the next. Not part of
// the test suite.

#include "BenchSupport.h"
#include "StartupWorld.h"

#include "engine/BrowserTraces.h"
#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/UrlCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray indexText(int entries)
{
    QJsonArray array;
    for (int i = 0; i < entries; ++i) {
        QJsonObject entry;
        entry.insert(QStringLiteral("url"), QStringLiteral("http://www.example.com/page%1/image.png").arg(i));
        entry.insert(QStringLiteral("type"), qint64(win::NORMAL_CACHE_ENTRY));
        array.append(entry);
        if (i % 10 == 0) {
            QJsonObject cookie;
            cookie.insert(QStringLiteral("url"), QStringLiteral("cookie:user@site%1.example/").arg(i));
            cookie.insert(QStringLiteral("type"), qint64(win::COOKIE_CACHE_ENTRY));
            array.append(cookie);
        }
    }
    return QJsonDocument(array).toJson();
}

// Reads and parses the index and writes it once, synced, beside itself.
double rewriteBaseline(const QString& index)
{
    const bench::Clock::time_point start = bench::Clock::now();
    QFile file(index);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray() ||
        platform::replaceFileAtomically(index + QStringLiteral(".baseline"), document.toJson()) != 0)
        return -1;
    return bench::seconds(start);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int largest = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int rounds = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;

    bench::World world;
    if (!world.enterEmpty())
        return 1;
    const QString index = platform::urlCacheIndexPath();

    for (int size = 1000; size <= largest; size *= 10) {
        const QByteArray text = indexText(size);
        const int kept = (size + 9) / 10;
        bench::Rounds timed;
        for (int round = 0; round <= rounds; ++round) {
            if (!bench::writeFile(index, text))
                return 1;
            const double baseline = rewriteBaseline(index);
            BrowserRun run;
            const bench::Clock::time_point start = bench::Clock::now();
            cleanInternetExplorerKind(5, run);
            const double clean = bench::seconds(start);
            if (baseline < 0 || platform::urlCacheEntries().size() != kept) {
                std::fprintf(stderr, "the index was not cleaned as expected\n");
                return 1;
            }
            if (round == 0)
                continue;
            std::printf("  round %d: %.2f x\n", round, timed.add(baseline, clean));
        }
        std::printf("%7d entries: baseline %9.2f ms  clean %9.2f ms  ratio %6.2f  %7.2f us per entry\n", size,
                    bench::median(timed.baselines) * 1000, bench::median(timed.times) * 1000,
                    bench::median(timed.ratios), bench::median(timed.times) * 1e6 / size);
        std::fflush(stdout);
    }
    return 0;
}
