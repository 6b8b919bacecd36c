// The exclusion dialog's cookie lines per browser, on copies of the shared
// browser profiles, and the saving of an exclusion list.

#include "BrowserFixture.h"

#include "core/IniFilePath.h"
#include "engine/CookieExclusions.h"
#include "engine/CookieListSources.h"
#include "engine/HelperAgent.h"

#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/Processes.h"
#include "platform/SystemFacts.h"
#include "platform/UrlCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using browsertest::execute;
using browsertest::query;

using qortest::utf16le;

// A database's cookie lines as the test itself forms them.
QStringList linesOf(const QString& database, const char* table, const char* hostColumn)
{
    // Each line is the host, two spaces, then the cookie name in parentheses, so host
    // ".example.com" with name "SID" gives ".example.com  (SID)". Rows with a NULL host or name
    // are skipped, and rowid order keeps the rows in the order they were stored.
    const QString sql = QStringLiteral(
                            "SELECT %1 || '  (' || name || ')' FROM %2 WHERE %1 IS NOT NULL AND name IS "
                            "NOT NULL ORDER BY rowid")
                            .arg(QLatin1String(hostColumn), QLatin1String(table));
    // The result is split on commas with empty parts dropped, so a table without rows gives an
    // empty list rather than one empty line.
    return query(database, sql.toUtf8().constData()).split(',', Qt::SkipEmptyParts);
}

// The profiles folder lies below the roaming folder that BrowserFixture provides for each test's
// copy of the shared profiles.
class CookieListSourcesTest : public browsertest::BrowserFixture
{
protected:
    QString profiles() const { return roaming() + "/Mozilla/Firefox/Profiles"; }
    // The profile folders as the file system lists them.
    QStringList profileOrder() const
    {
        // The listing goes through the platform layer, not QDir, so the order is the file system's
        // own unsorted order, which the listing under test must follow profile by profile.
        platform::Directory folder;
        QList<platform::DirEntry> entries;
        // EXPECT rather than ASSERT: gtest's ASSERT macros return void and cannot be used in a
        // function returning a list.
        EXPECT_TRUE(platform::fileSystem().openDirectory(profiles(), &folder).ok());
        EXPECT_TRUE(platform::fileSystem().listDirectory(folder, &entries).ok());
        QStringList names;
        for (const platform::DirEntry& entry : entries) {
            // Only folders count as profiles here; files in the profiles folder are passed over.
            if (entry.info.type == platform::EntryType::Directory)
                names << QFile::decodeName(entry.name);
        }
        return names;
    }
    QStringList firefoxLinesOf(const QString& profile) const
    {
        // Gives the expected lines of one profile, read straight from its moz_cookies table with
        // the same SQL the listing is compared against.
        return linesOf(profiles() + '/' + profile + "/cookies.sqlite", "moz_cookies", "host");
    }
};

TEST_F(CookieListSourcesTest, FirefoxListsEveryProfileInTheFileSystemsOrder)
{
    const QStringList order = profileOrder();
    // The copied fixtures hold exactly two profiles, the default and the work one; a different
    // count would make the comparison below meaningless.
    ASSERT_EQ(order.size(), 2);
    QStringList expected;
    // Expected lines are the profiles' lines joined in listing order, without removing duplicates
    // across profiles.
    for (const QString& profile : order)
        expected << firefoxLinesOf(profile);

    // The browser is chosen by its display name; the same text later appears in the stored browser
    // entries.
    const CookieListing listing = listCookieLines(QStringLiteral("Mozilla Firefox"));

    EXPECT_EQ(listing.lines, expected);
    EXPECT_TRUE(listing.unreadable.isEmpty());
    // Decoded as UTF-8; the same cookie in both profiles gives two lines;
    // the NULL-host row none.
    EXPECT_TRUE(listing.lines.contains(QStringLiteral(".news.example  (caf\u00e9)")));
    // The same cookie stored in both profiles must appear twice, so the listing does not merge
    // duplicates.
    EXPECT_EQ(listing.lines.count(QStringLiteral(".example.com  (SID)")), 2);
    EXPECT_FALSE(listing.lines.join('\n').contains(QStringLiteral("orphan")));
}

// Profiles that are no profile or cannot be read, next to the work profile.
struct FirefoxRow
{
    // Used as the test name suffix and by PrintTo, so a failing row is shown by name.
    const char* name;
    // Changes the default profile ("abcd1234.default"); the path that is to
    // be told, relative to the profiles folder, or empty.
    std::function<bool(const QString& profiles)> arrange;
    // Path relative to the profiles folder; an empty string means no path is expected among the
    // unreadable ones.
    const char* told;
};

// Without this overload gtest would print the row as raw bytes, and the lambda inside has no
// readable form.
void PrintTo(const FirefoxRow& row, std::ostream* out)
{
    *out << row.name;
}

class FirefoxSources : public CookieListSourcesTest, public ::testing::WithParamInterface<FirefoxRow>
{
};

TEST_P(FirefoxSources, OnlyReadableProfilesGiveLinesAndOnlyUnreadableOnesAreTold)
{
    const FirefoxRow& row = GetParam();
    // The work profile's lines are read before arrange changes the default profile, so they show
    // what the listing must still give.
    const QStringList work = firefoxLinesOf("efgh5678.work");
    // A failed arrangement stops the row, since the expected results would no longer hold.
    ASSERT_TRUE(row.arrange(profiles()));

    const CookieListing listing = listFirefoxCookies();

    EXPECT_EQ(listing.lines, work);
    // The first character decides: an empty told gives an empty expected list, otherwise exactly
    // one full path below the profiles folder.
    const QStringList told = *row.told ? QStringList{profiles() + '/' + row.told} : QStringList{};
    EXPECT_EQ(listing.unreadable, told);
}

bool replaceWithText(const QString& path)
{
    // The write-ahead log and shared-memory files are removed first, so SQLite finds no leftover
    // journal of the old database beside the text.
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
    // Returns false if the database could not be removed, so the row's ASSERT stops before a
    // half-arranged profile is listed.
    return QFile::remove(path) && qortest::writeFile(path, "this is not a database, it only sits where one would be\n");
}

// Rows: text in place of the database and a database without moz_cookies are both reported; a
// missing database and a profile that is a link give no lines and no report.
INSTANTIATE_TEST_SUITE_P(
    Profiles, FirefoxSources,
    ::testing::Values(
        FirefoxRow{"NotADatabase",
                   [](const QString& p) { return replaceWithText(p + "/abcd1234.default/cookies.sqlite"); },
                   "abcd1234.default/cookies.sqlite"},
        FirefoxRow{"NoDatabase", [](const QString& p) { return QFile::remove(p + "/abcd1234.default/cookies.sqlite"); },
                   ""},
        // A link in a profile's place leads out of the known folder (D45):
        // not used, though its target is a real profile.
        FirefoxRow{"ProfileIsALink",
                   [](const QString& p) {
                       // The parent of the profiles folder, so the moved profile sits outside it
                       // and only the link stays inside.
                       const QString elsewhere = QFileInfo(p).path() + "/elsewhere";
                       // The link is made only if the move succeeded; either failing makes the
                       // arrangement fail.
                       return QDir().rename(p + "/abcd1234.default", elsewhere) &&
                              QFile::link(elsewhere, p + "/abcd1234.default");
                   },
                   ""},
        FirefoxRow{
            "NoTableInTheDatabase",
            [](const QString& p) { return execute(p + "/abcd1234.default/cookies.sqlite", "DROP TABLE moz_cookies"); },
            "abcd1234.default/cookies.sqlite"}),
    [](const ::testing::TestParamInfo<FirefoxRow>& info) { return std::string(info.param.name); });

TEST_F(CookieListSourcesTest, AProfileNameThatIsNotUtf8IsToldAndNotOpenedUnderALookalike)
{
    // Ends in the single byte 0xE9, which is not valid UTF-8 on its own, so no QString path names
    // this folder exactly.
    const QByteArray raw = QFile::encodeName(profiles()) + "/caf\xe9";
    // POSIX rename takes the raw bytes that a QString-based rename could not pass through
    // unchanged.
    ASSERT_EQ(::rename(QFile::encodeName(profiles() + "/abcd1234.default").constData(), raw.constData()), 0);

    const CookieListing listing = listFirefoxCookies();

    EXPECT_EQ(listing.lines, firefoxLinesOf("efgh5678.work"));
    // Only the suffix is checked, because the reported path's folder part cannot carry the raw
    // byte exactly.
    ASSERT_EQ(listing.unreadable.size(), 1);
    EXPECT_TRUE(listing.unreadable.first().endsWith("/cookies.sqlite"));
    // The temporary world is removed by names as text.
    ::rename(raw.constData(), QFile::encodeName(profiles() + "/abcd1234.default").constData());
}

TEST_F(CookieListSourcesTest, ARowWhoseNameIsNotUtf8IsNotListed)
{
    const QString database = profiles() + "/efgh5678.work/cookies.sqlite";
    // The name is stored as raw bytes that are not valid UTF-8; if the insert fails, the table's
    // column list is printed so a schema mismatch can be seen.
    ASSERT_TRUE(execute(database,
                        "INSERT INTO moz_cookies (name, value, host, path, expiry, lastAccessed, "
                        "creationTime, isSecure, isHttpOnly, baseDomain) VALUES "
                        "(CAST(X'6361666569FF' AS TEXT), 'v', '.bytes.example', '/', 0, 0, 0, 0, 0, "
                        "'bytes.example')"))
        << query(database, "PRAGMA table_info(moz_cookies)").toStdString();

    const CookieListing listing = listFirefoxCookies();

    // The bad row is skipped on its own; the other rows of the same database are still expected
    // elsewhere.
    EXPECT_FALSE(listing.lines.join('\n').contains(QStringLiteral(".bytes.example")));
    // A single undecodable row does not mark the whole database as unreadable.
    EXPECT_TRUE(listing.unreadable.isEmpty());
}

TEST_F(CookieListSourcesTest, ChromeListsTheDefaultProfileOnlyAndAMissingOneIsNoError)
{
    const QString cookies = chromeProfile() + "/Cookies";
    const QStringList expected = linesOf(cookies, "cookies", "host_key");
    // Guards against an empty fixture, which would make the equality below pass trivially.
    ASSERT_FALSE(expected.isEmpty());
    CookieListing listing = listCookieLines(QStringLiteral("Google Chrome"));
    EXPECT_EQ(listing.lines, expected);
    EXPECT_TRUE(listing.lines.contains(QStringLiteral(".news.example  (caf\u00e9)")));

    // A missing Chrome database yields no lines and, unlike an unreadable Firefox one, no report.
    ASSERT_TRUE(QFile::remove(cookies));
    listing = listChromeCookies();
    EXPECT_TRUE(listing.lines.isEmpty());
    EXPECT_TRUE(listing.unreadable.isEmpty());
}

TEST_F(CookieListSourcesTest, UnknownBrowsersListNothing)
{
    // Names must match exactly, including case: the lower-case Firefox name and the empty name
    // both give no lines and no exclusion prefix.
    for (const char* name : {"Opera", "Safari", "mozilla firefox", ""}) {
        EXPECT_TRUE(listCookieLines(QString::fromUtf8(name)).lines.isEmpty()) << name;
        EXPECT_TRUE(cookieExclusionPrefix(QString::fromUtf8(name)).isEmpty()) << name;
    }
}

// Internet Explorer with the agent's stand-in in the program's folder.
class IeSources : public ::testing::Test
{
protected:
    // Makes the built helper agent's folder the program folder and gives the agent the control
    // folder through the environment; the tests talk to it through files there.
    void SetUp() override
    {
        ASSERT_TRUE(control.isValid());
        env.setVar("QOR_STUB_AGENT_DIR", control.path());
        platform::setProgramFolderOverride(QStringLiteral(QOR_STUB_AGENT_DIR));
        // TearDown resets this timeout to 0; the hang test shortens it.
        setHelperAgentTimeout(10000);
        // The exchange folder the tests check lies below LocalAppDataLow, so that folder must
        // exist first.
        ASSERT_TRUE(QDir().mkpath(platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow)));
        // The Vista and Seven test expects this UTF-16LE text back as the lines "a" and "b", ahead
        // of the cache's lines.
        ASSERT_TRUE(qortest::writeFile(control.path() + "/456ui123", utf16le("a\r\nb")));
        // Of these three entries only "cookie:user@site/" yields a line, "user@site/": the bare
        // "cookie:" leaves nothing after the prefix, and the https entry is a normal cache entry.
        for (const char* url : {"cookie:user@site/", "cookie:", "https://site/page"}) {
            platform::UrlCacheEntry entry;
            entry.sourceUrl = QString::fromUtf8(url);
            entry.type = entry.sourceUrl.startsWith("cookie:") ? win::COOKIE_CACHE_ENTRY : win::NORMAL_CACHE_ENTRY;
            ASSERT_TRUE(platform::addUrlCacheEntry(entry));
        }
    }
    // Undoes the program-folder override and the timeout so the next test does not inherit them.
    void TearDown() override
    {
        platform::setProgramFolderOverride(QString());
        setHelperAgentTimeout(0);
    }
    // The agent is taken to have run when a "calls" file appears in the control folder.
    bool agentRan() const { return QFile::exists(control.path() + "/calls"); }
    QString exchangeFolder() const
    {
        return platform::knownFolderPath(platform::KnownFolder::LocalAppDataLow) + "/QOR";
    }

    qortest::ScopedTestEnvironment env;
    QTemporaryDir control;
};

// Both Windows versions give the same result: the agent's lines first, then the cache's, and no
// exchange file or folder left behind.
TEST_F(IeSources, VistaAndSevenListTheAgentsNamesThenTheCachesAndLeaveNoExchangeFolder)
{
    for (const char* version : {"7", "vista"}) {
        SCOPED_TRACE(version);
        env.setVar("QOR_WINVER", version);
        const CookieListing listing = listCookieLines(QStringLiteral("Internet Explorer"));
        EXPECT_EQ(listing.lines, QStringList({"a", "b", "user@site/"}));
        EXPECT_TRUE(listing.unreadable.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(exchangeFolder() + "/456ui123"));
        EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
    }
}

// On XP only the cache is read and the agent is never started; the long entry follows the first
// one in enumeration order.
TEST_F(IeSources, XpListsTheCacheOnlyWithoutStartingTheAgent)
{
    env.setVar("QOR_WINVER", "xp");
    // Longer than the buffer the first entry took: the enumeration asks again.
    ASSERT_TRUE(platform::addUrlCacheEntry({"cookie:" + QString(300, 'b'), QString(), win::COOKIE_CACHE_ENTRY}));
    const CookieListing listing = listInternetExplorerCookies();
    EXPECT_EQ(listing.lines, QStringList({"user@site/", QString(300, 'b')}));
    EXPECT_FALSE(agentRan());
}

// A cookie name holding NUL would be listed shortened, as another cookie's
// name: the entry is left out and the index told as not read whole.
TEST_F(IeSources, AnEntryWithNulInItsNameIsLeftOutAndTheIndexTold)
{
    env.setVar("QOR_WINVER", "xp");
    // The index is JSON; trimming removes surrounding whitespace so offset 1 falls just after the
    // array's opening bracket.
    QByteArray index = qortest::readFile(platform::urlCacheIndexPath()).trimmed();
    // The new object comes first in the array, followed by a comma before the existing entries.
    index.insert(1, R"({"url": "cookie:user@site/\u0000evil", "type": 1048576},)");
    ASSERT_TRUE(qortest::writeFile(platform::urlCacheIndexPath(), index));

    const CookieListing listing = listInternetExplorerCookies();

    // The entry with an embedded NUL is dropped rather than listed cut short, and the index path
    // is reported because it was not read in full.
    EXPECT_EQ(listing.lines, QStringList({"user@site/"}));
    EXPECT_EQ(listing.unreadable, QStringList{platform::urlCacheIndexPath()});
}

TEST_F(IeSources, AnAgentThatDoesNotEndIsToldAndTheCacheStillListed)
{
    env.setVar("QOR_WINVER", "7");
    // Shortened so the hanging agent is given up on quickly; the hang file in the control folder
    // keeps the agent running.
    setHelperAgentTimeout(300);
    ASSERT_TRUE(qortest::writeFile(control.path() + "/hang", ""));

    const CookieListing listing = listInternetExplorerCookies();

    EXPECT_EQ(listing.lines, QStringList({"user@site/"}));
    // The report names the agent program, not the index, while the cache's line is still listed
    // and the exchange folder is removed.
    EXPECT_EQ(listing.unreadable, QStringList{helperAgentProgram()});
    EXPECT_FALSE(QFileInfo::exists(exchangeFolder()));
}

TEST_F(IeSources, AMissingAgentOrCacheIsNoErrorButAnUnreadableCacheIsTold)
{
    env.setVar("QOR_WINVER", "7");
    // The control folder holds no agent, so this stage checks that a missing agent is not
    // reported.
    platform::setProgramFolderOverride(control.path());  // no agent there
    CookieListing listing = listInternetExplorerCookies();
    EXPECT_EQ(listing.lines, QStringList({"user@site/"}));
    EXPECT_TRUE(listing.unreadable.isEmpty());

    // A missing index yields no lines and no report.
    ASSERT_TRUE(QFile::remove(platform::urlCacheIndexPath()));
    listing = listInternetExplorerCookies();
    EXPECT_TRUE(listing.lines.isEmpty());
    EXPECT_TRUE(listing.unreadable.isEmpty());

    // A truncated index yields no lines at all, not even the partial "cookie:half" entry, and the
    // index is reported.
    ASSERT_TRUE(qortest::writeFile(platform::urlCacheIndexPath(), "[{\"url\": \"cookie:half"));
    listing = listInternetExplorerCookies();
    EXPECT_TRUE(listing.lines.isEmpty());
    EXPECT_EQ(listing.unreadable, QStringList{platform::urlCacheIndexPath()});
}

// Saving: what the INI file holds afterwards.
struct SaveRow
{
    const char* name;
    const char* before;  // null: no file
    // Passed to save under the prefix "ff", so the keys are ffCount and ff0, ff1 and so on.
    QStringList entries;
    const char* after;  // null: no file
};

void PrintTo(const SaveRow& row, std::ostream* out)
{
    *out << row.name;
}

class CookieExclusionSave : public ::testing::TestWithParam<SaveRow>
{
protected:
    // Gives each row its own settings file, so rows never see one another's contents.
    qortest::ScopedTestEnvironment env;
};

// Compares the file byte for byte, so rewrites that change spacing or line ends also fail the row.
TEST_P(CookieExclusionSave, WritesTheCountAndEntriesAndRemovesTheSurplus)
{
    const SaveRow& row = GetParam();
    const QString ini = iniFilePathToRead();
    if (row.before) {
        ASSERT_TRUE(qortest::writeFile(ini, row.before));
    }

    EXPECT_TRUE(CookieExclusions::save(QStringLiteral("ff"), row.entries));

    if (row.after)
        EXPECT_EQ(qortest::readFile(ini), QByteArray(row.after));
    else
        EXPECT_FALSE(QFileInfo::exists(ini));
}

// Other prefixes' keys stay; keys at or below the old count that are present are removed,
// including ff7 under a count too large for an int; ff5 above count 1 stays; an unchanged or empty
// list keeps CRLF, spaces and comments; "a\nb" is dropped and "c" becomes ff0; a leading space or
// semicolon is quoted; é is written as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Lists, CookieExclusionSave,
    ::testing::Values(
        SaveRow{"FewerThanSavedRemovesTheSurplusKeys",
                "[Settings]\nffCount=3\nff0=a\nff1=b\nff2=c\ngc0=x\n",
                {"c"},
                "[Settings]\nffCount=1\nff0=c\ngc0=x\n"},
        SaveRow{"MoreThanSaved", "[Settings]\nffCount=1\nff0=a\n", {"a", "b"}, "[Settings]\nffCount=2\nff0=a\nff1=b\n"},
        SaveRow{"NoneRemovesEveryEntryAndWritesCountZero",
                "[Settings]\nffCount=2\nff0=a\nff1=b\nieCount=1\n",
                {},
                "[Settings]\nffCount=0\nieCount=1\n"},
        SaveRow{"NoneWithNothingSavedLeavesTheBytes",
                "[Settings]\r\nffCount = 0\r\n;x\r\n",
                {},
                "[Settings]\r\nffCount = 0\r\n;x\r\n"},
        SaveRow{"NoneWithoutAFileMakesNone", nullptr, {}, nullptr},
        SaveRow{"TheSameListLeavesTheBytes",
                "[Settings]\nffCount=1\nff0=.a  (b)\n",
                {".a  (b)"},
                "[Settings]\nffCount=1\nff0=.a  (b)\n"},
        // A damaged count: only the keys that are there are removed (D16).
        SaveRow{
            "HugeOldCount", "[Settings]\nffCount=4000000000\nff0=a\nff7=b\n", {"z"}, "[Settings]\nffCount=1\nff0=z\n"},
        // Keys above the old count are not the list's.
        SaveRow{"KeysAboveTheOldCountStay",
                "[Settings]\nffCount=1\nff0=a\nff5=e\n",
                {"b"},
                "[Settings]\nffCount=1\nff0=b\nff5=e\n"},
        SaveRow{"NewFile",
                nullptr,
                {".news.example  (caf\u00e9)"},
                "[Settings]\nffCount=1\nff0=.news.example  (caf\xc3\xa9)\n"},
        // A line end cannot be held; the others keep their order.
        SaveRow{"LineEndIsLeftOut", nullptr, {"a\nb", "c"}, "[Settings]\nffCount=1\nff0=c\n"},
        SaveRow{"QuotedWhereAReaderWouldChangeIt",
                nullptr,
                {" a", "b;c"},
                "[Settings]\nffCount=2\nff0=\" a\"\nff1=\"b;c\"\n"}),
    [](const ::testing::TestParamInfo<SaveRow>& info) { return std::string(info.param.name); });

// The exclusions live in the settings file, which the settings' own save
// never rewrites when QSettings cannot read it whole or its owner may not
// write it: the exclusions leave such a file as it is too, rather than
// report entries saved that no reader finds (a UTF-16 file cut inside a
// character got new lines one byte out of step).
TEST(CookieExclusionSaveRefused, AFileTheSettingsSaveLeavesIsLeftAsItWas)
{
    struct Row
    {
        const char* name;
        QByteArray bytes;
        mode_t mode;
    };
    // A UTF-16LE byte order mark followed by UTF-16LE text; appending one byte below gives an odd
    // length that ends inside a character.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + utf16le("[Settings]\r\nffCount=1\r\nff0=a\r\n");
    // Each row is a file the save must refuse: UTF-16, whether whole or cut, a line without "=",
    // Latin-1 bytes that are not UTF-8, and a read-only file.
    const Row rows[] = {
        {"Utf16CutInsideACharacter", utf16 + 'x', 0600},
        {"Utf16", utf16, 0600},
        {"LineWithoutEquals", "[Settings]\nffCount=1\nff0=a\nNoEquals\n", 0600},
        {"Latin1Bytes", "[Settings]\nffCount=1\nff0=Z\xFCrich\n", 0600},
        {"ReadOnly", "[Settings]\nffCount=1\nff0=a\n", 0444},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh environment per row, so each row writes its own settings file.
        qortest::ScopedTestEnvironment env;
        const QString ini = iniFilePathToRead();
        ASSERT_TRUE(qortest::writeFile(ini, row.bytes));
        ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), row.mode), 0);
        QString whyNot;
        // No list of unsaved entries is asked for here; the refusal must come with a reason that
        // names the file.
        EXPECT_FALSE(CookieExclusions::save(QStringLiteral("ff"), {QStringLiteral("kept")}, nullptr, &whyNot));
        EXPECT_TRUE(whyNot.contains(ini)) << whyNot.toStdString();
        EXPECT_EQ(qortest::readFile(ini), row.bytes);
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
        // Masks in the setuid, setgid and sticky bits too, so any change of mode, even to
        // read-only, would fail the row.
        EXPECT_EQ(st.st_mode & 07777, row.mode);
    }
}

TEST(CookieExclusionRoundTrip, EveryEntryReadsBackAsSavedAlsoAfterQSettingsRewroteTheFile)
{
    qortest::ScopedTestEnvironment env;
    // Leading and trailing spaces, separators, quote-like characters in mid-word, a percent escape
    // and non-ASCII text all survive; the empty entry is saved in its place.
    const QStringList entries = {" lead", "trail ", "a;b", "c,d", "e=f", "mid'dle", "%20", ".news.example  (caf\u00e9)",
                                 "",      "x"};
    // None of these reads back the same through both readers.
    const QStringList unstorable = {"back\\slash", "mid\"dle", "\"quoted\"", "'single'", "@at", "a\nb"};
    QStringList notSaved;
    // The unstorable entries come first, and notSaved must list exactly them in the same order
    // while the rest are still saved.
    ASSERT_TRUE(CookieExclusions::save(QStringLiteral("ie"), unstorable + entries, &notSaved));
    EXPECT_EQ(notSaved, unstorable);
    // An empty entry is saved in its place but keeps nothing, and is not
    // read back.
    QStringList readBack = entries;
    // The expected read-back drops the empty entry but keeps the others' order.
    readBack.removeAll(QString());
    EXPECT_EQ(CookieExclusions::read(QStringLiteral("ie")).entries(), readBack);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(iniFilePathToRead()).constData(), &st), 0);
    // A settings file that save creates is readable and writable by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The settings store rewrites the whole file through QSettings.
    {
        // Writing an unrelated key makes QSettings rewrite the whole file in its own INI form.
        QSettings settings(iniFilePathToRead(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Settings/ShowTips1"), QStringLiteral("2"));
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    // The entries must read back the same after QSettings' rewrite, so the format save writes must
    // survive that writer.
    const CookieExclusions read = CookieExclusions::read(QStringLiteral("ie"));
    EXPECT_TRUE(read.readable);
    EXPECT_EQ(read.entries(), readBack);
}

}  // namespace
