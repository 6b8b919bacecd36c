// What a browser database keeps beside its rows goes with them: the
// write-ahead log that a running browser's connection keeps, the rollback
// journal SQLite deletes at commit, the free space of rows the browser
// deleted earlier, and cookies whose host no text comparison finds. What
// cannot be cleared is told.

#include "BrowserFixture.h"

#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/VolumeReserve.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cstring>

namespace {

using browsertest::databaseFiles;
using browsertest::execute;
using browsertest::line;
using browsertest::query;

const QByteArray kMarker = "QOR-SIDE-MARKER";
const char* const kDefault = "abcd1234.default";

const char* const kNewPlace =
    "INSERT INTO moz_places (url, title, rev_host, visit_count) "
    "VALUES ('https://example.org/QOR-SIDE-MARKER', 'QOR-SIDE-MARKER', 'gro.elpmaxe.', 1)";
const char* const kNewChromeCookie =
    "INSERT INTO cookies VALUES (13000000000000099, '.example.org', 'QOR-SIDE-MARKER', 'v', '/', 0, 0, 0, 0, 1, 1)";

// Pages of rows the browser deleted without secure delete, at the end of
// the file, where a vacuum cuts them off. Its journal stays in memory: one
// on the disk would leave the rows in freed blocks before any clean.
const char* const kDeletedPages =
    "PRAGMA secure_delete = OFF; PRAGMA journal_mode = MEMORY; "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 16) "
    "INSERT INTO urls (url, last_visit_time) SELECT i || replace(hex(zeroblob(1000)), '00', 'QOR-SIDE-MARKER '), 1 "
    "FROM n; "
    "DELETE FROM urls WHERE url LIKE '%QOR-SIDE-MARKER%'";

// A connection held open as a running browser holds one.
class BrowserConnection
{
public:
    explicit BrowserConnection(const QString& database)
    {
        sqlite3_open(QFile::encodeName(database).constData(), &m_db);
    }
    ~BrowserConnection() { sqlite3_close(m_db); }
    bool run(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The first column of the first row, as the browser reads it now.
    QString value(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        QString text;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* m_db = nullptr;
};

// A browser's database, what the browser did in it, and the kind that
// cleans it.
struct DatabaseRow
{
    const char* name;
    bool firefox;  // else Chrome
    const char* database;
    const char* browserDid;
    int mask;
};

void PrintTo(const DatabaseRow& row, std::ostream* os)
{
    *os << row.name;
}

class BrowserSideFiles : public browsertest::BrowserFixture
{
protected:
    QString profileOf(const DatabaseRow& row) const { return row.firefox ? firefoxProfile(kDefault) : chromeProfile(); }
    QStringList cleanKind(const DatabaseRow& row)
    {
        return clean(row.firefox ? "Mozilla Firefox" : "Google Chrome", row.mask);
    }
    QString places() const { return firefoxProfile(kDefault) + "/places.sqlite"; }
    QString firefoxCookies() const { return firefoxProfile(kDefault) + "/cookies.sqlite"; }
    QString chromeDatabase(const char* name) const { return chromeProfile() + '/' + QString::fromUtf8(name); }
};

// Firefox keeps its places in a log; the browser's own connection stays
// open while the history is cleaned. Idle, it blocks nothing: the log is
// copied into the file and emptied, and no page that held the place is
// left. Reading, it keeps the log from being emptied, and that is told.
struct LogRow
{
    const char* name;
    const char* browserDoes;  // after adding the place, with its connection kept open
    bool blocked;
};

void PrintTo(const LogRow& row, std::ostream* os)
{
    *os << row.name;
}

class BrowserSideFilesLog : public BrowserSideFiles, public ::testing::WithParamInterface<LogRow>
{
};

TEST_P(BrowserSideFilesLog, IsEmptiedOrTold)
{
    const LogRow& row = GetParam();
    BrowserConnection browser(places());
    // In the log and, copied there, in the file too.
    ASSERT_TRUE(browser.run(kNewPlace));
    ASSERT_TRUE(browser.run("PRAGMA wal_checkpoint(PASSIVE)"));
    ASSERT_TRUE(browser.run(row.browserDoes));
    ASSERT_TRUE(databaseFiles(places()).contains(kMarker));

    const QStringList lines = clean("Mozilla Firefox", 16);

    QStringList expected = {line("Wiping History (Mozilla Firefox)")};
    if (row.blocked)
        expected << line("not overwritten: " + places() + "-wal (not checkpointed: database is locked)");
    EXPECT_EQ(lines, expected);
    if (!row.blocked) {
        EXPECT_FALSE(databaseFiles(places()).contains(kMarker));
        EXPECT_EQ(QFileInfo(places() + "-wal").size(), 0);
    }
    // Either way the browser goes on with a sound database without the place.
    browser.run("COMMIT");
    EXPECT_EQ(browser.value("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(browser.value("SELECT count(*) FROM moz_places WHERE title = 'QOR-SIDE-MARKER'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Browser, BrowserSideFilesLog,
                         ::testing::Values(LogRow{"Idle", "SELECT 1", false},
                                           LogRow{"Reading", "BEGIN; SELECT count(*) FROM moz_places", true}));

// A cookie whose host is stored as a BLOB, or holds a NUL, is decided on
// its text as the exclusion dialog shows it, and deleted by its row.
class BrowserSideFilesHost : public BrowserSideFiles, public ::testing::WithParamInterface<DatabaseRow>
{
};

TEST_P(BrowserSideFilesHost, IsDecidedOnItsTextAndDeletedByRow)
{
    const DatabaseRow& row = GetParam();
    const QString database = profileOf(row) + '/' + row.database;
    ASSERT_TRUE(execute(database, row.browserDid));
    // The text the exclusion dialog lists for both.
    setExclusions(row.firefox ? "ff" : "gc", 1, {{0, ".blob.example  (keep)"}});

    const QStringList lines = cleanKind(row);

    EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    const QByteArray table = row.firefox ? "moz_cookies" : "cookies";
    EXPECT_EQ(query(database, "SELECT name FROM " + table + " WHERE name IN ('keep', 'QOR-SIDE-MARKER')"), "keep");
    EXPECT_FALSE(databaseFiles(database).contains(kMarker));
}

// A kept cookie "keep" and one that goes, both on the same stored host.
#define QOR_BLOB_HOST "CAST('.blob.example' AS BLOB)"
#define QOR_NUL_HOST "CAST(X'2E626C6F622E6578616D706C65007461696C' AS TEXT)"  // ".blob.example\0tail"

INSTANTIATE_TEST_SUITE_P(
    Cookies, BrowserSideFilesHost,
    ::testing::Values(DatabaseRow{"FirefoxBlob", true, "cookies.sqlite",
                                  "INSERT INTO moz_cookies (host, name) VALUES (" QOR_BLOB_HOST
                                  ", 'keep'), (" QOR_BLOB_HOST ", 'QOR-SIDE-MARKER')",
                                  1},
                      DatabaseRow{"FirefoxNul", true, "cookies.sqlite",
                                  "INSERT INTO moz_cookies (host, name) VALUES (" QOR_NUL_HOST
                                  ", 'keep'), (" QOR_NUL_HOST ", 'QOR-SIDE-MARKER')",
                                  1},
                      DatabaseRow{"ChromeBlob", false, "Cookies",
                                  "INSERT INTO cookies VALUES (13000000000000091, " QOR_BLOB_HOST
                                  ", 'keep', 'v', '/', 0, 0, 0, 0, 1, 1), (13000000000000092, " QOR_BLOB_HOST
                                  ", 'QOR-SIDE-MARKER', 'v', '/', 0, 0, 0, 0, 1, 1)",
                                  1}));

#undef QOR_NUL_HOST
#undef QOR_BLOB_HOST

// Rows the browser deleted before, without secure delete, leave their bytes
// in the file's free space; a kind's clean leaves none, in a log database
// and in a journal one alike, whichever table the kind itself empties.
class BrowserSideFilesFreeSpace : public BrowserSideFiles, public ::testing::WithParamInterface<DatabaseRow>
{
};

TEST_P(BrowserSideFilesFreeSpace, KeepsNoRowDeletedEarlier)
{
    const DatabaseRow& row = GetParam();
    const QString database = profileOf(row) + '/' + row.database;
    ASSERT_TRUE(execute(database, row.browserDid));
    ASSERT_TRUE(databaseFiles(database).contains(kMarker));

    const QStringList lines = cleanKind(row);

    EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_FALSE(databaseFiles(database).contains(kMarker));
    EXPECT_EQ(query(database, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BrowserSideFilesFreeSpace,
    ::testing::Values(DatabaseRow{"FirefoxCookies", true, "cookies.sqlite",
                                  "PRAGMA secure_delete = OFF; "
                                  "INSERT INTO moz_cookies (host, name) VALUES ('.example.org', 'QOR-SIDE-MARKER'); "
                                  "DELETE FROM moz_cookies WHERE name = 'QOR-SIDE-MARKER'",
                                  1},
                      DatabaseRow{"ChromeDownloads", false, "History",
                                  "PRAGMA secure_delete = OFF; "
                                  "INSERT INTO urls (url, last_visit_time) VALUES ('QOR-SIDE-MARKER', 1); "
                                  "DELETE FROM urls WHERE url = 'QOR-SIDE-MARKER'",
                                  2}));

// Every new connection stops at its first VACUUM, as one that cannot get
// the room or the lock it needs.
int stopVacuum(unsigned type, void* db, void*, void* sql)
{
    if (type == SQLITE_TRACE_STMT && std::strcmp(static_cast<const char*>(sql), "VACUUM") == 0)
        sqlite3_interrupt(static_cast<sqlite3*>(db));
    return 0;
}

int traceVacuum(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, stopVacuum, db);
    return SQLITE_OK;
}

TEST_F(BrowserSideFiles, AVacuumThatCannotRunIsTold)
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceVacuum));
    const QStringList lines = clean("Google Chrome", 8);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(traceVacuum));

    EXPECT_EQ(lines,
              QStringList({line("Deleting Form Data and Passwords (Google Chrome)"),
                           line("not overwritten: " + chromeDatabase("Web Data") + " (not vacuumed: interrupted)")}));
    // The rows still went.
    EXPECT_EQ(query(chromeDatabase("Web Data"), "SELECT count(*) FROM autofill"), "0");
}

// On the disk itself: the profile on an ext4 image of its own, the image
// read after the clean and the unmount. The journal SQLite deletes at
// commit, the log a browser's connection keeps open and the end of a file
// that the vacuum cuts off held the rows; none leaves them in blocks the
// file system freed.
class BrowserSideFilesOnDisk : public BrowserSideFiles, public ::testing::WithParamInterface<DatabaseRow>
{
};

TEST_P(BrowserSideFilesOnDisk, LeaveNoCopyInFreedBlocks)
{
    const DatabaseRow& row = GetParam();
    const QString profile = profileOf(row);
    const QString original = profile + ".orig";
    const QString image = env.path() + "/profile.img";
    ASSERT_TRUE(QDir().rename(profile, original));
    enginetest::ScopedMount ext4;
    if (!ext4.mountExt4Image(image, profile, 16 << 20))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << ext4.error.toStdString();
    for (const QString& name : QDir(original).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(original + '/' + name, profile + '/' + name));
    const QString database = profile + '/' + row.database;
    {
        platform::Directory volume;
        ASSERT_TRUE(platform::fileSystem().openDirectory(profile, &volume).ok());
        BrowserConnection browser(database);
        ASSERT_TRUE(browser.run(row.browserDid));
        ASSERT_TRUE(platform::syncVolume(volume).ok());
        ASSERT_TRUE(qortest::readFile(image).contains(kMarker));

        const QStringList lines = cleanKind(row);
        EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    }
    ASSERT_TRUE(ext4.unmount()) << ext4.error.toStdString();
    EXPECT_FALSE(qortest::readFile(image).contains(kMarker));
}

INSTANTIATE_TEST_SUITE_P(Databases, BrowserSideFilesOnDisk,
                         ::testing::Values(DatabaseRow{"RollbackJournal", false, "Cookies", kNewChromeCookie, 1},
                                           DatabaseRow{"WriteAheadLog", true, "places.sqlite", kNewPlace, 16},
                                           DatabaseRow{"ShrunkByTheVacuum", false, "History", kDeletedPages, 2}));

}  // namespace
