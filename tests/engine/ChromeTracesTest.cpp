// Chrome's kinds on a copy of a real-layout default profile: each kind
// empties its tables and what hangs on them, and only in the default
// profile; a locked database is told and left whole, without a hang.

#include "BrowserFixture.h"

#include "core/IniFilePath.h"
#include "engine/wipe/WipeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <utility>

#include <unistd.h>

namespace {

using browsertest::execute;
using browsertest::filesBelow;
using browsertest::line;
using browsertest::query;

class ChromeTraces : public browsertest::BrowserFixture
{
protected:
    QString database(const char* name) const { return chromeProfile() + '/' + QString::fromUtf8(name); }
};

// The tables of History that hold the pages, the visits and the downloads,
// and what hangs on them.
const char* const kHistoryTables[] = {"urls",
                                      "visits",
                                      "visit_source",
                                      "keyword_search_terms",
                                      "segments",
                                      "segment_usage",
                                      "visited_links",
                                      "content_annotations",
                                      "context_annotations",
                                      "clusters",
                                      "clusters_and_visits",
                                      "cluster_keywords",
                                      "cluster_visit_duplicates",
                                      "downloads",
                                      "downloads_url_chains",
                                      "downloads_slices"};

TEST_F(ChromeTraces, AllKindsEmptyTheDefaultProfileOnly)
{
    setExclusions("gc", 2, {{0, ".example.com  (SID)"}, {1, QString::fromUtf8(".news.example  (café)")}});
    wipetest::ScopedWipeSwitch wipe(true);
    const QStringList otherProfile = filesBelow(chromeProfile("Profile 1"));
    ASSERT_FALSE(otherProfile.isEmpty());

    const QStringList lines = clean("Google Chrome", 0x3F);

    EXPECT_EQ(
        lines,
        QStringList({line("Deleting Cookies (Google Chrome)"), line("Wiping Download History (Google Chrome)"),
                     line("Cleaning Entered Site Addresses History (Google Chrome)"),
                     line("Deleting Form Data and Passwords (Google Chrome)"), line("Wiping History (Google Chrome)"),
                     line("Wiping Temporary Internet Files (Google Chrome)")}));
    EXPECT_EQ(query(database("Cookies"), "SELECT host_key, name FROM cookies ORDER BY rowid"),
              QString::fromUtf8(".example.com|SID,.news.example|café"));
    for (const char* table : kHistoryTables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(query(database("History"), QByteArray("SELECT count(*) FROM ") + table), "0");
    }
    EXPECT_EQ(query(database("History"), "SELECT count(*) > 0 FROM meta"), "1");
    EXPECT_EQ(query(database("Top Sites"), "SELECT count(*) FROM top_sites"), "0");
    EXPECT_EQ(query(database("Web Data"),
                    "SELECT (SELECT count(*) FROM autofill), "
                    "(SELECT count(*) FROM autofill_dates), "
                    "(SELECT count(*) FROM autofill_profiles), "
                    "(SELECT count(*) FROM credit_cards)"),
              "0|0|1|1");
    EXPECT_TRUE(QFileInfo(database("Cache")).isDir());
    EXPECT_EQ(filesBelow(database("Cache")), QStringList());

    // The other profile: the same files, byte for byte.
    EXPECT_EQ(filesBelow(chromeProfile("Profile 1")), otherProfile);
    for (const QString& file : otherProfile) {
        const QString copy = chromeProfile("Profile 1") + '/' + file;
        EXPECT_EQ(qortest::readFile(copy), qortest::readFile(originalOf(copy))) << file.toStdString();
    }
}

// The local app data folder made a link to where it went: nothing behind it
// is opened, changed or removed, and every kind says so for each file it
// works on (the history for History and Top Sites) (D52).
TEST_F(ChromeTraces, AUserDataFolderReachedThroughALinkIsToldAndLeftAlone)
{
    const QString moved = env.path() + "/outside";
    ASSERT_TRUE(enginetest::moveBehindLink(local(), moved));
    const std::string before = qortest::describeTree(moved);
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList lines = clean("Google Chrome", 0x3F);

    EXPECT_EQ(qortest::describeTree(moved), before);
    EXPECT_EQ(lines.filter("not removed: " + chromeProfile()).size(), 7) << lines.join('\n').toStdString();
}

TEST_F(ChromeTraces, EnteredAddressesClearTheSearchTermsAndTypedCountsOnly)
{
    clean("Google Chrome", 4);
    EXPECT_EQ(query(database("History"), "SELECT count(*) FROM keyword_search_terms"), "0");
    EXPECT_EQ(query(database("History"), "SELECT count(*), max(typed_count) FROM urls"), "6|0");
    EXPECT_EQ(query(database("History"), "SELECT count(*) FROM visits"), "14");
    EXPECT_EQ(query(database("History"), "SELECT count(*) FROM downloads"), "3");
}

TEST_F(ChromeTraces, HistoryKeepsTheDownloads)
{
    clean("Google Chrome", 16);
    EXPECT_EQ(query(database("History"), "SELECT count(*) FROM urls"), "0");
    EXPECT_EQ(query(database("History"), "SELECT count(*) FROM visit_source"), "0");
    EXPECT_EQ(query(database("History"), "SELECT count(*) FROM downloads"), "3");
}

// The history takes what Chrome keeps of the visited pages beside the pages
// and visits themselves: the links seen visited, the pages' annotations,
// the clusters of visits, and the most visited pages in Top Sites.
TEST_F(ChromeTraces, HistoryTakesWhatHangsOnThePagesAndTopSites)
{
    const QStringList lines = clean("Google Chrome", 16);

    EXPECT_EQ(lines, QStringList({line("Wiping History (Google Chrome)")}));
    EXPECT_EQ(query(database("History"),
                    "SELECT (SELECT count(*) FROM visited_links), (SELECT count(*) FROM content_annotations), "
                    "(SELECT count(*) FROM context_annotations), (SELECT count(*) FROM clusters), "
                    "(SELECT count(*) FROM clusters_and_visits), (SELECT count(*) FROM cluster_keywords), "
                    "(SELECT count(*) FROM cluster_visit_duplicates)"),
              "0|0|0|0|0|0|0");
    EXPECT_EQ(query(database("Top Sites"), "SELECT count(*) FROM top_sites"), "0");
    // A page's title, nowhere in the files any more.
    const std::pair<const char*, const char*> titles[] = {{"History", "World news"}, {"Top Sites", "Example Home"}};
    for (const auto& [name, title] : titles) {
        EXPECT_EQ(query(database(name), "PRAGMA integrity_check"), "ok") << name;
        EXPECT_FALSE(browsertest::databaseFiles(database(name)).contains(title)) << name;
    }
}

// A History from before those tables, and no Top Sites: the kind empties
// what there is and has nothing to tell.
TEST_F(ChromeTraces, AnOlderHistoryWithoutTheSideTablesIsCleanedAllTheSame)
{
    ASSERT_TRUE(execute(database("History"),
                        "DROP TABLE visited_links; DROP TABLE content_annotations; DROP TABLE context_annotations; "
                        "DROP TABLE clusters; DROP TABLE clusters_and_visits; DROP TABLE cluster_keywords; "
                        "DROP TABLE cluster_visit_duplicates"));
    ASSERT_TRUE(QFile::remove(database("Top Sites")));

    const QStringList lines = clean("Google Chrome", 16);

    EXPECT_EQ(lines, QStringList({line("Wiping History (Google Chrome)")}));
    EXPECT_EQ(query(database("History"), "SELECT (SELECT count(*) FROM urls), (SELECT count(*) FROM visits)"), "0|0");
    EXPECT_FALSE(QFileInfo::exists(database("Top Sites")));
}

// The download chains and slices go with the downloads.
TEST_F(ChromeTraces, DownloadHistoryTakesTheUrlChainsToo)
{
    clean("Google Chrome", 2);
    EXPECT_EQ(query(database("History"),
                    "SELECT (SELECT count(*) FROM downloads), (SELECT count(*) FROM downloads_url_chains), "
                    "(SELECT count(*) FROM downloads_slices), (SELECT count(*) FROM urls)"),
              "0|0|0|6");
}

// A browser that holds History: its rows stay, each kind that needs it says
// so after its line, and the run goes on.
TEST_F(ChromeTraces, ALockedHistoryIsToldAndKept)
{
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database("History")).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; DELETE FROM segments", nullptr, nullptr, nullptr), SQLITE_OK);
    wipetest::ScopedWipeSwitch wipe(false);

    const QStringList lines = clean("Google Chrome", 0x3F);

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    const QString locked = line("not removed: " + database("History") + " (database is locked)");
    EXPECT_EQ(
        lines,
        QStringList({line("Deleting Cookies (Google Chrome)"), line("Wiping Download History (Google Chrome)"), locked,
                     line("Cleaning Entered Site Addresses History (Google Chrome)"), locked,
                     line("Deleting Form Data and Passwords (Google Chrome)"), line("Wiping History (Google Chrome)"),
                     locked, line("Deleting Temporary Internet Files (Google Chrome)")}));
    EXPECT_EQ(query(database("History"),
                    "SELECT (SELECT count(*) FROM urls), (SELECT count(*) FROM downloads), "
                    "(SELECT max(typed_count) FROM urls)"),
              "6|3|4");
    // The other databases were cleaned.
    EXPECT_EQ(query(database("Cookies"), "SELECT count(*) FROM cookies"), "0");
    EXPECT_EQ(query(database("Web Data"), "SELECT count(*) FROM autofill"), "0");
}

// Something at the INI file's place that cannot be read: no cookie kind
// runs without its exclusions, and each says so in place of its line.
TEST_F(ChromeTraces, AnUnreadableExclusionListDeletesNoCookie)
{
    ASSERT_TRUE(QDir().mkpath(iniFilePath()));  // a folder: root can read any file
    const QString firefoxCookies = firefoxProfile("abcd1234.default") + "/cookies.sqlite";

    const QStringList lines = clean("Google Chrome", 1) + clean("Mozilla Firefox", 1);

    EXPECT_EQ(lines, QStringList({line("Skipping Cookies (Google Chrome): the exclusion list cannot be read"),
                                  line("Skipping Cookies (Mozilla Firefox): the exclusion list cannot be read")}));
    EXPECT_EQ(query(database("Cookies"), "SELECT count(*) FROM cookies"), "10");
    EXPECT_EQ(query(firefoxCookies, "SELECT count(*) FROM moz_cookies"), "11");
}

}  // namespace
