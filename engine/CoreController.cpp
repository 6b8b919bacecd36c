#include "engine/CoreController.h"

#include "core/Controller.h"
#include "engine/AppPlugin.h"
#include "engine/DiskInfo.h"
#include "engine/FileShredder.h"
#include "engine/KnownAppPlugin.h"
#include "engine/SystemInfo.h"
#include "engine/WipeInternet.h"

#include <map>

namespace {

CoreController* g_coreController = nullptr;

std::function<QStringList()> g_testApplicationNames;
std::function<AppPlugin*(const QString&)> g_testApplicationMaker;

}  // namespace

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

CoreController::CoreController()
{
    Controller* controller = Controller::instance();
    m_fileShredder = std::make_unique<FileShredder>(controller ? controller->mainWindow() : nullptr);
    m_diskCount = findBrowsers();
    const int items = SystemInfo::itemCount();
    for (int i = 0; i < items && i < kMaxSystemItems; ++i)
        m_systemItems[size_t(i)] = std::make_unique<SystemInfo>(i + 1);
    for (int i = 0; i < m_diskCount; ++i)
        m_disks[size_t(i)] = std::make_unique<DiskInfo>(i + 1, controller ? controller->mainWindow() : nullptr);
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
            if (!plugin->entries()->isEmpty() || plugin->isInstalled())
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

void CoreController::rescan(int category)
{
    if (category == 2) {
        for (int i = 0; i < systemInfoCount(); ++i) {
            if (SystemInfo* item = systemInfo(i)) {
                item->resetScan();
                item->scan();
            }
        }
    } else if (category == 3) {
        for (const auto& plugin : m_applications) {
            plugin->resetLoaded();
            plugin->entries();
        }
    }
}

int CoreController::findBrowsers()
{
    return qMin(countFixedDrives(), kMaxDisks);
}

void CoreController::addBrowser(const QString&, const QString&) {}

void CoreController::findFirefoxProfiles(const QString&) {}

void CoreController::findBrowserExe(const QString&) {}

WipeInternet* CoreController::addBrowserForTest(const QString& name)
{
    if (m_browserCount >= kMaxBrowsers)
        return nullptr;
    m_browsers[size_t(m_browserCount)] = std::make_unique<WipeInternet>(name);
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
