// Firefox's places.sqlite as today's Firefox keeps it (the default profile;
// the other one has an older layout without those tables): each kind takes
// what the schema hangs on the pages and visits it removes, through the
// database's own foreign keys and by name where none is declared. No row is
// left that would attach to the next page Firefox gives a reused id, and
// bookmarks and kept cookies stay.

#include "BrowserFixture.h"

#include "engine/wipe/WipeTestSupport.h"

#include <QFileInfo>

#include <bitset>

namespace {

using browsertest::databaseFiles;
using browsertest::execute;
using browsertest::line;
using browsertest::query;

const char* const kDefault = "abcd1234.default";
const char* const kWork = "efgh5678.work";

// Per table, the rows that belong to a page, visit or page view that no
// longer exists (for moz_origins and the search terms: that none uses).
struct OrphanQuery
{
    const char* table;
    const char* sql;
};

const OrphanQuery kOrphans[] = {
    {"moz_historyvisits", "SELECT count(*) FROM moz_historyvisits WHERE place_id NOT IN (SELECT id FROM moz_places)"},
    {"moz_inputhistory", "SELECT count(*) FROM moz_inputhistory WHERE place_id NOT IN (SELECT id FROM moz_places)"},
    {"moz_annos", "SELECT count(*) FROM moz_annos WHERE place_id NOT IN (SELECT id FROM moz_places)"},
    {"moz_places_metadata",
     "SELECT count(*) FROM moz_places_metadata WHERE place_id NOT IN (SELECT id FROM moz_places) "
     "OR referrer_place_id NOT IN (SELECT id FROM moz_places)"},
    {"moz_places_metadata_search_queries",
     "SELECT count(*) FROM moz_places_metadata_search_queries WHERE id NOT IN "
     "(SELECT search_query_id FROM moz_places_metadata WHERE search_query_id IS NOT NULL)"},
    {"moz_places_extra", "SELECT count(*) FROM moz_places_extra WHERE place_id NOT IN (SELECT id FROM moz_places)"},
    {"moz_historyvisits_extra",
     "SELECT count(*) FROM moz_historyvisits_extra WHERE visit_id NOT IN (SELECT id FROM moz_historyvisits)"},
    {"moz_origins",
     "SELECT count(*) FROM moz_origins WHERE id NOT IN (SELECT origin_id FROM moz_places WHERE origin_id IS NOT NULL)"},
    {"moz_newtab_shortcuts_interaction",
     "SELECT count(*) FROM moz_newtab_shortcuts_interaction WHERE place_id NOT IN (SELECT id FROM moz_places)"},
};

// "<table> <count>" for each table of the layout that has orphans.
QStringList orphansIn(const QString& places)
{
    QStringList found;
    for (const OrphanQuery& orphans : kOrphans) {
        const QByteArray exists =
            QByteArray("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") + orphans.table + "'";
        if (query(places, exists.constData()) != "1")
            continue;
        const QString count = query(places, orphans.sql);
        if (count != "0")
            found << QString::fromUtf8(orphans.table) + ' ' + count;
    }
    return found;
}

class FirefoxPlaces : public browsertest::BrowserFixture
{
protected:
    QString places(const char* profile) const { return firefoxProfile(profile) + "/places.sqlite"; }
    QString cookies(const char* profile) const { return firefoxProfile(profile) + "/cookies.sqlite"; }
};

struct KindRow
{
    const char* name;
    int mask;
};

void PrintTo(const KindRow& row, std::ostream* os)
{
    *os << row.name;
}

class FirefoxPlacesAfterEachKind : public FirefoxPlaces, public ::testing::WithParamInterface<KindRow>
{
};

TEST_P(FirefoxPlacesAfterEachKind, LeaveNoForeignKeyViolationNoOrphanAndTheKeptRows)
{
    const KindRow& row = GetParam();
    setExclusions("ff", 2, {{0, ".example.com  (SID)"}, {1, QString::fromUtf8(".news.example  (café)")}});
    const char* const bookmarks = "SELECT * FROM moz_bookmarks ORDER BY id";
    const QString defaultBookmarks = query(places(kDefault), bookmarks);
    const QString workBookmarks = query(places(kWork), bookmarks);
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList lines = clean("Mozilla Firefox", row.mask);

    // One line per kind, and nothing that could not be done.
    EXPECT_EQ(lines.size(), int(std::bitset<6>(unsigned(row.mask)).count())) << lines.join('\n').toStdString();
    for (const char* profile : {kDefault, kWork}) {
        SCOPED_TRACE(profile);
        EXPECT_EQ(query(places(profile), "PRAGMA foreign_key_check"), "");
        EXPECT_EQ(query(places(profile), "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(orphansIn(places(profile)), QStringList());
        EXPECT_EQ(query(cookies(profile), "SELECT count(*) FROM moz_cookies WHERE host = '.example.com' AND name = 'SID'"),
                  "1");
    }
    EXPECT_EQ(query(places(kDefault), bookmarks), defaultBookmarks);
    EXPECT_EQ(query(places(kWork), bookmarks), workBookmarks);
    EXPECT_EQ(query(cookies(kDefault), "SELECT count(*) FROM moz_cookies WHERE host = '.news.example'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Kinds, FirefoxPlacesAfterEachKind,
                         ::testing::Values(KindRow{"Cookies", 1}, KindRow{"DownloadHistory", 2},
                                           KindRow{"EnteredAddresses", 4}, KindRow{"FormData", 8},
                                           KindRow{"History", 16}, KindRow{"TemporaryFiles", 32},
                                           KindRow{"AllKinds", 0x3F}),
                         [](const ::testing::TestParamInfo<KindRow>& info) { return std::string(info.param.name); });

// What hangs on a page goes with the page; what belongs to a page that stays
// stays (the row ids left in each table of the default profile).
struct SideTableRow
{
    const char* name;
    int mask;
    const char* left;
};

void PrintTo(const SideTableRow& row, std::ostream* os)
{
    *os << row.name;
}

class FirefoxPlacesSideTables : public FirefoxPlaces, public ::testing::WithParamInterface<SideTableRow>
{
protected:
    QString sideTables() const
    {
        const char* const tables[][2] = {
            {"metadata", "SELECT id FROM moz_places_metadata"},
            {"searches", "SELECT id FROM moz_places_metadata_search_queries"},
            {"annos", "SELECT id FROM moz_annos"},
            {"origins", "SELECT id FROM moz_origins"},
            {"places_extra", "SELECT place_id FROM moz_places_extra"},
            {"visits_extra", "SELECT visit_id FROM moz_historyvisits_extra"},
            {"newtab", "SELECT id FROM moz_newtab_shortcuts_interaction"},
        };
        QStringList parts;
        for (const auto& [label, sql] : tables) {
            const QByteArray ordered = QByteArray(sql) + " ORDER BY 1";
            parts << QString::fromUtf8(label) + ' ' + query(places(kDefault), ordered.constData());
        }
        return parts.join(QStringLiteral("; "));
    }
};

TEST_P(FirefoxPlacesSideTables, GoWithTheirPagesAndVisits)
{
    const SideTableRow& row = GetParam();
    clean("Mozilla Firefox", row.mask);
    EXPECT_EQ(sideTables().toStdString(), row.left);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FirefoxPlacesSideTables,
    ::testing::Values(
        SideTableRow{"Nothing", 0,
                     "metadata 1,2,3,4,5,6,7; searches 1,2; annos 1,2,3,4,5,6,7; origins 1,2,3,4,5,6,7,8,9,10,11; "
                     "places_extra 2,3,7; visits_extra 6,11,15; newtab 1,2"},
        // Places 11 (only downloaded) goes; 15 (bookmarked) and 16 (also
        // visited) stay without their download annotations.
        SideTableRow{"DownloadHistory", 2,
                     "metadata 1,2,3,4,5,6,7; searches 1,2; annos 1; origins 1,2,3,4,5,6,7,8,9,10,11; "
                     "places_extra 2,3,7; visits_extra 6,11,15; newtab 1,2"},
        // Places 3 and 9 go: the page views of 3 and those 9 led to, the
        // extra of 3 and of its visit, the origins of mail and forum.
        SideTableRow{"EnteredAddresses", 4,
                     "metadata 1,2,3,6,7; searches 1,2; annos 1,2,3,4,5,6,7; origins 1,2,4,5,6,7,9,10,11; "
                     "places_extra 2,7; visits_extra 6,15; newtab 1,2"},
        // The typed place 3 keeps its page view (its referrer 7 stays, reset);
        // the bookmarked ones lose theirs, their new-tab clicks and their
        // download annotations, and keep their sync extra.
        SideTableRow{"History", 16,
                     "metadata 4; searches ; annos ; origins 1,3,4,5,7,8,9; places_extra 3,7; visits_extra 11; "
                     "newtab "},
        SideTableRow{"AllKinds", 0x3F,
                     "metadata ; searches ; annos ; origins 1,4,5,7,9; places_extra 7; visits_extra ; newtab "}),
    [](const ::testing::TestParamInfo<SideTableRow>& info) { return std::string(info.param.name); });

// Today's Firefox has no downloads.sqlite: its downloads are visits of the
// download transition with their annotations (the file's path) in
// places.sqlite. Where a downloads.sqlite is (the older profile), that file
// is the download history and places.sqlite is left as it is.
TEST_F(FirefoxPlaces, DownloadHistoryIsTakenWhereTheBrowserKeepsIt)
{
    ASSERT_FALSE(QFileInfo::exists(firefoxProfile(kDefault) + "/downloads.sqlite"));
    ASSERT_TRUE(QFileInfo::exists(firefoxProfile(kWork) + "/downloads.sqlite"));
    ASSERT_TRUE(execute(places(kWork),
                        "INSERT INTO moz_historyvisits (from_visit, place_id, visit_date, visit_type, session) "
                        "VALUES (0, 2, 1337000000000000, 7, 3)"));
    const QString workPlaces = query(places(kWork), "SELECT * FROM moz_historyvisits ORDER BY id");
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList lines = clean("Mozilla Firefox", 2);

    EXPECT_EQ(lines, QStringList({line("Wiping Download History (Mozilla Firefox)")}));
    EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_historyvisits WHERE visit_type = 7"), "0");
    // The other visits stay.
    EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_historyvisits"), "20");
    EXPECT_EQ(query(places(kDefault), "SELECT id, last_visit_date FROM moz_places WHERE id >= 11 ORDER BY id"),
              "12|1337367600000000,13|1337367660000000,14|NULL,15|NULL,16|1336473300000000");
    EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_bookmarks"), "17");
    // The downloaded files' paths are nowhere in the files.
    EXPECT_FALSE(databaseFiles(places(kDefault)).contains("file:///C:/Users/alice/Downloads/"));

    EXPECT_FALSE(QFileInfo::exists(firefoxProfile(kWork) + "/downloads.sqlite"));
    EXPECT_EQ(query(places(kWork), "SELECT * FROM moz_historyvisits ORDER BY id"), workPlaces);
}

// Rows an earlier clean left without the database's foreign keys: the
// history takes them, so none attaches to the page that gets its id next.
TEST_F(FirefoxPlaces, HistoryTakesWhatAnEarlierCleanLeftBehind)
{
    ASSERT_TRUE(execute(places(kDefault),
                        "PRAGMA foreign_keys = OFF; "
                        "INSERT INTO moz_places_metadata_search_queries (id, terms) VALUES (9, 'left'); "
                        "INSERT INTO moz_places_metadata (place_id, referrer_place_id, search_query_id) "
                        "VALUES (40, NULL, 9), (1, 41, NULL); "
                        "INSERT INTO moz_places_extra (place_id, sync_json) VALUES (42, '{}'); "
                        "INSERT INTO moz_historyvisits_extra (visit_id, sync_json) VALUES (43, '{}'); "
                        "INSERT INTO moz_annos (place_id, anno_attribute_id, content) VALUES (44, 4, 'file:///x'); "
                        "INSERT INTO moz_newtab_shortcuts_interaction (place_id, event_type, timestamp_s, pinned, "
                        "tile_position) VALUES (45, 0, 1, 0, 0); "
                        "INSERT INTO moz_origins (prefix, host, frecency) VALUES ('https://', 'gone.example', 1)"));
    ASSERT_NE(query(places(kDefault), "PRAGMA foreign_key_check"), "");

    const QStringList lines = clean("Mozilla Firefox", 16);

    EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(query(places(kDefault), "PRAGMA foreign_key_check"), "");
    EXPECT_EQ(orphansIn(places(kDefault)), QStringList());
}

}  // namespace
