// Where the desktop's own Firefox and Chrome are looked for: the stand-in's
// Windows-form folder when its browser has one, else the Linux folders; the
// desktop's folders as anchors; programs on PATH.

#include "platform/AnchoredRoot.h"
#include "platform/BrowserFolders.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace platform;

namespace {

std::string describe(const QList<BrowserFolder>& folders)
{
    QStringList lines;
    for (const BrowserFolder& folder : folders)
        lines << folder.root + " | " + folder.relative + (folder.desktop ? " | desktop" : " | stand-in");
    return lines.join('\n').toStdString();
}

struct FolderCase
{
    const char* why;
    // What the stand-in world holds: a folder below the profile's
    // AppData ("Roaming/...", "Local/..."), or none.
    const char* standIn;
    KnownFolder folder;
    const char* relative;
    // Expected folders: "<base>|relative" with base R, L (the known
    // folders), H, C, X (home, config, cache).
    std::vector<const char*> expected;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.why;
}

class BrowserFolderMap : public ::testing::TestWithParam<FolderCase>
{
protected:
    qortest::ScopedTestEnvironment env;
};

TEST_P(BrowserFolderMap, GivesTheStandInsFolderWhenItsBrowserHasOneElseTheDesktops)
{
    const FolderCase& c = GetParam();
    const QString appData = knownFolderPath(KnownFolder::Profile) + "/AppData/";
    if (*c.standIn) {
        ASSERT_TRUE(QDir().mkpath(appData + c.standIn));
    }
    QList<BrowserFolder> expected;
    for (const char* row : c.expected) {
        const QStringList parts = QString::fromUtf8(row).split('|');
        const QChar base = parts[0][0];
        const QString root = base == 'R'   ? knownFolderPath(KnownFolder::RoamingAppData)
                             : base == 'L' ? knownFolderPath(KnownFolder::LocalAppData)
                             : base == 'H' ? env.path() + "/home"
                             : base == 'C' ? env.path() + "/config"
                                           : env.path() + "/cache";
        expected.append({root, parts[1], base != 'R' && base != 'L'});
    }

    EXPECT_EQ(describe(browserFolders(c.folder, QString::fromUtf8(c.relative))), describe(expected));
}

const char* const kSnap = "H|snap/firefox/common/.mozilla/firefox";
const char* const kFlatpak = "H|.var/app/org.mozilla.firefox/.mozilla/firefox";

INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserFolderMap,
    ::testing::Values(
        // The XDG one is where a Firefox that finds no ~/.mozilla makes them.
        FolderCase{"Firefox profiles on the desktop, four places",
                   "",
                   KnownFolder::RoamingAppData,
                   "Mozilla/Firefox/Profiles",
                   {"H|.mozilla/firefox", "C|mozilla/firefox", kSnap, kFlatpak}},
        FolderCase{"a file of a desktop profile",
                   "",
                   KnownFolder::RoamingAppData,
                   "Mozilla/Firefox/Profiles/p/cookies.sqlite",
                   {"H|.mozilla/firefox/p/cookies.sqlite", "C|mozilla/firefox/p/cookies.sqlite",
                    "H|snap/firefox/common/.mozilla/firefox/p/cookies.sqlite",
                    "H|.var/app/org.mozilla.firefox/.mozilla/firefox/p/cookies.sqlite"}},
        FolderCase{"Firefox caches on the desktop",
                   "",
                   KnownFolder::LocalAppData,
                   "Mozilla/Firefox/Profiles",
                   {"X|mozilla/firefox", "H|snap/firefox/common/.cache/mozilla/firefox",
                    "H|.var/app/org.mozilla.firefox/cache/mozilla/firefox"}},
        FolderCase{"a stand-in Firefox profile keeps the caches on the stand-in too",
                   "Roaming/Mozilla/Firefox/Profiles",
                   KnownFolder::LocalAppData,
                   "Mozilla/Firefox/Profiles",
                   {"L|Mozilla/Firefox/Profiles"}},
        FolderCase{"a stand-in Firefox cache alone leaves the profiles on the desktop",
                   "Local/Mozilla/Firefox/Profiles",
                   KnownFolder::LocalAppData,
                   "Mozilla/Firefox/Profiles",
                   {"X|mozilla/firefox", "H|snap/firefox/common/.cache/mozilla/firefox",
                    "H|.var/app/org.mozilla.firefox/cache/mozilla/firefox"}},
        FolderCase{"Chrome's profile on the desktop",
                   "Local/Google/Chrome/Application",
                   KnownFolder::LocalAppData,
                   "Google/Chrome/User Data/Default/History",
                   {"C|google-chrome/Default/History"}},
        FolderCase{"Chrome's cache on the desktop",
                   "",
                   KnownFolder::LocalAppData,
                   "Google/Chrome/User Data/Default/Cache",
                   {"X|google-chrome/Default/Cache"}},
        FolderCase{"a stand-in Chrome profile",
                   "Local/Google/Chrome/User Data",
                   KnownFolder::LocalAppData,
                   "Google/Chrome/User Data/Default/Cache",
                   {"L|Google/Chrome/User Data/Default/Cache"}},
        FolderCase{"a name that only starts alike is no browser folder",
                   "",
                   KnownFolder::LocalAppData,
                   "Google/Chrome/User Data2",
                   {"L|Google/Chrome/User Data2"}},
        FolderCase{
            "another browser stays on the stand-in", "", KnownFolder::LocalAppData, "Opera/Opera", {"L|Opera/Opera"}}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::to_string(info.index); });

// A link where the stand-in's folder would be is a present folder (and is
// refused where it is opened), never a reason to look at the desktop.
TEST(BrowserFolders, ALinkAtTheStandInsFolderKeepsTheBrowserOnTheStandIn)
{
    qortest::ScopedTestEnvironment env;
    const QString chrome = knownFolderPath(KnownFolder::LocalAppData) + "/Google/Chrome";
    ASSERT_TRUE(QDir().mkpath(chrome));
    ASSERT_TRUE(QFile::link(env.path() + "/nowhere", chrome + "/User Data"));

    const QList<BrowserFolder> folders = browserFolders(KnownFolder::LocalAppData, "Google/Chrome/User Data/Default");

    ASSERT_EQ(folders.size(), 1);
    EXPECT_FALSE(folders[0].desktop);
}

// The XDG folders default to the home's; one that is set is taken as given
// (links in its own path followed), a default one is built below the home
// and so may not be a link.
TEST(BrowserFolders, TheDesktopFoldersAnchorWhatLiesBelowThem)
{
    qortest::ScopedTestEnvironment env;
    const QString home = env.path() + "/home";
    const QString outside = env.path() + "/outside";
    ASSERT_TRUE(QDir().mkpath(outside + "/google-chrome"));
    FileSystem& fs = fileSystem();
    Directory dir;

    // Set, and a link: followed, as the person set it so.
    ASSERT_TRUE(QFile::link(outside, env.path() + "/linked-cache"));
    env.setVar("XDG_CACHE_HOME", env.path() + "/linked-cache");
    EXPECT_EQ(cacheHome(), env.path() + "/linked-cache");
    EXPECT_EQ(rootAnchor(cacheHome() + "/google-chrome"), cacheHome());
    EXPECT_TRUE(openAnchoredRoot(fs, cacheHome() + "/google-chrome", &dir).ok());

    // Unset: the home's, which must be no link.
    ::unsetenv("XDG_CACHE_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(cacheHome(), home + "/.cache");
    EXPECT_EQ(configHome(), home + "/.config");
    EXPECT_EQ(rootAnchor(cacheHome() + "/google-chrome"), home);
    ASSERT_TRUE(QFile::link(outside, home + "/.cache"));
    const FsStatus status = openAnchoredRoot(fs, cacheHome() + "/google-chrome", &dir);
    EXPECT_EQ(status.error, win::ERROR_CANT_RESOLVE_FILENAME) << status.reason().toStdString();
}

TEST(BrowserFolders, FindADesktopProgramOnThePathOrWhereItsPackagePutsIt)
{
    qortest::ScopedTestEnvironment env;
    const QString first = env.path() + "/bin1";
    const QString second = env.path() + "/bin2";
    const QString fixed = env.path() + "/opt/chrome";
    auto program = [](const QString& path, bool executable) {
        ASSERT_TRUE(qortest::writeFile(path, "#!/bin/sh\n"));
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
    };
    program(first + "/google-chrome", false);         // not a program
    ASSERT_TRUE(QDir().mkpath(second + "/firefox"));  // a folder, not a program
    program(second + "/google-chrome", true);
    program(fixed, true);

    env.setVar("PATH", "relative:" + first + ":" + second);
    EXPECT_EQ(findDesktopProgram({"google-chrome"}, {fixed}), second + "/google-chrome");
    EXPECT_EQ(findDesktopProgram({"firefox"}, {fixed}), fixed);
    EXPECT_EQ(findDesktopProgram({"firefox"}), QString());
}

}  // namespace
