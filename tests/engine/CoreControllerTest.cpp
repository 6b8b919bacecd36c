// Discovery on a private world: the browsers it finds below the profile and
// the program-files folder, links it does not follow, its cap, the splash
// steps it shows, and the applications it keeps.

#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/SettingsStore.h"
#include "engine/AppPlugin.h"
#include "engine/CoreController.h"
#include "engine/DiskInfo.h"
#include "engine/SystemInfo.h"
#include "engine/WipeInternet.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/RegistrySettings.h"
#include "support/BrowserFixtures.h"
#include "support/SystemCounts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace {

// Firefox is listed once per profile, so its display name recurs in many expected lists.
const QString kFirefox = QStringLiteral("Mozilla Firefox");

// Lists compared as text, so that a failure shows them readably.
std::string lines(const QStringList& list)
{
    // Joined with newlines so a failing comparison prints one item per line.
    return list.join(QLatin1Char('\n')).toStdString();
}

bool makeLink(const QString& target, const QString& link)
{
    // QFile::link does not create missing folders, so the link's parent is made first; mkpath's
    // result is not checked.
    QDir().mkpath(QFileInfo(link).absolutePath());
    return QFile::link(target, link);
}

// Every test discovers afresh, into a fresh settings store, in its own world.
class Discovery : public ::testing::Test
{
protected:
    void SetUp() override { fresh(); }
    void TearDown() override
    {
        // The controller goes first, then its application source and the store, so the next test
        // starts discovery from nothing.
        CoreController::destroyForTest();
        CoreController::setApplicationSourceForTest(nullptr, nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        forgetFixedDrives();
        // Names that are not UTF-8 are beyond QTemporaryDir's own removal.
        platform::Directory top;
        QList<platform::DirEntry> entries;
        // Only the world's top-level entries are listed; each is then removed together with
        // everything below it.
        if (platform::fileSystem().openRootDirectory(world.path(), &top).ok() &&
            platform::fileSystem().listDirectory(top, &entries).ok()) {
            for (const platform::DirEntry& entry : entries)
                platform::removeEntryTree(platform::fileSystem(), top, entry.name);
        }
    }
    // Destroys the controller and replaces the store with an empty one, so the next instance()
    // discovers again into it.
    void fresh()
    {
        CoreController::destroyForTest();
        delete g_settingsStore;
        g_settingsStore = new SettingsStore();
        forgetFixedDrives();
    }

    static QString profile() { return platform::knownFolderPath(platform::KnownFolder::Profile); }
    static QString programFiles() { return platform::knownFolderPath(platform::KnownFolder::ProgramFiles); }
    static QString profilesFolder() { return profile() + "/AppData/Roaming/Mozilla/Firefox/Profiles"; }
    static QString chromeFolder() { return profile() + "/AppData/Local/Google/Chrome"; }
    // The profile as the stored paths show it.
    static QString windowsProfile() { return "C:\\Users\\" + platform::loginName(); }
    // Link targets are placed here, outside both the profile and the program-files folder.
    QString outside() const { return world.path() + "/outside"; }

    // The browser fixtures as the user's profile, an Opera install, Internet
    // Explorer and Safari in Program Files, and a program beside Chrome's
    // whose name only ends in "chrome.exe".
    void seedBrowsers()
    {
        // The fixtures are copied writable so tests can rename, delete and link inside them.
        ASSERT_TRUE(qortest::copyTreeWritable(qortest::browserFixtures(), profile()));
        platform::RegistrySettings opera(QStringLiteral("HKEY_CURRENT_USER\\Software\\Opera Software"));
        // The install path ends in a backslash; the stored Opera entry appends only the program
        // name to it.
        opera.setValue(QStringLiteral("Last Install Path"), QStringLiteral("C:\\Program Files\\Opera\\"));
        ASSERT_TRUE(qortest::writeFile(programFiles() + "/Internet Explorer/IEXPLORE.EXE", "MZ"));
        ASSERT_TRUE(qortest::writeFile(programFiles() + "/Safari/Safari.exe", "MZ"));
        // Only ends in "chrome.exe", so it adds no Chrome entry.
        ASSERT_TRUE(qortest::writeFile(chromeFolder() + "/Application/new_chrome.exe", "MZ"));
    }

    // The store's entries as "name|path".
    static QStringList storedEntries()
    {
        QStringList list;
        for (int i = 0; i < g_settingsStore->browserCount(); ++i) {
            QString name;
            QString path;
            g_settingsStore->browserEntry(i, &name, &path);
            list << name + "|" + path;
        }
        return list;
    }
    static QStringList storedNames()
    {
        QStringList list;
        for (const QString& entry : storedEntries())
            list << entry.section('|', 0, 0);
        return list;
    }
    // The objects' names, each checked to read its own entry.
    static QStringList objectNames(CoreController* core)
    {
        // On the first object that is missing or reports another index, the list is replaced by
        // one message, so the comparison fails and names that index.
        QStringList list;
        for (int i = 0; i < core->browserCount(); ++i) {
            WipeInternet* browser = core->browser(i);
            if (!browser || browser->browserIndex() != i)
                return {QStringLiteral("object %1 missing or misplaced").arg(i)};
            list << browser->name();
        }
        return list;
    }

    // Expected order: Opera, Chrome, each Firefox profile, Internet Explorer, Safari. A Firefox
    // entry is a profile's cookies.sqlite, not a program.
    static QStringList seededEntries()
    {
        const QString local = windowsProfile() + "\\AppData\\Local\\Google\\Chrome\\Application\\";
        const QString profiles = windowsProfile() + "\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\";
        return {
            "Opera|C:\\Program Files\\Opera\\Opera.exe",
            "Google Chrome|" + local + "chrome.exe",
            "Mozilla Firefox|" + profiles + "abcd1234.default\\cookies.sqlite",
            "Mozilla Firefox|" + profiles + "efgh5678.work\\cookies.sqlite",
            "Internet Explorer|C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE",
            "Safari|C:\\Program Files\\Safari\\Safari.exe",
        };
    }
    static QStringList seededNames()
    {
        return {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer", "Safari"};
    }

    // Each test's own folder tree and environment, undone when the fixture is destroyed.
    qortest::ScopedTestEnvironment world;
};

// The same world under a system root whose path holds a non-ASCII letter:
// the profile and program-files folders come from the layer's map as
// Unicode (D36).
class DiscoveryRoot : public Discovery, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(DiscoveryRoot, FindsEachBrowserOnceInOrderWithOneObjectEach)
{
    // The root is changed before fresh(), so the store and the folders that discovery walks both
    // come from the new root.
    world.setVar("QOR_ROOT", world.path() + "/" + QString::fromUtf8(GetParam()));
    fresh();
    seedBrowsers();

    CoreController* core = CoreController::instance();

    EXPECT_EQ(lines(storedEntries()), lines(seededEntries()));
    EXPECT_EQ(core->browserCount(), 6);
    EXPECT_EQ(lines(objectNames(core)), lines(seededNames()));
    // Index 0 is Opera, the first stored entry, whose process name is checked here.
    EXPECT_EQ(lines(core->browser(0)->processNames()), "opera.exe");
    EXPECT_EQ(core->browser(5)->typeIconPath().toStdString(), ":/icons/types/res/icon_types_safari.png");
}

// Both a plain root name and one holding a non-ASCII letter.
INSTANTIATE_TEST_SUITE_P(Roots, DiscoveryRoot, ::testing::Values("C", "Système C"));

TEST_F(Discovery, AnEmptyWorldOrNoStoreAddsNoBrowser)
{
    // A Profiles folder without profiles and an empty Opera path.
    QDir().mkpath(profilesFolder());
    // An empty Opera install path adds no Opera entry.
    platform::RegistrySettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Opera Software"))
        .setValue(QStringLiteral("Last Install Path"), QString());
    EXPECT_EQ(CoreController::instance()->browserCount(), 0);
    EXPECT_EQ(g_settingsStore->browserCount(), 0);

    seedBrowsers();
    // With no store at all, instance() finds no browser even though the seeded world is full.
    CoreController::destroyForTest();
    delete g_settingsStore;
    g_settingsStore = nullptr;
    EXPECT_EQ(CoreController::instance()->browserCount(), 0);
}

// Something planted into the seeded world, and the browsers then found.
struct Plant
{
    const char* why;
    std::function<void(const QString& profile, const QString& programFiles, const QString& outside)> plant;
    QStringList names;
};

void PrintTo(const Plant& row, std::ostream* os)
{
    *os << row.why;
}

class DiscoveryPlant : public Discovery, public ::testing::WithParamInterface<Plant>
{
public:
    // Passes the current test's folders, which change with each world.
    void plant() { GetParam().plant(profile(), programFiles(), outside()); }
};

TEST_P(DiscoveryPlant, FindsOnlyRealFoldersAndFiles)
{
    // Planting follows seeding, so each row changes a full world of six browsers.
    seedBrowsers();
    plant();
    CoreController* core = CoreController::instance();
    EXPECT_EQ(lines(storedNames()), lines(GetParam().names));
    EXPECT_EQ(lines(objectNames(core)), lines(GetParam().names));
}

const QString kProfiles = QStringLiteral("/AppData/Roaming/Mozilla/Firefox/Profiles");
const QString kChrome = QStringLiteral("/AppData/Local/Google/Chrome");

// Links to folders or files are neither walked nor taken as programs; an empty folder, even a
// hidden one, counts as a Firefox profile; a file among the profiles does not.
Plant kPlants[] = {
    {"a linked folder beside the profiles is no profile",
     [](const QString& p, const QString&, const QString& out) {
         ASSERT_TRUE(qortest::writeFile(out + "/profile/cookies.sqlite", "x"));
         // The link points at a folder holding cookies.sqlite, yet no third Firefox entry appears.
         ASSERT_TRUE(makeLink(out + "/profile", p + kProfiles + "/zz.linked"));
     },
     {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer", "Safari"}},
    {"a linked folder in Chrome's tree is not walked",
     [](const QString& p, const QString&, const QString& out) {
         ASSERT_TRUE(qortest::writeFile(out + "/bin/chrome.exe", "MZ"));
         ASSERT_TRUE(makeLink(out + "/bin", p + kChrome + "/Linked"));
     },
     {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer", "Safari"}},
    {"a link named chrome.exe is no program",
     [](const QString& p, const QString&, const QString& out) {
         ASSERT_TRUE(qortest::writeFile(out + "/bin/chrome.exe", "MZ"));
         // The link's target is a real chrome.exe, but a link is not taken as a program file.
         ASSERT_TRUE(makeLink(out + "/bin/chrome.exe", p + kChrome + "/Other/chrome.exe"));
     },
     {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer", "Safari"}},
    {"a linked Safari folder in Program Files is not walked",
     [](const QString&, const QString& pf, const QString& out) {
         ASSERT_TRUE(QDir().mkpath(out));
         // Safari's real folder is moved outside and reached only through a link, so Safari
         // disappears from the list.
         ASSERT_TRUE(QDir().rename(pf + "/Safari", out + "/Safari"));
         ASSERT_TRUE(makeLink(out + "/Safari", pf + "/Safari"));
     },
     {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer"}},
    {"a link above the profiles folder hides them all",
     [](const QString& p, const QString&, const QString& out) {
         ASSERT_TRUE(QDir().mkpath(out));
         // With Mozilla reached only through a link, both Firefox profiles disappear.
         ASSERT_TRUE(QDir().rename(p + "/AppData/Roaming/Mozilla", out + "/Mozilla"));
         ASSERT_TRUE(makeLink(out + "/Mozilla", p + "/AppData/Roaming/Mozilla"));
     },
     {"Opera", "Google Chrome", "Internet Explorer", "Safari"}},
    {"a hidden profile folder is a profile",
     [](const QString& p, const QString&, const QString&) { ASSERT_TRUE(QDir().mkpath(p + kProfiles + "/.hidden")); },
     {"Opera", "Google Chrome", kFirefox, kFirefox, kFirefox, "Internet Explorer", "Safari"}},
    {"a file among the profiles is no profile",
     [](const QString& p, const QString&, const QString&) {
         ASSERT_TRUE(qortest::writeFile(p + kProfiles + "/notes.txt", "x"));
     },
     {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer", "Safari"}},
    {"a folder whose name is not UTF-8 or holds a backslash cannot be stored exactly (D51)",
     [](const QString& p, const QString&, const QString&) {
         const QByteArray profiles = QFile::encodeName(p + kProfiles);
         // One name ends in the byte 0xFF, which is not valid UTF-8, and the other holds a
         // backslash; neither adds a Firefox entry.
         ASSERT_EQ(::mkdir((profiles + "/bad\xff").constData(), 0700), 0);
         ASSERT_EQ(::mkdir((profiles + "/a\\b").constData(), 0700), 0);
         // Nothing below such a folder could be stored exactly either.
         const QByteArray bin = QFile::encodeName(p + kChrome) + "/bin\xfe";
         ASSERT_EQ(::mkdir(bin.constData(), 0700), 0);
         // A real chrome.exe below a folder whose name is not UTF-8 adds no second Chrome entry.
         FILE* exe = std::fopen((bin + "/chrome.exe").constData(), "w");
         ASSERT_NE(exe, nullptr);
         std::fclose(exe);
     },
     {"Opera", "Google Chrome", kFirefox, kFirefox, "Internet Explorer", "Safari"}},
};

INSTANTIATE_TEST_SUITE_P(Plants, DiscoveryPlant, ::testing::ValuesIn(kPlants));

// Files in the tree below Program Files/Safari, and the entries they give.
struct ExeCase
{
    const char* why;
    QStringList files;
    // When true, each file is written outside and only a link to it is put under the Safari
    // folder.
    bool asLink;
    // The path part is joined to the Safari folder's Windows path, using backslashes.
    QStringList entries;  // "name|path below the Safari folder"
};

void PrintTo(const ExeCase& row, std::ostream* os)
{
    *os << row.why;
}

class BrowserExe : public Discovery, public ::testing::WithParamInterface<ExeCase>
{
};

TEST_P(BrowserExe, MatchesProgramNamesInTheWholeTree)
{
    // The world is not seeded here, so only the case's files can give entries.
    const ExeCase& c = GetParam();
    const QString safari = programFiles() + "/Safari/";
    for (const QString& file : c.files) {
        if (c.asLink) {
            ASSERT_TRUE(qortest::writeFile(outside() + "/" + file, "MZ"));
            ASSERT_TRUE(makeLink(outside() + "/" + file, safari + file));
        } else {
            ASSERT_TRUE(qortest::writeFile(safari + file, "MZ"));
        }
    }
    // Discovery runs on first access to the instance; the result is read from the store.
    CoreController::instance();
    QStringList expected;
    for (const QString& entry : c.entries)
        expected << entry.section('|', 0, 0) + "|C:\\Program Files\\Safari\\" + entry.section('|', 1);
    EXPECT_EQ(lines(storedEntries()), lines(expected));
}

// Matching ignores case; safari.exe and iexplore.exe also match inside a longer name, but
// chrome.exe must be the whole name; copies come in name order; only .exe files count; a folder
// named Safari.exe is not a program.
const ExeCase kExeCases[] = {
    {"upper case, deep in the tree", {"a/b/c/SAFARI.EXE"}, false, {"Safari|a\\b\\c\\SAFARI.EXE"}},
    {"a name containing safari.exe", {"OldSafari.exe"}, false, {"Safari|OldSafari.exe"}},
    {"two copies add two, in name order",
     {"z/Safari.exe", "b/Safari.exe"},
     false,
     {"Safari|b\\Safari.exe", "Safari|z\\Safari.exe"}},
    {"a hidden folder is walked", {".cache/Safari.exe"}, false, {"Safari|.cache\\Safari.exe"}},
    {"any of the three names in any walked tree",
     {"chrome.exe", "old_iexplore.exe"},
     false,
     {"Google Chrome|chrome.exe", "Internet Explorer|old_iexplore.exe"}},
    {"chrome.exe must be the whole name", {"new_chrome.exe", "chrome.exe.old"}, false, {}},
    {"only *.exe files count", {"safari.exe.lnk", "Safari.exe/readme.txt"}, false, {}},
    {"a link is no program file", {"Safari.exe"}, true, {}},
};

INSTANTIATE_TEST_SUITE_P(Files, BrowserExe, ::testing::ValuesIn(kExeCases));

TEST_F(Discovery, KeepsAtMostOneHundredFiftyBrowsers)
{
    // Makes 151 empty folders, p000 to p150, one more than the cap.
    for (int i = 0; i <= 150; ++i)
        ASSERT_TRUE(QDir().mkpath(profilesFolder() + QString::asprintf("/p%03d", i)));

    CoreController* core = CoreController::instance();

    // The store and the objects both stop at 150, so p150 is left out; an index past the end gives
    // a null browser.
    EXPECT_EQ(g_settingsStore->browserCount(), 150);
    ASSERT_EQ(core->browserCount(), 150);
    EXPECT_EQ(core->browser(149)->name(), kFirefox);
    EXPECT_EQ(core->browser(149)->browserIndex(), 149);
    EXPECT_TRUE(storedEntries().last().endsWith("\\p149\\cookies.sqlite"));
    EXPECT_EQ(core->browser(150), nullptr);
}

TEST_F(Discovery, HelpersTakeAFolderInEitherFormButNotALinkedOne)
{
    seedBrowsers();
    // A link to the profiles folder, used below to show that a linked folder adds nothing.
    ASSERT_TRUE(makeLink(profilesFolder(), profile() + "/Linked"));
    CoreController* core = CoreController::instance();
    const QStringList found = storedEntries();
    // The default profile's entry, the first Firefox entry in seeded order.
    const QString firefox = found[2];

    core->findFirefoxProfiles(profilesFolder());
    // The same folder in Windows form adds the same two entries again.
    core->findFirefoxProfiles(windowsProfile() + "\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles");
    core->findFirefoxProfiles(profile() + "/Linked");
    core->findBrowserExe("C:\\Program Files\\Safari");

    // Store entries only grow: each helper call appends and nothing is removed or merged.
    EXPECT_EQ(lines(storedEntries().mid(found.size())),
              lines({firefox, found[3], firefox, found[3], "Safari|C:\\Program Files\\Safari\\Safari.exe"}));
    // The objects were made once, at discovery.
    EXPECT_EQ(core->browserCount(), found.size());
}

// The splash shows discovery's steps, and that the system items are still
// being counted, only when start-up has one; without
// one (a start with "-autorun", or no controller at all) discovery runs the
// same way and shows nothing.
TEST_F(Discovery, ShowsStepsTwoToSixOnlyOnASplash)
{
    // The five steps the splash must show, in order.
    const QStringList steps = {
        "status 2 Searching browsers",      "status 3 Searching disks",        "status 4 Searching system info",
        "status 5 Searching browser icons", "status 6 Searching applications",
    };
    seedBrowsers();
    enum Start { NoController, NoSplash, WithSplash };
    for (Start start : {NoController, NoSplash, WithSplash}) {
        SCOPED_TRACE(start);
        fresh();
        qortest::FakeUserInterface ui;
        // The NoController round makes no controller, so discovery runs without any user
        // interface.
        Controller* controller = start == NoController ? nullptr : Controller::createInstance(nullptr, &ui);
        if (start == WithSplash) {
            ASSERT_TRUE(controller->showSplash());
        }
        // Cleared so only discovery's events are compared, not those of showing the splash.
        ui.window.events.clear();

        CoreController* core = CoreController::instance();

        EXPECT_EQ(lines(ui.window.events), lines(start == WithSplash ? steps : QStringList()));
        EXPECT_EQ(core->browserCount(), 6);
        // Twenty system items are found whatever the start, the last being the thumbnail cache.
        EXPECT_EQ(core->systemInfoCount(), 20);
        EXPECT_EQ(core->systemInfo(19)->name(), "Thumbnail Cache");

        // The counts that go on after the splash are named on it; a second
        // ask finds them all under way and says nothing.
        ui.window.events.clear();
        core->countSystemItems();
        core->countSystemItems();
        EXPECT_EQ(lines(ui.window.events),
                  lines(start == WithSplash
                            ? QStringList{"status 6 Counting system info entries (goes on in the window)"}
                            : QStringList()));
        // The counts started above are awaited before the controller is deleted and the next round
        // begins.
        EXPECT_TRUE(qortest::waitForSystemCounts());
        Controller::deleteInstance();
    }
}

// A plug-in whose detector finds what the test says, counting its runs.
class FakeApp : public AppPlugin
{
public:
    FakeApp(const QString& name, bool found, bool installed, std::map<QString, int>* loads)
        : AppPlugin(name), m_found(found), m_installed(installed), m_loads(loads)
    {}
    // Returns at once if already loaded, so only the first load is counted in the shared map.
    void load() override
    {
        if (isLoaded())
            return;
        ++(*m_loads)[name()];
        // Entries are cleared before being added, so a second real load does not double them.
        clearEntries();
        if (m_found)
            addEntry(name() + "/recent.txt");
        if (m_installed)
            setInstalled();
        setLoaded();
    }

private:
    bool m_found;
    bool m_installed;
    // Points at the fixture's map, which outlives every plug-in the factory makes.
    std::map<QString, int>* m_loads;
};

class Applications : public Discovery
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the fresh store exists before the application source is
        // set.
        Discovery::SetUp();
        // name: found entries, installed
        const std::map<QString, std::pair<bool, bool>> apps = {
            {"b", {true, false}},  {"B", {true, false}}, {"a", {false, true}},
            {"Z", {false, false}}, {"é", {false, true}}, {"c", {false, false}},
        };
        // The name list fixes which plug-ins exist; every name it gives is a key in apps.
        CoreController::setApplicationSourceForTest([] { return QStringList{"b", "B", "a", "Z", "é", "c"}; },
                                                    [this, apps](const QString& name) -> AppPlugin* {
                                                        // Counts plug-ins made, so the test can check that
                                                        // none are made before the first demand.
                                                        ++made;
                                                        const auto it = apps.find(name);
                                                        return new FakeApp(name, it->second.first, it->second.second,
                                                                           &loads);
                                                    });
    }
    static QStringList kept(CoreController* core)
    {
        QStringList names;
        // loadApplications is called before every step, so this also checks that repeated calls
        // neither reload nor change the count.
        for (int i = 0; i < core->loadApplications(); ++i)
            names << core->application(i)->name();
        return names;
    }

    // Plug-ins the factory has made, and load counts per name.
    int made = 0;
    std::map<QString, int> loads;
};

TEST_F(Applications, KeepsThoseFoundOrInstalledInCodeUnitOrderLoadingOnce)
{
    CoreController* core = CoreController::instance();
    // Discovery alone makes no plug-ins.
    EXPECT_EQ(made, 0);  // not before the first demand

    // Z and c are neither found nor installed and are dropped; the rest sort by code unit, so "B"
    // (0x42) precedes "a" (0x61), and "é" (0xE9) comes last.
    EXPECT_EQ(lines(kept(core)), lines({"B", "a", "b", "é"}));
    EXPECT_EQ(core->loadApplications(), 4);
    // All six plug-ins are made even though only four are kept, and each is loaded once.
    EXPECT_EQ(made, 6);
    for (const auto& [name, count] : loads)
        EXPECT_EQ(count, 1) << name.toStdString();
    EXPECT_EQ(core->applicationByName("Z"), nullptr);  // known, not present
    // Found by name at its sorted position, index 1.
    EXPECT_EQ(core->applicationByName("a"), core->application(1));
}

TEST_F(Applications, RescanRefreshesOnlyTheSystemItemsOrTheApplications)
{
    struct Row
    {
        int category;
        bool systemItems;
        bool applications;
    };
    // Only category 2 starts counting the system items and only category 3 reloads the
    // applications; categories 0, 1 and 4 do neither.
    for (const Row& row :
         {Row{0, false, false}, Row{1, false, false}, Row{4, false, false}, Row{2, true, false}, Row{3, false, true}}) {
        SCOPED_TRACE(row.category);
        // Each row starts from a new controller and empty load counts.
        fresh();
        loads.clear();
        CoreController* core = CoreController::instance();
        core->loadApplications();

        core->rescan(row.category);

        // Checked right after rescan: the count is under way only for category 2.
        for (int i = 0; i < core->systemInfoCount(); ++i)
            EXPECT_EQ(core->systemInfo(i)->isCounting(), row.systemItems) << i;
        ASSERT_TRUE(qortest::waitForSystemCounts());
        // After the wait only the rescanned items count as scanned, since discovery itself counted
        // none here.
        for (int i = 0; i < core->systemInfoCount(); ++i)
            EXPECT_EQ(core->systemInfo(i)->isScanned(), row.systemItems) << i;
        // B was loaded once by loadApplications, and a second time only when the rescan reloaded
        // the applications.
        EXPECT_EQ(loads["B"], row.applications ? 2 : 1);
    }
}

}  // namespace
