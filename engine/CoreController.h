#pragma once

// Everything that can be cleaned on this computer, found once: the fixed
// drives, the system items, the browsers of the settings store's browser
// list, the known applications that are present (found on first demand) and
// the one file shredder. Created on first use, during start-up; the splash
// shows the discovery's steps when there is one.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class AppPlugin;
class DiskInfo;
class FileShredder;
class SystemInfo;
class SystemItemCounts;
class WipeInternet;
namespace platform {
class Directory;
}

class CoreController
{
public:
    // The capacities: no more drives, system items or browser entries are kept.
    static constexpr int kMaxDisks = 26;
    static constexpr int kMaxSystemItems = 26;
    static constexpr int kMaxBrowsers = 150;

    // The one controller, created (and discovery run) on the first call.
    static CoreController* instance();

    int diskCount() const { return m_diskCount; }
    // Null outside 0 .. diskCount - 1.
    DiskInfo* diskInfo(int index) const;
    int systemInfoCount() const;
    // Null outside 0 .. systemInfoCount - 1.
    SystemInfo* systemInfo(int index) const;
    int browserCount() const { return m_browserCount; }
    // Null outside 0 .. browserCount - 1.
    WipeInternet* browser(int index) const;
    FileShredder* fileShredder() const { return m_fileShredder.get(); }
    // Puts a stand-in in the real shredder's place (null: the real one again).
    void setFileShredderForTest(std::unique_ptr<FileShredder> shredder);

    // On the first call, runs every known application's detector and keeps
    // those with entries or installed, in name order (UTF-16 code units);
    // every call returns the number kept.
    int loadApplications();
    // The number kept so far, without loading (0 before the first
    // loadApplications): what a run on the worker may look at (D18).
    int applicationCount() const { return int(m_applications.size()); }
    // Null outside 0 .. the number kept - 1.
    AppPlugin* application(int index) const;
    // The first kept application of exactly that name, else null.
    AppPlugin* applicationByName(const QString& name) const;

    // The system items' counts on their own thread; lives with the controller.
    SystemItemCounts* systemCounts() const { return m_systemCounts.get(); }
    // Starts a count (SystemItemCounts::count) of every system item that is
    // neither scanned nor counting, and says so on the splash when there is
    // one; the window shows the counts as they come.
    void countSystemItems();

    // 2: every system item counts again (SystemItemCounts); 3: every kept
    // application detects again; other values do nothing.
    void rescan(int category);

    // Discovery: adds the browser entries found on this computer to the
    // settings store (Opera, Google Chrome, Firefox profiles, Internet
    // Explorer, Safari, in that order) and returns the number of fixed drives
    // (at most kMaxDisks). The folders are looked for below the profile
    // (USERPROFILE) and the program-files folder (ProgramFiles) without
    // passing through a link: a linked folder is neither walked nor a
    // profile (D1, D45). Where the profile holds no Chrome or no Firefox
    // folder, the desktop's own Chrome and Firefox are looked for instead.
    //
    // Stored program paths are in Windows form, as the program shows them:
    //   "C:\Program Files\Opera\Opera.exe"
    // the Opera path as the registry holds it, a found file's host path
    // through platform::toWindowsPath; the desktop's browsers keep their
    // host paths. An entry whose name cannot be written so exactly (not
    // valid UTF-8, or holding a "\" in the Windows form) adds nothing (D51).
    int findBrowsers();
    // One browser entry, through the settings store when there is one (which
    // refuses entries past SettingsStore::MAX_BROWSERS).
    void addBrowser(const QString& name, const QString& programPath);
    // One "Mozilla Firefox" entry (its path the profile's "cookies.sqlite",
    // which need not exist) per folder directly in `folder`, hidden ones
    // included, in raw-name order. `folder` (host or Windows form) is the
    // caller's choice: links above its last component are followed, the
    // last one never.
    void findFirefoxProfiles(const QString& folder);
    // One entry per browser program in the whole tree below `folder` (hidden
    // entries included; no link followed, the folder's own file system only;
    // a folder's entries in raw-name order, each sub-folder walked where it
    // stands): "*.exe" files whose lower-case name contains "iexplore.exe"
    // (Internet Explorer), equals "chrome.exe" (Google Chrome) or contains
    // "safari.exe" (Safari). `folder` as for findFirefoxProfiles.
    void findBrowserExe(const QString& folder);

    // Tests: the next instance() discovers afresh.
    static void destroyForTest();
    // Tests: the controller when there is one; never creates it.
    static CoreController* existingForTest();
    // Tests: adds a browser entry of that name to the settings store and its
    // object after the controller's last one (null without a store or when
    // either is full), or forgets every object (the store's entries stay).
    WipeInternet* addBrowserForTest(const QString& name);
    void clearBrowsersForTest();
    // Tests: the known application names and the plug-in made for each, in
    // place of the known applications (empty functions restore them).
    static void setApplicationSourceForTest(std::function<QStringList()> names,
                                            std::function<AppPlugin*(const QString&)> make);

private:
    CoreController();
    ~CoreController();
    CoreController(const CoreController&) = delete;
    CoreController& operator=(const CoreController&) = delete;

    // The splash's step, when start-up shows a splash.
    static void showStatus(const QString& text, int step);
    static void stopCountsAtExit();
    // Where the stand-in has no Chrome or Firefox folder, the desktop's own
    // browser: Chrome when its program is found (on PATH, or where its
    // package puts it) or its default profile is there, with the program's
    // host path (else the profile's); one Firefox entry per desktop profile
    // (FirefoxProfiles.h), with its "cookies.sqlite" host path.
    void findDesktopChrome();
    void findDesktopFirefoxProfiles();
    // The two walks on a folder opened below its root.
    void findFirefoxProfilesIn(const platform::Directory& folder);
    void findBrowserExeIn(const platform::Directory& folder);

    bool m_appsLoaded = false;
    std::array<std::unique_ptr<DiskInfo>, kMaxDisks> m_disks;
    std::array<std::unique_ptr<SystemInfo>, kMaxSystemItems> m_systemItems;
    std::unique_ptr<SystemItemCounts> m_systemCounts;
    std::unique_ptr<FileShredder> m_fileShredder;
    std::array<std::unique_ptr<WipeInternet>, kMaxBrowsers> m_browsers;
    int m_diskCount = 0;
    int m_browserCount = 0;
    std::vector<std::unique_ptr<AppPlugin>> m_applications;
};
