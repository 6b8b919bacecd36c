// The browser profiles the suite builds from the project's own files, and
// the copy every browser test starts from.

#include "BrowserFixture.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

using namespace browsertest;

namespace {

// One database the fixture's profiles must hold: its expected user_version, its expected journal
// mode, and the text one query over it must return.
struct DatabaseRow
{
    const char* path;  // below AppData
    const char* version;
    const char* journalMode;
    const char* sql;
    const char* result;
};

// Firefox rows count the rows of a table. Chrome rows keep user_version 0 and read their version
// from the meta table instead. The rows mix "wal" and "delete" journal modes.
const DatabaseRow kDatabases[] = {
    {"Roaming/Mozilla/Firefox/Profiles/abcd1234.default/places.sqlite", "86", "wal", "SELECT count(*) FROM moz_places",
     "16"},
    {"Roaming/Mozilla/Firefox/Profiles/abcd1234.default/cookies.sqlite", "4", "wal", "SELECT count(*) FROM moz_cookies",
     "11"},
    {"Roaming/Mozilla/Firefox/Profiles/abcd1234.default/formhistory.sqlite", "3", "delete",
     "SELECT count(*) FROM moz_formhistory", "5"},
    {"Roaming/Mozilla/Firefox/Profiles/efgh5678.work/places.sqlite", "11", "wal", "SELECT count(*) FROM moz_places",
     "4"},
    {"Roaming/Mozilla/Firefox/Profiles/efgh5678.work/cookies.sqlite", "4", "wal", "SELECT count(*) FROM moz_cookies",
     "3"},
    {"Roaming/Mozilla/Firefox/Profiles/efgh5678.work/downloads.sqlite", "8", "delete",
     "SELECT count(*) FROM moz_downloads", "1"},
    {"Local/Google/Chrome/User Data/Default/History", "0", "delete", "SELECT value FROM meta WHERE key = 'version'",
     "70"},
    {"Local/Google/Chrome/User Data/Default/Top Sites", "0", "delete", "SELECT value FROM meta WHERE key = 'version'",
     "5"},
    {"Local/Google/Chrome/User Data/Default/Cookies", "0", "delete", "SELECT value FROM meta WHERE key = 'version'",
     "5"},
    {"Local/Google/Chrome/User Data/Default/Web Data", "0", "delete", "SELECT value FROM meta WHERE key = 'version'",
     "45"},
};

}  // namespace

TEST_F(BrowserFixture, DatabasesHaveTheBrowsersVersionsJournalModesAndRows)
{
    // The parent folder of local(), so that each row's path, which starts with "Roaming/" or
    // "Local/", resolves below the same AppData folder.
    const QString appData = QFileInfo(local()).path();
    for (const DatabaseRow& row : kDatabases) {
        // Names the row's database in any failure below, since one loop checks all ten.
        SCOPED_TRACE(row.path);
        const QString database = appData + '/' + QString::fromUtf8(row.path);
        // query gives its result as text, so each expected value is a string, such as "86".
        EXPECT_EQ(query(database, "PRAGMA user_version"), row.version);
        EXPECT_EQ(query(database, "PRAGMA journal_mode"), row.journalMode);
        EXPECT_EQ(query(database, row.sql), row.result);
    }
}

TEST_F(BrowserFixture, SecondChromeProfileIsTheDefaultByteForByte)
{
    const QString defaultProfile = chromeProfile();
    // The default profile's files as paths relative to it, such as "Cache/index".
    const QStringList files = filesBelow(defaultProfile);
    EXPECT_EQ(files,
              QStringList({"Bookmarks", "Cache/data_0", "Cache/data_1", "Cache/data_2", "Cache/data_3",
                           "Cache/f_000001", "Cache/f_000002", "Cache/index", "Cookies", "History", "Top Sites", "Web Data"}));
    // The second profile must hold exactly the same relative paths before its contents are
    // compared.
    EXPECT_EQ(filesBelow(chromeProfile("Profile 1")), files);
    for (const QString& file : files)
        EXPECT_EQ(qortest::readFile(chromeProfile("Profile 1") + '/' + file),
                  qortest::readFile(defaultProfile + '/' + file))
            << file.toStdString();
    EXPECT_EQ(QFileInfo(defaultProfile + "/Cache/index").size(), 1024);
    EXPECT_TRUE(QFileInfo::exists(local() + "/Google/Chrome/Application/chrome.exe"));
    // The copy is the test's, the original is untouched and apart.
    EXPECT_NE(originalOf(defaultProfile), defaultProfile);
    // Same bytes in the original and in the copy, though the two paths differ.
    EXPECT_EQ(qortest::readFile(originalOf(defaultProfile + "/Cookies")),
              qortest::readFile(defaultProfile + "/Cookies"));
}

TEST(CopyTreeWritable, FailsAtOnceWhenTheSourceIsMissing)
{
    // A scratch folder for this test alone, since it uses no browser fixture.
    qortest::ScopedTestEnvironment env;
    EXPECT_FALSE(qortest::copyTreeWritable(env.path() + "/absent", env.path() + "/copy"));
    // A failed copy must leave no partial destination behind.
    EXPECT_FALSE(QFileInfo::exists(env.path() + "/copy"));
}
