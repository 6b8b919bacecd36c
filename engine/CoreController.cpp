#include "engine/CoreController.h"

#include "core/Controller.h"
#include "core/SettingsStore.h"
#include "core/SplashView.h"
#include "engine/AppPlugin.h"
#include "engine/DiskInfo.h"
#include "engine/FileShredder.h"
#include "engine/FirefoxProfiles.h"
#include "engine/KnownAppPlugin.h"
#include "engine/SystemInfo.h"
#include "engine/SystemItemCounts.h"
#include "engine/WipeInternet.h"
#include "platform/BrowserFolders.h"
#include "platform/FileSystem.h"
#include "platform/KnownFolders.h"
#include "platform/RegistrySettings.h"
#include "platform/TreeLister.h"

#include <QCoreApplication>
#include <QFile>

#include <map>

namespace {

CoreController* g_coreController = nullptr;

std::function<QStringList()> g_testApplicationNames;
std::function<AppPlugin*(const QString&)> g_testApplicationMaker;

const char* const kOperaKey = "HKEY_CURRENT_USER\\Software\\Opera Software";

// A listed path as text, or an empty text when the stored path could not
// name it exactly: bytes that are not UTF-8 would come back as other bytes
// (D51), and a backslash would split a name once the path is in Windows form.
QString exactName(const QByteArray& raw)
{
    const QString name = QFile::decodeName(raw);
    if (QFile::encodeName(name) != raw || name.contains(QLatin1Char('\\')))
        return QString();
    return name;
}

// A found file's path as discovery stores it: in Windows form.
QString storedPath(const platform::Directory& folder, const QString& name)
{
    return platform::toWindowsPath(folder.path() + QLatin1Char('/') + name);
}

// A folder named by a path the caller chose (host or Windows form): the last
// component is not followed.
bool openChosenFolder(const QString& folder, platform::Directory* out)
{
    const QString host = platform::toHostPath(folder);
    return !host.isEmpty() && platform::fileSystem().openDirectory(host, out).ok();
}

// A folder below a known folder, reached without passing through a link.
bool openBelow(const QString& root, const QString& relative, platform::Directory* out)
{
    return !root.isEmpty() && platform::openFolderBelowRoot(platform::fileSystem(), root, relative, out).ok();
}

}  // namespace

void CoreController::stopCountsAtExit()
{
    if (g_coreController)
        g_coreController->m_systemCounts->stop();
}

CoreController* CoreController::instance()
{
    // Lives until the program ends, like the objects it holds: a run on the
    // worker may use them up to the last moment.
    if (!g_coreController)
        g_coreController = new CoreController();
    return g_coreController;
}

void CoreController::destroyForTest()
{
    delete g_coreController;
    g_coreController = nullptr;
}

CoreController* CoreController::existingForTest()
{
    return g_coreController;
}

CoreController::CoreController()
{
    Controller* controller = Controller::instance();
    MainWindowView* window = controller ? controller->mainWindow() : nullptr;
    m_appsLoaded = false;
    m_fileShredder = std::make_unique<FileShredder>(window);

    showStatus(QStringLiteral("Searching browsers"), 2);
    m_diskCount = findBrowsers();

    showStatus(QStringLiteral("Searching disks"), 3);
    const int items = qMin(SystemInfo::itemCount(), kMaxSystemItems);

    showStatus(QStringLiteral("Searching system info"), 4);
    m_systemCounts = std::make_unique<SystemItemCounts>();
    // A count under way reads the file system to the end of a folder: it is
    // stopped before the program's statics go.
    qAddPostRoutine(stopCountsAtExit);
    for (int i = 0; i < items; ++i)
        m_systemItems[size_t(i)] = std::make_unique<SystemInfo>(i + 1);
    for (int i = 0; i < m_diskCount; ++i)
        m_disks[size_t(i)] = std::make_unique<DiskInfo>(i + 1, window);

    showStatus(QStringLiteral("Searching browser icons"), 5);
    // The store refuses entries past its own limit; the slots hold no more
    // either way.
    m_browserCount = g_settingsStore ? qMin(g_settingsStore->browserCount(), kMaxBrowsers) : 0;
    for (int i = 0; i < m_browserCount; ++i)
        m_browsers[size_t(i)] = std::make_unique<WipeInternet>(i);

    showStatus(QStringLiteral("Searching applications"), 6);
    m_applications.clear();
}

CoreController::~CoreController() = default;

DiskInfo* CoreController::diskInfo(int index) const
{
    return index >= 0 && index < m_diskCount ? m_disks[size_t(index)].get() : nullptr;
}

int CoreController::systemInfoCount() const
{
    return SystemInfo::itemCount();
}

SystemInfo* CoreController::systemInfo(int index) const
{
    return index >= 0 && index < systemInfoCount() ? m_systemItems[size_t(index)].get() : nullptr;
}

WipeInternet* CoreController::browser(int index) const
{
    return index >= 0 && index < m_browserCount ? m_browsers[size_t(index)].get() : nullptr;
}

int CoreController::loadApplications()
{
    if (!m_appsLoaded) {
        m_appsLoaded = true;
        QStringList names;
        if (g_testApplicationNames) {
            names = g_testApplicationNames();
        } else {
            for (int i = 0; i < KnownAppPlugin::knownNameCount(); ++i)
                names << KnownAppPlugin::knownName(i);
        }
        // QString's order compares UTF-16 code units: capitals first.
        std::map<QString, std::unique_ptr<AppPlugin>> byName;
        for (const QString& name : names) {
            AppPlugin* plugin = g_testApplicationMaker ? g_testApplicationMaker(name) : new KnownAppPlugin(name);
            byName[name].reset(plugin);
        }
        for (auto& [name, plugin] : byName) {
            if (plugin->isAvailable())
                m_applications.push_back(std::move(plugin));
        }
    }
    return int(m_applications.size());
}

AppPlugin* CoreController::application(int index) const
{
    return index >= 0 && index < int(m_applications.size()) ? m_applications[size_t(index)].get() : nullptr;
}

AppPlugin* CoreController::applicationByName(const QString& name) const
{
    for (const auto& plugin : m_applications) {
        if (plugin->name() == name)
            return plugin.get();
    }
    return nullptr;
}

void CoreController::countSystemItems()
{
    bool started = false;
    for (int i = 0; i < systemInfoCount(); ++i) {
        SystemInfo* item = systemInfo(i);
        if (item && !item->isScanned() && !item->isCounting()) {
            m_systemCounts->count(item);
            started = true;
        }
    }
    if (started)
        showStatus(QStringLiteral("Counting system info entries (goes on in the window)"), 6);
}

void CoreController::rescan(int category)
{
    if (category == 2) {
        for (int i = 0; i < systemInfoCount(); ++i)
            m_systemCounts->count(systemInfo(i));
    } else if (category == 3) {
        for (const auto& plugin : m_applications) {
            plugin->resetLoaded();
            plugin->entries();
        }
    }
}

void CoreController::showStatus(const QString& text, int step)
{
    Controller* controller = Controller::instance();
    if (controller && controller->splash())
        controller->splash()->showStatus(text, step);
}

int CoreController::findBrowsers()
{
    const QString operaPath =
        platform::RegistrySettings(QLatin1String(kOperaKey)).value(QStringLiteral("Last Install Path")).toString();
    if (!operaPath.isEmpty())
        addBrowser(QStringLiteral("Opera"), operaPath + QStringLiteral("Opera.exe"));

    // The layer's own map: Unicode as it stands (D36).
    const QString profile = platform::environmentVariable(QStringLiteral("USERPROFILE"));
    platform::Directory folder;
    if (openBelow(profile, QStringLiteral("AppData/Local/Google/Chrome"), &folder) ||
        openBelow(profile, QStringLiteral("Local Settings/Application Data/Google/Chrome"), &folder))
        findBrowserExeIn(folder);
    else
        findDesktopChrome();
    if (openBelow(profile, QStringLiteral("AppData/Roaming/Mozilla/Firefox/Profiles"), &folder) ||
        openBelow(profile, QStringLiteral("Application Data/Mozilla/Firefox/Profiles"), &folder))
        findFirefoxProfilesIn(folder);
    else
        findDesktopFirefoxProfiles();

    const QString programFiles = platform::environmentVariable(QStringLiteral("ProgramFiles"));
    if (openBelow(programFiles, QStringLiteral("Internet Explorer"), &folder))
        findBrowserExeIn(folder);
    if (openBelow(programFiles, QStringLiteral("Safari"), &folder))
        findBrowserExeIn(folder);

    return qMin(countFixedDrives(), kMaxDisks);
}

void CoreController::addBrowser(const QString& name, const QString& programPath)
{
    if (g_settingsStore)
        g_settingsStore->addBrowser(name, programPath);
}

void CoreController::findFirefoxProfiles(const QString& folder)
{
    platform::Directory opened;
    if (openChosenFolder(folder, &opened))
        findFirefoxProfilesIn(opened);
}

void CoreController::findBrowserExe(const QString& folder)
{
    platform::Directory opened;
    if (openChosenFolder(folder, &opened))
        findBrowserExeIn(opened);
}

void CoreController::findFirefoxProfilesIn(const platform::Directory& folder)
{
    QList<platform::ListedEntry> entries;
    platform::TreeLister(QDir::Dirs | QDir::Hidden).list(folder, &entries);
    for (const platform::ListedEntry& entry : entries) {
        // A link to a folder is no profile (D1).
        if (!entry.isFolder())
            continue;
        const QString name = exactName(entry.name);
        if (!name.isEmpty())
            addBrowser(QStringLiteral("Mozilla Firefox"), storedPath(folder, name + QStringLiteral("/cookies.sqlite")));
    }
}

void CoreController::findDesktopChrome()
{
    const QList<platform::BrowserFolder> profiles = platform::browserFolders(
        platform::KnownFolder::LocalAppData, QStringLiteral("Google/Chrome/User Data/Default"));
    QString profileFound;
    for (const platform::BrowserFolder& place : profiles) {
        platform::Directory folder;
        // A stand-in's folder that could not be opened above is not looked
        // for on the desktop.
        if (!place.desktop)
            return;
        if (profileFound.isEmpty() && openBelow(place.root, place.relative, &folder))
            profileFound = folder.path();
    }
    const QString program =
        platform::findDesktopProgram({QStringLiteral("google-chrome")}, {QStringLiteral("/opt/google/chrome/chrome")});
    // Installed, or its profile left behind: either way there is something
    // to clean.
    if (!program.isEmpty() || !profileFound.isEmpty())
        addBrowser(QStringLiteral("Google Chrome"), program.isEmpty() ? profileFound : program);
}

void CoreController::findDesktopFirefoxProfiles()
{
    for (const FirefoxProfile& profile : listFirefoxProfiles(platform::KnownFolder::RoamingAppData).profiles) {
        // Only the desktop's profiles: a stand-in's folder that could not be
        // opened above gives no entry (D1).
        if (profile.desktop && profile.nameIsText)
            addBrowser(QStringLiteral("Mozilla Firefox"), profile.path() + QStringLiteral("/cookies.sqlite"));
    }
}

void CoreController::findBrowserExeIn(const platform::Directory& folder)
{
    // The whole tree, hidden entries too; the lister enters no link and stays
    // on the folder's file system.
    platform::TreeLister lister(QDir::Files | QDir::Dirs | QDir::Hidden);
    lister.setRecursive(true);
    lister.setPattern(QStringLiteral("*.exe"));
    QList<platform::ListedEntry> entries;
    lister.list(folder, &entries);
    for (const platform::ListedEntry& entry : entries) {
        // Only a regular file is a program: a link named like one is not.
        if (entry.info.type != platform::EntryType::File)
            continue;
        const QString path = exactName(entry.relativePath);
        if (path.isEmpty())
            continue;
        const QString lower = QFile::decodeName(entry.name).toLower();
        if (lower.contains(QLatin1String("iexplore.exe")))
            addBrowser(QStringLiteral("Internet Explorer"), storedPath(folder, path));
        else if (lower == QLatin1String("chrome.exe"))
            addBrowser(QStringLiteral("Google Chrome"), storedPath(folder, path));
        else if (lower.contains(QLatin1String("safari.exe")))
            addBrowser(QStringLiteral("Safari"), storedPath(folder, path));
    }
}

void CoreController::setFileShredderForTest(std::unique_ptr<FileShredder> shredder)
{
    if (!shredder) {
        Controller* controller = Controller::instance();
        shredder = std::make_unique<FileShredder>(controller ? controller->mainWindow() : nullptr);
    }
    m_fileShredder = std::move(shredder);
}

WipeInternet* CoreController::addBrowserForTest(const QString& name)
{
    if (m_browserCount >= kMaxBrowsers || !g_settingsStore || !g_settingsStore->addBrowser(name, QString()))
        return nullptr;
    m_browsers[size_t(m_browserCount)] = std::make_unique<WipeInternet>(g_settingsStore->browserCount() - 1);
    return m_browsers[size_t(m_browserCount++)].get();
}

void CoreController::clearBrowsersForTest()
{
    for (auto& browser : m_browsers)
        browser.reset();
    m_browserCount = 0;
}

void CoreController::setApplicationSourceForTest(std::function<QStringList()> names,
                                                 std::function<AppPlugin*(const QString&)> make)
{
    g_testApplicationNames = std::move(names);
    g_testApplicationMaker = std::move(make);
}
