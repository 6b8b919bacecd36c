#include "engine/WipeInternet.h"

#include "core/SettingsStore.h"

namespace {

struct KnownBrowser
{
    const char* name;
    const char* processName;
    const char* typeIconPath;
};

const KnownBrowser kKnownBrowsers[] = {
    {"Internet Explorer", "iexplore.exe", ":/icons/types/res/icon_types_ie.png"},
    {"Mozilla Firefox", "firefox.exe", ":/icons/types/res/icon_types_firefox.png"},
    {"Google Chrome", "chrome.exe", ":/icons/types/res/icon_types_chrome.png"},
    {"Opera", "opera.exe", ":/icons/types/res/icon_types_opera.png"},
    {"Safari", "safari.exe", ":/icons/types/res/icon_types_safari.png"},
};

}  // namespace

WipeInternet::WipeInternet(int browserIndex) : m_browserIndex(browserIndex)
{
    QString entryName;
    QString programPath;
    if (g_settingsStore)
        g_settingsStore->browserEntry(browserIndex, &entryName, &programPath);
    for (const KnownBrowser& known : kKnownBrowsers) {
        if (entryName == QLatin1String(known.name)) {
            m_name = entryName;
            m_processNames << QString::fromLatin1(known.processName);
            m_typeIconPath = QString::fromLatin1(known.typeIconPath);
            break;
        }
    }
}

WipeInternet::~WipeInternet() = default;

bool WipeInternet::clean(WipingThread*, int)
{
    return true;
}
