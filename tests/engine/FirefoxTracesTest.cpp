// Firefox's kinds on a copy of two real-layout profiles: exactly the rows
// each kind owns go, with what hangs on them; bookmarks and kept cookies
// stay; a database that cannot be used is told and left whole.

#include "BrowserFixture.h"

#include "engine/wipe/WipeTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <unistd.h>

namespace {

using browsertest::databaseFiles;
using browsertest::execute;
using browsertest::filesBelow;
using browsertest::line;
using browsertest::query;

class FirefoxTraces : public browsertest::BrowserFixture
{
protected:
    QString cookies(const char* profile) const { return firefoxProfile(profile) + "/cookies.sqlite"; }
    QString places(const char* profile) const { return firefoxProfile(profile) + "/places.sqlite"; }
    QString localCache(const char* profile) const
    {
        return local() + "/Mozilla/Firefox/Profiles/" + QString::fromUtf8(profile) + "/Cache";
    }
};

const char* const kDefault = "abcd1234.default";
const char* const kWork = "efgh5678.work";

// With the wipe switch on and off: the files go either way.
class FirefoxAllKinds : public FirefoxTraces, public ::testing::WithParamInterface<bool>
{
};

TEST_P(FirefoxAllKinds, LeaveTheKeptCookiesAndTheBookmarkedPlaces)
{
    setExclusions("ff", 3, {{0, ".example.com  (SID)"}, {2, QString::fromUtf8(".news.example  (café)")}});
    const bool wiping = GetParam();
    {
        wipetest::ScopedWipeSwitch wipe(wiping);
        const QString verb = wiping ? "Wiping" : "Deleting";

        const QStringList lines = clean("Mozilla Firefox", 0x3F);

        EXPECT_EQ(lines, QStringList({line("Deleting Cookies (Mozilla Firefox)"),
                                      line(verb + " Download History (Mozilla Firefox)"),
                                      line("Cleaning Entered Site Addresses History (Mozilla Firefox)"),
                                      line(verb + " Form Data and Passwords (Mozilla Firefox)"),
                                      line("Wiping History (Mozilla Firefox)"),
                                      line(verb + " Temporary Internet Files (Mozilla Firefox)")}));
        // The same host and name in both profiles: kept in both; a NULL
        // host forms no text and is not deleted by one.
        EXPECT_EQ(query(cookies(kDefault), "SELECT id FROM moz_cookies ORDER BY id"), "1,8,10");
        EXPECT_EQ(query(cookies(kWork), "SELECT host, name FROM moz_cookies"), ".example.com|SID");

        EXPECT_EQ(query(places(kDefault),
                        "SELECT id, typed, visit_count, frecency, last_visit_date FROM moz_places "
                        "WHERE id IN (1, 4, 7, 10) ORDER BY id"),
                  "1|0|0|-1|NULL,4|0|0|-1|NULL,7|0|0|-1|NULL,10|0|0|-1|NULL");
        EXPECT_EQ(query(places(kDefault), "SELECT id FROM moz_places ORDER BY id"), "1,4,5,7,10,14,15");
        // The hidden bookmarked places are not reset.
        const QString hidden =
            "SELECT id, typed, visit_count, frecency, last_visit_date FROM moz_places "
            "WHERE id IN (5, 14) ORDER BY id";
        EXPECT_EQ(query(places(kDefault), hidden.toUtf8()), query(originalOf(places(kDefault)), hidden.toUtf8()));
        EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_bookmarks"), "17");
        EXPECT_EQ(query(places(kWork), "SELECT id, typed, visit_count, frecency, last_visit_date FROM moz_places"),
                  "1|0|0|-1|NULL");
        for (const char* profile : {kDefault, kWork}) {
            SCOPED_TRACE(profile);
            EXPECT_EQ(query(places(profile), "SELECT count(*) FROM moz_historyvisits"), "0");
            EXPECT_EQ(query(places(profile), "SELECT count(*) FROM moz_inputhistory"), "0");
            EXPECT_FALSE(QFileInfo::exists(firefoxProfile(profile) + "/downloads.sqlite"));
            EXPECT_FALSE(QFileInfo::exists(firefoxProfile(profile) + "/formhistory.sqlite"));
            EXPECT_TRUE(QFileInfo(localCache(profile)).isDir());
            EXPECT_EQ(QDir(localCache(profile)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
            EXPECT_TRUE(QFileInfo::exists(firefoxProfile(profile) + "/prefs.js"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WipeSwitch, FirefoxAllKinds, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Wiping" : "Deleting");
                         });

// One kind at a time: what it takes and what it leaves to the others.
struct SingleKindRow
{
    const char* name;
    int mask;
    const char* defaultPlaces;
    const char* defaultVisits;  // place ids of the visits left
    const char* defaultInput;   // place ids of the input history left
    const char* workPlaces;
    const char* workVisits;
};

void PrintTo(const SingleKindRow& row, std::ostream* os)
{
    *os << row.name;
}

class FirefoxSingleKind : public FirefoxTraces, public ::testing::WithParamInterface<SingleKindRow>
{
};

TEST_P(FirefoxSingleKind, TakesItsPlacesWithTheirVisitsAndInputHistory)
{
    const SingleKindRow& row = GetParam();
    // A visit of a place that no longer exists, and an input history row
    // of one.
    ASSERT_TRUE(execute(places(kDefault),
                        "INSERT INTO moz_historyvisits (place_id, visit_date, visit_type) "
                        "VALUES (99, 1, 1); INSERT INTO moz_inputhistory VALUES (98, 'x', 1)"));

    clean("Mozilla Firefox", row.mask);

    EXPECT_EQ(query(places(kDefault), "SELECT id FROM moz_places ORDER BY id"), row.defaultPlaces);
    EXPECT_EQ(query(places(kDefault), "SELECT DISTINCT place_id FROM moz_historyvisits ORDER BY place_id"),
              row.defaultVisits);
    EXPECT_EQ(query(places(kDefault), "SELECT place_id FROM moz_inputhistory ORDER BY place_id"), row.defaultInput);
    EXPECT_EQ(query(places(kWork), "SELECT id FROM moz_places ORDER BY id"), row.workPlaces);
    EXPECT_EQ(query(places(kWork), "SELECT DISTINCT place_id FROM moz_historyvisits ORDER BY place_id"),
              row.workVisits);
    // Typed and bookmarked: stays, no longer typed; typed and not: untouched
    // by the history.
    EXPECT_EQ(query(places(kDefault), "SELECT typed FROM moz_places WHERE id = 1"), row.mask == 4 ? "0" : "1");
    EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_bookmarks"), "17");
}

INSTANTIATE_TEST_SUITE_P(Kinds, FirefoxSingleKind,
                         ::testing::Values(
                             // The orphans are the history's, not the typed addresses'.
                             SingleKindRow{"EnteredAddresses", 4, "1,2,4,5,6,7,8,10,11,12,13,14,15,16",
                                           "1,2,4,6,7,8,11,12,13,15,16,99", "1,2,8,98", "1,2,4", "1,2,4"},
                             SingleKindRow{"History", 16, "1,3,4,5,7,9,10,14,15", "3,9", "3", "1,3", "3"}));

// The visits the typed addresses leave: all but those of 3 and 9.
TEST_F(FirefoxTraces, EnteredAddressesKeepTheOtherVisits)
{
    clean("Mozilla Firefox", 4);
    EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_historyvisits"), "18");
}

// With a bookmark table that cannot be read, no place is known to be kept:
// nothing changes, and the database is told.
TEST_F(FirefoxTraces, WithoutReadableBookmarksThePlacesStayWhole)
{
    ASSERT_TRUE(execute(places(kDefault), "ALTER TABLE moz_bookmarks RENAME TO moz_bookmarks_old"));
    const QString before = query(places(kDefault), "SELECT * FROM moz_places ORDER BY id");
    const QString visits = query(places(kDefault), "SELECT * FROM moz_historyvisits ORDER BY id");

    const QStringList lines = clean("Mozilla Firefox", 4 | 16);

    EXPECT_EQ(query(places(kDefault), "SELECT * FROM moz_places ORDER BY id"), before);
    EXPECT_EQ(query(places(kDefault), "SELECT * FROM moz_historyvisits ORDER BY id"), visits);
    EXPECT_EQ(lines.filter("not removed: " + places(kDefault)).size(), 2) << lines.join('\n').toStdString();
    // The other profile is still cleaned.
    EXPECT_EQ(query(places(kWork), "SELECT id FROM moz_places"), "1");
}

// A bookmark whose fk is text that looks like SQL keeps no place and widens
// no statement.
TEST_F(FirefoxTraces, ABookmarkValueThatIsNoPlaceIdProtectsNothing)
{
    ASSERT_TRUE(execute(places(kWork),
                        "INSERT INTO moz_bookmarks (type, fk, parent, position) "
                        "VALUES (1, '2) OR (1=1', 2, 9), (1, '4', 2, 10)"));
    clean("Mozilla Firefox", 16);
    // '4' is stored as the number 4 (the column is an integer): it protects 4.
    EXPECT_EQ(query(places(kWork), "SELECT id FROM moz_places ORDER BY id"), "1,3,4");
}

// Quotes in host or name, and the same name on other hosts: each cookie
// goes by its own host and name only.
TEST_F(FirefoxTraces, CookiesGoByTheirOwnHostAndName)
{
    setExclusions("ff", 1, {{0, ".example.com  (SID)"}});
    ASSERT_TRUE(QFile::remove(cookies(kWork)));

    const QStringList lines = clean("Mozilla Firefox", 1);

    EXPECT_EQ(query(cookies(kDefault), "SELECT host, name FROM moz_cookies ORDER BY id"),
              ".example.com|SID,NULL|orphan");
    // A profile without the database is passed over silently.
    EXPECT_EQ(lines, QStringList({line("Deleting Cookies (Mozilla Firefox)")}));
    EXPECT_FALSE(QFileInfo::exists(cookies(kWork)));
}

// A hook that every new connection runs: it turns secure delete off, as
// SQLite without Debian's default has it.
int secureDeleteOff(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_exec(db, "PRAGMA secure_delete = OFF", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}

class SecureDeleteOff
{
public:
    SecureDeleteOff() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(secureDeleteOff)); }
    ~SecureDeleteOff() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(secureDeleteOff)); }
};

TEST_F(FirefoxTraces, DeletedCookiesAreNowhereInTheFile)
{
    SecureDeleteOff off;
    // The hook does what it says: a plain delete leaves the bytes behind.
    const QString control = env.path() + "/control.sqlite";
    ASSERT_TRUE(QFile::copy(cookies(kDefault), control));
    ASSERT_TRUE(execute(control, "DELETE FROM moz_cookies WHERE name IN ('__utma', 'session''id')"));
    ASSERT_TRUE(databaseFiles(control).contains("__utma"));

    clean("Mozilla Firefox", 1);

    // Only the cookie without host, which no text names.
    EXPECT_EQ(query(cookies(kDefault), "SELECT name FROM moz_cookies"), "orphan");
    const QByteArray bytes = databaseFiles(cookies(kDefault));
    EXPECT_FALSE(bytes.contains("__utma"));
    EXPECT_FALSE(bytes.contains("session'id"));
}

// A database reached through a link below the user's folder is not opened:
// the file behind the link stays, and the one in the profile is told.
TEST_F(FirefoxTraces, ADatabaseBehindALinkIsToldAndLeftAlone)
{
    const QString outside = env.path() + "/outside.sqlite";
    ASSERT_TRUE(QFile::rename(cookies(kWork), outside));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(cookies(kWork)).constData()), 0);

    const QStringList lines = clean("Mozilla Firefox", 1);

    EXPECT_EQ(query(outside, "SELECT count(*) FROM moz_cookies"), "3");
    EXPECT_EQ(lines.filter("not removed: " + cookies(kWork)).size(), 1) << lines.join('\n').toStdString();
    EXPECT_EQ(query(cookies(kDefault), "SELECT name FROM moz_cookies"), "orphan");
}

// The roaming app data folder made a link to where it went: no profile
// behind it is opened, changed or removed, and each kind that looks there
// says so (D52).
TEST_F(FirefoxTraces, AProfilesFolderReachedThroughALinkIsToldAndLeftAlone)
{
    const QString moved = env.path() + "/outside";
    // The program's own folder, which its log makes in app data wherever
    // that is: no cleaner's root.
    ASSERT_TRUE(QDir().mkpath(roaming() + "/QOR"));
    ASSERT_TRUE(enginetest::moveBehindLink(roaming(), moved));
    const std::string before = qortest::describeTree(moved);
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList lines = clean("Mozilla Firefox", 0x1F);

    EXPECT_EQ(qortest::describeTree(moved), before);
    const QString told = "not removed: " + roaming() + "/Mozilla/Firefox/Profiles (a symbolic link: " + roaming() + ")";
    EXPECT_EQ(lines.filter(told).size(), 5) << lines.join('\n').toStdString();
}

// A profile folder whose name is not valid UTF-8 cannot be named by text
// (it would turn into another name): it is told and left; the others are
// cleaned.
TEST_F(FirefoxTraces, AProfileNameThatIsNotUtf8IsToldAndLeft)
{
    const QByteArray odd = QFile::encodeName(roaming() + "/Mozilla/Firefox/Profiles/") + "bad\xff.default";
    ASSERT_EQ(::rename(QFile::encodeName(firefoxProfile(kWork)).constData(), odd.constData()), 0);
    const QString shown = QFile::decodeName(odd);
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList lines = clean("Mozilla Firefox", 1 | 2);

    const QString reason = " (the name is not valid UTF-8)";
    EXPECT_EQ(lines, QStringList({line("Deleting Cookies (Mozilla Firefox)"),
                                  line("not removed: " + shown + "/cookies.sqlite" + reason),
                                  line("Wiping Download History (Mozilla Firefox)"),
                                  line("not overwritten: " + shown + "/downloads.sqlite" + reason)}));
    EXPECT_EQ(query(QByteArray(odd + "/cookies.sqlite"), "SELECT count(*) FROM moz_cookies"), "3");
    EXPECT_EQ(::access(QByteArray(odd + "/downloads.sqlite").constData(), F_OK), 0);
    EXPECT_EQ(query(cookies(kDefault), "SELECT name FROM moz_cookies"), "orphan");
    EXPECT_EQ(query(places(kDefault), "SELECT count(*) FROM moz_historyvisits WHERE visit_type = 7"), "0");
    // Back under a name the temporary folder's removal can handle.
    ::rename(odd.constData(), QFile::encodeName(firefoxProfile(kWork)).constData());
}

}  // namespace
