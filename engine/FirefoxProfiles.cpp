/*
 * Lists the profile folders found in each profiles folder the layer names for the given known
 * folder, and sorts what it meets into three lists: profiles, links to folders, and profiles
 * folders that could not be opened or listed (with the reason). Each profiles folder is opened
 * through openFolderBelowRoot and each profile through openSubDirectory, so none is reached
 * through a path string. holdsProfileFiles filters desktop roaming folders by what they hold.
 * path(), below() and firefoxCacheFolder build the paths below the root that callers use to reach
 * a profile's files.
 */
#include "engine/FirefoxProfiles.h"

#include "platform/BrowserFolders.h"
#include "platform/FileSystem.h"

#include <QFile>

namespace {

const QString kProfiles = QStringLiteral("Mozilla/Firefox/Profiles");

// Whether the folder holds one of the files only a profile holds (regular
// files; a link named like one does not count).
bool holdsProfileFiles(platform::FileSystem& fs, const platform::Directory& profiles, const QByteArray& name)
{
    platform::Directory folder;
    // One listed name; a profile may be a disk of its own.
    if (!fs.openSubDirectory(profiles, name, &folder).ok())
        return false;
    // Any one of the three names is enough: the first that is a regular file ends the search.
    for (const char* file : {"prefs.js", "places.sqlite", "cookies.sqlite"}) {
        platform::EntryInfo info;
        if (fs.entryInfo(folder, QByteArray(file), &info).ok() && info.type == platform::EntryType::File)
            return true;
    }
    return false;
}

}  // namespace

QString FirefoxProfile::path() const
{
    return platform::joinBelowRoot(root, relative);
}

QString FirefoxProfile::below(const QString& name) const
{
    // An empty name gives the profile folder itself; "cache2" on relative "x/a.default" gives
    // "x/a.default/cache2".
    return name.isEmpty() ? relative : relative + QLatin1Char('/') + name;
}

FirefoxProfileList listFirefoxProfiles(platform::KnownFolder folder)
{
    FirefoxProfileList list;
    platform::FileSystem& fs = platform::fileSystem();
    for (const platform::BrowserFolder& place : platform::browserFolders(folder, kProfiles)) {
        platform::Directory profiles;
        platform::FsStatus status = platform::openFolderBelowRoot(fs, place.root, place.relative, &profiles);
        if (status.ok()) {
            QList<platform::DirEntry> entries;
            status = fs.listDirectory(profiles, &entries);
            for (const platform::DirEntry& entry : entries) {
                platform::EntryInfo target;
                // The target's type decides whether a link is reported; the link is never added as
                // a profile, since its own type is Symlink and the check below skips it.
                if (entry.info.type == platform::EntryType::Symlink &&
                    fs.linkTargetInfo(profiles, entry.name, &target).ok() &&
                    target.type == platform::EntryType::Directory)
                    list.linked << platform::joinBelowRoot(place.root,
                                                           place.relative + '/' + QFile::decodeName(entry.name));
                if (entry.info.type != platform::EntryType::Directory)
                    continue;
                // Only desktop roaming folders are filtered; local cache folders hold none of the
                // three files and are all taken.
                const bool choose = place.desktop && folder == platform::KnownFolder::RoamingAppData;
                if (choose && !holdsProfileFiles(fs, profiles, entry.name))
                    continue;
                const QString name = QFile::decodeName(entry.name);
                // nameIsText is false when decoding and re-encoding the name does not give back
                // the listed bytes.
                list.profiles.append({place.root, place.relative + QLatin1Char('/') + name, place.desktop,
                                      QFile::encodeName(name) == entry.name});
            }
        }
        // A failure to open or to list lands here; a folder that is not there is silent.
        if (!status.ok() && !status.notFound())
            list.unlisted.append({platform::joinBelowRoot(place.root, place.relative), status.reason()});
    }
    return list;
}

QString firefoxCacheFolder(const FirefoxProfile& local)
{
    return local.below(local.desktop ? QStringLiteral("cache2") : QStringLiteral("Cache"));
}
