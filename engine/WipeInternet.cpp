#include "engine/WipeInternet.h"

namespace {

struct KnownBrowser
{
    const char* name;
    const char* processName;
};

const KnownBrowser kKnownBrowsers[] = {
    {"Internet Explorer", "iexplore.exe"},
    {"Mozilla Firefox", "firefox.exe"},
    {"Google Chrome", "chrome.exe"},
    {"Opera", "opera.exe"},
    {"Safari", "safari.exe"},
};

}  // namespace

WipeInternet::WipeInternet(const QString& name)
{
    for (const KnownBrowser& known : kKnownBrowsers) {
        if (name == QLatin1String(known.name)) {
            m_name = name;
            m_processNames << QString::fromLatin1(known.processName);
            break;
        }
    }
}

WipeInternet::~WipeInternet() = default;
