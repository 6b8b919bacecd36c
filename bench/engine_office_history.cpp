// The office suite's history in its settings file, at growing sizes.
//
//   engine_office_history [largest size, default 100000] [rounds, default 5]
//
// For 1,000, 10,000 and 100,000 items (up to the largest size), in a private
// world whose LibreOffice profile holds a registrymodifications.xcu of that
// many history items, each followed by an item the clean keeps:
//   - the baseline: reading the file and reading it through as XML tokens,
//     the least any reader of the file does;
//   - "list": the Applications category's listing of the history;
//   - "clean": the clean, which cuts the history items out of the text and
//     replaces the file (the file is written afresh, untimed, each round);
//   - "attributes": the listing of a file whose first item carries that
//     many attributes, against the baseline over that file, up to 10,000:
//     Qt's XML reader compares each attribute of an element with the ones
//     before it, which the baseline and the listing both pay, and at
//     100,000 that alone takes minutes.
// One untimed round first at each size. Prints each round's ratios, and per
// size the median times, the median of the per-round ratios and the time per
// item: growth is linear when the ratio stays flat from one size to the
// next. Not part of the test suite.

#include "BenchSupport.h"
#include "StartupWorld.h"

#include "engine/AppTraces.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

#include <cstdio>
#include <cstdlib>

namespace {

const int kMostAttributes = 10000;

const QByteArray kHistory = "/org.openoffice.Office.Histories/Histories/org.openoffice.Office.Histories:HistoryInfo";

QByteArray item(const QByteArray& path, const QByteArray& nodeName, const QByteArray& attributes = QByteArray())
{
    return "<item oor:path=\"" + path + "\"" + attributes + "><node oor:name=\"" + nodeName +
           "\" oor:op=\"replace\"><prop oor:name=\"Title\" oor:op=\"fuse\"><value>document</value></prop></node>"
           "</item>\n";
}

QByteArray head()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
}

// `items` history items, each followed by a setting the clean keeps.
QByteArray historyFile(int items)
{
    QByteArray text = head();
    const QByteArray pickList = kHistory + "['PickList']/ItemList";
    const QByteArray kept = "/org.openoffice.Office.Common/Misc";
    for (int i = 0; i < items; ++i) {
        text += item(pickList, "file:///C:/Documents/report%20" + QByteArray::number(i) + ".odt");
        text += item(kept, "Setting" + QByteArray::number(i));
    }
    return text + "</oor:items>\n";
}

// One history item whose element carries `count` attributes besides its path.
QByteArray attributesFile(int count)
{
    QByteArray attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"v\"";
    return head() + item(kHistory + "['PickList']/ItemList", "file:///C:/a.odt", attributes) + "</oor:items>\n";
}

// Reads the file and its XML tokens: the least any reader does.
double readBaseline(const QString& path)
{
    const bench::Clock::time_point start = bench::Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader reader(file.readAll());
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? -1 : bench::seconds(start);
}

double timeList(int expected)
{
    QStringList entries;
    const bench::Clock::time_point start = bench::Clock::now();
    apptraces::findFileEntries(apptraces::AppFile::OpenOffice, &entries);
    const double time = bench::seconds(start);
    return entries.size() == expected ? time : -1;
}

double timeClean()
{
    const bench::Clock::time_point start = bench::Clock::now();
    apptraces::cleanAppFile(apptraces::AppFile::OpenOffice, nullptr);
    return bench::seconds(start);
}

void printSize(const char* what, int size, const char* unit, const bench::Rounds& rounds)
{
    std::printf("%-10s %7d %-10s baseline %9.2f ms  %-10s %9.2f ms  ratio %6.2f  %7.2f us each\n", what, size,
                unit, bench::median(rounds.baselines) * 1000, what, bench::median(rounds.times) * 1000,
                bench::median(rounds.ratios), bench::median(rounds.times) * 1e6 / size);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int largest = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int roundCount = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;

    bench::World world;
    if (!world.enterEmpty())
        return 1;
    const QString path = platform::knownFolderPath(platform::KnownFolder::RoamingAppData) +
                         QStringLiteral("/LibreOffice/4/User/registrymodifications.xcu");

    for (int size = 1000; size <= largest; size *= 10) {
        const QByteArray history = historyFile(size);
        if (!bench::writeFile(path, history)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        bench::Rounds list;
        bench::Rounds clean;
        for (int round = 0; round <= roundCount; ++round) {
            if (!bench::writeFile(path, history))
                return 1;
            const double baseline = readBaseline(path);
            const double listed = timeList(size);
            const double cleaned = timeClean();
            if (baseline < 0 || listed < 0 || timeList(0) < 0) {
                std::fprintf(stderr, "the file was not read or not cleaned as expected\n");
                return 1;
            }
            if (round == 0)
                continue;
            std::printf("  round %d: list %.2f x, clean %.2f x\n", round, list.add(baseline, listed),
                        clean.add(baseline, cleaned));
        }
        printSize("list", size, "items", list);
        printSize("clean", size, "items", clean);

        if (size > kMostAttributes)
            continue;
        if (!bench::writeFile(path, attributesFile(size)))
            return 1;
        bench::Rounds attributes;
        for (int round = 0; round <= roundCount; ++round) {
            const double baseline = readBaseline(path);
            const double listed = timeList(1);
            if (baseline < 0 || listed < 0) {
                std::fprintf(stderr, "the file of many attributes was not listed\n");
                return 1;
            }
            if (round > 0)
                attributes.add(baseline, listed);
        }
        printSize("attributes", size, "attributes", attributes);
    }
    return 0;
}
