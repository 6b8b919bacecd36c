#include "platform/BrowserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace platform {

namespace {

// An absolute path from the environment, cleaned; empty when unset or
// relative (the XDG rules ignore a relative one).
QString absoluteEnvPath(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return QString();
    const QString path = QFile::decodeName(value);
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

enum class Base { Home, Config, Cache };

QString basePath(Base base)
{
    switch (base) {
        case Base::Home:
            return homeFolder();
        case Base::Config:
            return configHome();
        case Base::Cache:
            return cacheHome();
    }
    return QString();
}

struct DesktopPlace
{
    Base base;
    const char* relative;
};

// A Windows-form folder and where the desktop's browser keeps the same. The
// more specific path comes first.
struct BrowserPlaceRow
{
    KnownFolder folder;
    const char* windowsForm;
    // The browser's folder whose presence keeps the whole browser on the
    // stand-in world.
    KnownFolder decidingFolder;
    const char* decidingPath;
    DesktopPlace places[4];
};

const BrowserPlaceRow kRows[] = {
    {KnownFolder::RoamingAppData,
     "Mozilla/Firefox/Profiles",
     KnownFolder::RoamingAppData,
     "Mozilla/Firefox/Profiles",
     {{Base::Home, ".mozilla/firefox"},
      // Where a Firefox that finds no ~/.mozilla makes its profiles today.
      {Base::Config, "mozilla/firefox"},
      {Base::Home, "snap/firefox/common/.mozilla/firefox"},
      {Base::Home, ".var/app/org.mozilla.firefox/.mozilla/firefox"}}},
    {KnownFolder::LocalAppData,
     "Mozilla/Firefox/Profiles",
     KnownFolder::RoamingAppData,
     "Mozilla/Firefox/Profiles",
     {{Base::Cache, "mozilla/firefox"},
      {Base::Home, "snap/firefox/common/.cache/mozilla/firefox"},
      {Base::Home, ".var/app/org.mozilla.firefox/cache/mozilla/firefox"}}},
    {KnownFolder::LocalAppData,
     "Google/Chrome/User Data/Default/Cache",
     KnownFolder::LocalAppData,
     "Google/Chrome/User Data",
     {{Base::Cache, "google-chrome/Default/Cache"}, {}, {}, {}}},
    {KnownFolder::LocalAppData,
     "Google/Chrome/User Data",
     KnownFolder::LocalAppData,
     "Google/Chrome/User Data",
     {{Base::Config, "google-chrome"}, {}, {}, {}}},
};

// The rest of `relative` below `prefix` ("" for the prefix itself), or a
// null text when `relative` does not lie there.
QString restBelow(const QString& relative, const QString& prefix)
{
    if (relative == prefix)
        return QLatin1String("");
    if (relative.startsWith(prefix + QLatin1Char('/')))
        return relative.mid(prefix.size() + 1);
    return QString();
}

// Whether anything stands at the path: a folder, a file, or a link, even
// one that leads nowhere (it is then refused where it is opened).
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString joined(const QString& base, const QString& rest)
{
    return rest.isEmpty() ? base : base + QLatin1Char('/') + rest;
}

}  // namespace

QString homeFolder()
{
    const QString home = absoluteEnvPath("HOME");
    return home.isEmpty() ? QDir::cleanPath(QDir::homePath()) : home;
}

QString configHome()
{
    const QString configured = absoluteEnvPath("XDG_CONFIG_HOME");
    return configured.isEmpty() ? homeFolder() + QLatin1String("/.config") : configured;
}

QString cacheHome()
{
    const QString configured = absoluteEnvPath("XDG_CACHE_HOME");
    return configured.isEmpty() ? homeFolder() + QLatin1String("/.cache") : configured;
}

QStringList desktopRoots()
{
    QStringList roots{homeFolder()};
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString configured = absoluteEnvPath(name);
        if (!configured.isEmpty())
            roots << configured;
    }
    return roots;
}

QList<BrowserFolder> browserFolders(KnownFolder folder, const QString& relative)
{
    const QString known = knownFolderPath(folder);
    for (const BrowserPlaceRow& row : kRows) {
        if (row.folder != folder)
            continue;
        const QString rest = restBelow(relative, QLatin1String(row.windowsForm));
        if (rest.isNull())
            continue;
        const QString deciding = knownFolderPath(row.decidingFolder);
        if (!known.isEmpty() && !deciding.isEmpty() &&
            present(deciding + QLatin1Char('/') + QLatin1String(row.decidingPath)))
            return {{known, relative, false}};
        QList<BrowserFolder> places;
        for (const DesktopPlace& place : row.places) {
            if (place.relative)
                places.append({basePath(place.base), joined(QLatin1String(place.relative), rest), true});
        }
        return places;
    }
    if (known.isEmpty())
        return {};
    return {{known, relative, false}};
}

QString findDesktopProgram(const QStringList& names, const QStringList& fixedPaths)
{
    auto runnable = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    };
    const QStringList folders = QFile::decodeName(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        for (const QString& name : names) {
            const QString path = QDir::cleanPath(folder + QLatin1Char('/') + name);
            if (runnable(path))
                return path;
        }
    }
    for (const QString& path : fixedPaths) {
        if (runnable(path))
            return path;
    }
    return QString();
}

}  // namespace platform
