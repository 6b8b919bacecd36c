// The desktop's own Firefox and Chrome: a home that holds them where Linux
// keeps them (the same databases as the stand-in fixtures), and no
// Windows-form folder. Discovery finds them, the cleaners clean them, the
// exclusion dialog's lists read them, wherever Firefox keeps its profiles;
// a stand-in profile still wins; a link on the way is told and the outside
// left whole; the cache kind takes the HTTP cache only.

#include "BrowserFixture.h"

#include "core/SettingsStore.h"
#include "engine/CookieListSources.h"
#include "engine/CoreController.h"
#include "engine/WipeInternet.h"
#include "engine/wipe/WipeTestSupport.h"
#include "support/BrowserFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>
#include <ostream>
#include <string>

namespace {

using browsertest::filesBelow;
using browsertest::line;
using browsertest::query;

const char* const kDefault = "abcd1234.default";
const char* const kWork = "efgh5678.work";

class DesktopBrowsers : public browsertest::BrowserFixture
{
protected:
    // The stand-in copy the base fixture wrote, moved where the desktop's
    // browsers keep the same files.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        const QString profiles = roaming() + "/Mozilla/Firefox/Profiles/";
        const QString caches = local() + "/Mozilla/Firefox/Profiles/";
        ASSERT_TRUE(QDir().mkpath(firefox()));
        ASSERT_TRUE(QDir().mkpath(cache() + "/mozilla/firefox"));
        for (const char* p : {kDefault, kWork}) {
            ASSERT_TRUE(QDir().rename(profiles + p, firefoxProfile(p)));
            // The HTTP cache and, beside it, what a running Firefox reads as
            // it is.
            ASSERT_TRUE(QDir().mkpath(firefoxCache(p)));
            ASSERT_TRUE(QDir().rename(caches + p + "/Cache", firefoxCache(p) + "/cache2"));
            ASSERT_TRUE(qortest::writeFile(firefoxCache(p) + "/startupCache/startupCache.8.little", "XPCOMSTARTUP"));
            ASSERT_TRUE(qortest::writeFile(firefoxCache(p) + "/startupCache/webext.sc.lz4", "mozLz40"));
            ASSERT_TRUE(qortest::writeFile(firefoxCache(p) + "/safebrowsing/google4/goog-phish-proto.vlpset", "set"));
        }
        ASSERT_TRUE(QDir().rename(roaming() + "/Mozilla/Firefox/profiles.ini", firefox() + "/profiles.ini"));
        // What lies beside the profiles and is no profile.
        ASSERT_TRUE(qortest::writeFile(firefox() + "/Crash Reports/InstallTime20240101000000", "1704067200"));
        ASSERT_TRUE(qortest::writeFile(firefox() + "/Crash Reports/events/a1b2c3", "crash.main.3\n"));
        ASSERT_TRUE(qortest::writeFile(firefox() + "/Pending Pings/d4e5f6", "{}"));
        ASSERT_TRUE(QDir().mkpath(config()));
        ASSERT_TRUE(QDir().rename(local() + "/Google/Chrome/User Data", chrome()));
        ASSERT_TRUE(QDir().mkpath(cache() + "/google-chrome/Default"));
        ASSERT_TRUE(QDir().rename(chrome() + "/Default/Cache", chromeCache()));
        ASSERT_TRUE(QDir(roaming() + "/Mozilla").removeRecursively());
        ASSERT_TRUE(QDir(local() + "/Mozilla").removeRecursively());
        ASSERT_TRUE(QDir(local() + "/Google").removeRecursively());
    }
    void TearDown() override
    {
        CoreController::destroyForTest();
        BrowserFixture::TearDown();
    }

    QString home() const { return env.path() + "/home"; }
    // $XDG_CONFIG_HOME, where Chrome keeps its profiles.
    virtual QString config() const { return env.path() + "/config"; }
    QString cache() const { return env.path() + "/cache"; }
    // Where Firefox keeps its profiles.
    virtual QString firefox() const { return home() + "/.mozilla/firefox"; }
    QString firefoxProfile(const char* p) const { return firefox() + '/' + QString::fromUtf8(p); }
    QString firefoxCache(const char* p) const { return cache() + "/mozilla/firefox/" + QString::fromUtf8(p); }
    QString chrome() const { return config() + "/google-chrome"; }
    QString chromeCache() const { return cache() + "/google-chrome/Default/Cache"; }
    // The stand-in fixture's file that a desktop file was made from.
    static QString original(const QString& below) { return qortest::browserFixtures() + "/AppData/" + below; }

    // Discovery afresh: the names and program paths of the entries.
    QStringList discover()
    {
        CoreController::destroyForTest();
        delete g_settingsStore;
        g_settingsStore = new SettingsStore();
        CoreController::instance();
        QStringList entries;
        for (int i = 0; i < g_settingsStore->browserCount(); ++i) {
            QString name;
            QString path;
            g_settingsStore->browserEntry(i, &name, &path);
            entries << name + " | " + path;
        }
        return entries;
    }
};

// Where Firefox keeps its profiles: ~/.mozilla/firefox, or, where a Firefox
// found no ~/.mozilla, below $XDG_CONFIG_HOME, set or not.
struct FirefoxPlace
{
    const char* name;
    const char* profiles;  // below the test's world
    const char* config;    // the config folder below the test's world (Chrome's profiles lie there too)
    bool configSet;        // $XDG_CONFIG_HOME set to it, or unset (its default below the home)
};

void PrintTo(const FirefoxPlace& place, std::ostream* os)
{
    *os << place.name;
}

class DesktopFirefoxPlaces : public DesktopBrowsers, public ::testing::WithParamInterface<FirefoxPlace>
{
protected:
    void SetUp() override
    {
        if (!GetParam().configSet)
            env.setVar("XDG_CONFIG_HOME", QString());
        DesktopBrowsers::SetUp();
    }
    QString config() const override { return env.path() + '/' + QString::fromUtf8(GetParam().config); }
    QString firefox() const override { return env.path() + '/' + QString::fromUtf8(GetParam().profiles); }
};

INSTANTIATE_TEST_SUITE_P(
    Places, DesktopFirefoxPlaces,
    ::testing::Values(FirefoxPlace{"DotMozilla", "home/.mozilla/firefox", "config", true},
                      FirefoxPlace{"XdgConfigHome", "config/mozilla/firefox", "config", true},
                      FirefoxPlace{"DefaultXdgConfigHome", "home/.config/mozilla/firefox", "home/.config", false}),
    [](const ::testing::TestParamInfo<FirefoxPlace>& info) { return std::string(info.param.name); });

TEST_P(DesktopFirefoxPlaces, DiscoveryFindsEachFirefoxProfileAndChrome)
{
    // Chrome's program on PATH gives the entry its path.
    const QString program = env.path() + "/bin/google-chrome";
    ASSERT_TRUE(qortest::writeFile(program, "#!/bin/sh\n"));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.setVar("PATH", env.path() + "/bin:" + QString::fromLocal8Bit(qgetenv("PATH")));

    QStringList entries = discover();
    entries.sort();

    EXPECT_EQ(entries, QStringList({"Google Chrome | " + program,
                                    "Mozilla Firefox | " + firefoxProfile(kDefault) + "/cookies.sqlite",
                                    "Mozilla Firefox | " + firefoxProfile(kWork) + "/cookies.sqlite"}));
}

// Without its program, a Chrome profile left on the desktop is still found;
// without either, and without Firefox profiles, nothing is.
TEST_F(DesktopBrowsers, DiscoveryFindsALeftChromeProfileAndNothingWhereNothingIs)
{
    if (QFileInfo::exists("/opt/google/chrome/chrome"))
        GTEST_SKIP() << "this machine has Google Chrome installed";
    env.setVar("PATH", env.path() + "/bin");
    QStringList entries = discover();
    entries.sort();
    EXPECT_EQ(entries, QStringList({"Google Chrome | " + chrome() + "/Default",
                                    "Mozilla Firefox | " + firefoxProfile(kDefault) + "/cookies.sqlite",
                                    "Mozilla Firefox | " + firefoxProfile(kWork) + "/cookies.sqlite"}));

    ASSERT_TRUE(QDir(chrome()).removeRecursively());
    ASSERT_TRUE(QDir(home() + "/.mozilla").removeRecursively());
    EXPECT_EQ(discover(), QStringList());
}

TEST_P(DesktopFirefoxPlaces, AFullRunCleansBothBrowsersAndLeavesWhatIsNoProfile)
{
    setExclusions("ff", 2, {{0, ".example.com  (SID)"}, {1, QString::fromUtf8(".news.example  (café)")}});
    setExclusions("gc", 2, {{0, ".example.com  (SID)"}, {1, QString::fromUtf8(".news.example  (café)")}});
    const std::string crashReports = qortest::describeTree(firefox() + "/Crash Reports");
    const std::string pendingPings = qortest::describeTree(firefox() + "/Pending Pings");
    const std::string chromeOther = qortest::describeTree(chrome() + "/Profile 1");
    const QByteArray ini = qortest::readFile(firefox() + "/profiles.ini");
    std::map<std::string, std::string> startupCaches;
    for (const char* p : {kDefault, kWork}) {
        for (const char* kept : {"/startupCache", "/safebrowsing"})
            startupCaches[std::string(p) + kept] = qortest::describeTree(firefoxCache(p) + kept);
    }
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList firefoxLines = clean("Mozilla Firefox", 0x3F);
    const QStringList chromeLines = clean("Google Chrome", 0x3F);

    // Each kind's line, and nothing that failed.
    EXPECT_EQ(firefoxLines.size(), 6) << firefoxLines.join('\n').toStdString();
    EXPECT_EQ(chromeLines.size(), 6) << chromeLines.join('\n').toStdString();
    EXPECT_EQ(firefoxLines.last(), line("Wiping Temporary Internet Files (Mozilla Firefox)"));

    // Firefox, as on the stand-in: kept cookies and bookmarked places stay.
    EXPECT_EQ(query(firefoxProfile(kDefault) + "/cookies.sqlite", "SELECT id FROM moz_cookies ORDER BY id"), "1,8,10");
    EXPECT_EQ(query(firefoxProfile(kWork) + "/cookies.sqlite", "SELECT host, name FROM moz_cookies"),
              ".example.com|SID");
    EXPECT_EQ(query(firefoxProfile(kDefault) + "/places.sqlite", "SELECT id FROM moz_places ORDER BY id"),
              "1,4,5,7,10,14,15");
    EXPECT_EQ(query(firefoxProfile(kWork) + "/places.sqlite",
                    "SELECT id, typed, visit_count, frecency, last_visit_date FROM moz_places"),
              "1|0|0|-1|NULL");
    for (const char* p : {kDefault, kWork}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(query(firefoxProfile(p) + "/places.sqlite", "SELECT count(*) FROM moz_historyvisits"), "0");
        EXPECT_FALSE(QFileInfo::exists(firefoxProfile(p) + "/downloads.sqlite"));
        EXPECT_FALSE(QFileInfo::exists(firefoxProfile(p) + "/formhistory.sqlite"));
        EXPECT_TRUE(QFileInfo::exists(firefoxProfile(p) + "/prefs.js"));
        // The HTTP cache is emptied and kept; the start-up cache and the
        // safe-browsing lists stay as they are.
        EXPECT_TRUE(QFileInfo(firefoxCache(p) + "/cache2").isDir());
        EXPECT_EQ(QDir(firefoxCache(p) + "/cache2").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList());
        for (const char* kept : {"/startupCache", "/safebrowsing"})
            EXPECT_EQ(qortest::describeTree(firefoxCache(p) + kept), startupCaches[std::string(p) + kept]) << kept;
    }
    EXPECT_EQ(qortest::describeTree(firefox() + "/Crash Reports"), crashReports);
    EXPECT_EQ(qortest::describeTree(firefox() + "/Pending Pings"), pendingPings);
    EXPECT_EQ(qortest::readFile(firefox() + "/profiles.ini"), ini);

    // Chrome's default profile, as on the stand-in; the other one whole.
    EXPECT_EQ(query(chrome() + "/Default/Cookies", "SELECT host_key, name FROM cookies ORDER BY rowid"),
              QString::fromUtf8(".example.com|SID,.news.example|café"));
    EXPECT_EQ(query(chrome() + "/Default/History",
                    "SELECT (SELECT count(*) FROM urls), (SELECT count(*) FROM visits), "
                    "(SELECT count(*) FROM downloads)"),
              "0|0|0");
    EXPECT_EQ(query(chrome() + "/Default/Web Data", "SELECT count(*) FROM autofill"), "0");
    EXPECT_TRUE(QFileInfo(chromeCache()).isDir());
    EXPECT_EQ(filesBelow(chromeCache()), QStringList());
    EXPECT_EQ(qortest::describeTree(chrome() + "/Profile 1"), chromeOther);
}

// The exclusion dialog lists the cookies of the profiles the cleaner
// cleans, here the desktop's.
TEST_P(DesktopFirefoxPlaces, TheExclusionListsReadTheDesktopsProfiles)
{
    const CookieListing firefoxCookies = listFirefoxCookies();
    EXPECT_TRUE(firefoxCookies.unreadable.isEmpty()) << firefoxCookies.unreadable.join('\n').toStdString();
    // Ten lines with host and name in the default profile, three in the
    // other.
    EXPECT_EQ(firefoxCookies.lines.size(), 13) << firefoxCookies.lines.join('\n').toStdString();
    EXPECT_TRUE(firefoxCookies.lines.contains("intranet.example  (JSESSIONID)"));
    EXPECT_TRUE(firefoxCookies.lines.contains(QString::fromUtf8(".news.example  (café)")));

    const CookieListing chromeCookies = listChromeCookies();
    EXPECT_EQ(chromeCookies.lines.size(), 10) << chromeCookies.lines.join('\n').toStdString();
}

// A stand-in profile under QOR_ROOT wins over the desktop's: it is found and
// cleaned, and nothing of the desktop's browsers changes.
TEST_F(DesktopBrowsers, AStandInProfileWinsAndTheDesktopIsLeftWhole)
{
    ASSERT_TRUE(qortest::copyTreeWritable(original("Roaming"), roaming()));
    ASSERT_TRUE(qortest::copyTreeWritable(original("Local"), local()));
    const std::string home = qortest::describeTree(this->home());
    const std::string config = qortest::describeTree(this->config());
    const std::string cache = qortest::describeTree(this->cache());
    wipetest::ScopedWipeSwitch wipe(true);

    const QStringList entries = discover();
    clean("Mozilla Firefox", 0x3F);
    clean("Google Chrome", 0x3F);

    EXPECT_EQ(entries.filter("Mozilla Firefox | C:\\Users\\").size(), 2) << entries.join('\n').toStdString();
    EXPECT_EQ(entries.filter("Google Chrome | C:\\Users\\").size(), 1) << entries.join('\n').toStdString();
    EXPECT_EQ(query(roaming() + "/Mozilla/Firefox/Profiles/" + kDefault + "/cookies.sqlite",
                    "SELECT count(*) FROM moz_cookies"),
              "1");
    EXPECT_EQ(filesBelow(local() + "/Google/Chrome/User Data/Default/Cache"), QStringList());
    EXPECT_EQ(qortest::describeTree(this->home()), home);
    EXPECT_EQ(qortest::describeTree(this->config()), config);
    EXPECT_EQ(qortest::describeTree(this->cache()), cache);
}

// A link anywhere below the home (or the XDG folders) on the way to what a
// kind cleans: the kind says "not removed", and what lies behind the link
// stays byte for byte.
struct LinkCase
{
    const char* why;
    // The folder moved away and replaced by a link to it, below the
    // test's world.
    const char* folder;
    int mask;
    // Part of the line that tells it.
    const char* told;
};

class DesktopBrowserLinks : public DesktopBrowsers, public ::testing::WithParamInterface<LinkCase>
{
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.why;
}

TEST_P(DesktopBrowserLinks, IsToldAndTheOutsideStaysWhole)
{
    const LinkCase& c = GetParam();
    const QString linked = env.path() + '/' + QString::fromUtf8(c.folder);
    const QString outside = env.path() + "/outside";
    ASSERT_TRUE(enginetest::moveBehindLink(linked, outside));
    const std::string before = qortest::describeTree(outside);
    wipetest::ScopedWipeSwitch wipe(true);

    QStringList lines = clean("Mozilla Firefox", c.mask);
    lines << clean("Google Chrome", c.mask);

    EXPECT_EQ(qortest::describeTree(outside), before);
    EXPECT_FALSE(lines.filter("not removed: ").filter(QString::fromUtf8(c.told)).isEmpty())
        << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Links, DesktopBrowserLinks,
    ::testing::Values(
        LinkCase{"a linked .mozilla", "home/.mozilla", 0x1F, "(a symbolic link"},
        LinkCase{"a linked profile folder", "home/.mozilla/firefox/efgh5678.work", 0x1F, "efgh5678.work"},
        LinkCase{"a linked Firefox cache", "cache/mozilla/firefox/efgh5678.work", 0x20, "efgh5678.work"},
        LinkCase{"a linked Chrome profile", "config/google-chrome/Default", 0x3F, "google-chrome/Default"},
        LinkCase{"a linked Chrome cache", "cache/google-chrome/Default/Cache", 0x20, "google-chrome/Default/Cache"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::to_string(info.index); });

}  // namespace
