#pragma once

// Firefox's profile folders, listed one way for everything that looks at
// them: the cleaners, the cookie exclusion dialog and discovery on the
// desktop. The folders come from the layer (platform/BrowserFolders.h): the
// Windows-form "Mozilla/Firefox/Profiles" under the roaming or local
// application-data folder when the stand-in has one, else the desktop's
// own trees.
//
// - Every folder directly in a profiles folder is one profile, hidden ones
//   included, in the order the file system lists them; a link is none
//   (a link to a folder is handed back apart).
// - On the desktop, "Crash Reports", "Pending Pings" and profiles.ini lie
//   beside the profiles: only a folder holding prefs.js, places.sqlite or
//   cookies.sqlite is a profile there. The caches' folders (local) hold
//   none of those and are all taken.
// - A profiles folder that is there but cannot be listed (a link on the
//   way to it, no right to read it) is handed back with its reason; one
//   that is not there is no error.

#include "platform/KnownFolders.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct FirefoxProfile
{
    QString root;      // opened anchored
    QString relative;  // the profile's folder below the root
    bool desktop = false;
    // False when the folder's name is not valid UTF-8: `relative` then only
    // shows it and must not be used to reach it (D51).
    bool nameIsText = true;

    QString path() const;
    // A file or folder of the profile, below the root.
    QString below(const QString& name) const;
};

struct FirefoxProfileList
{
    QList<FirefoxProfile> profiles;
    // Profiles folders that are there but could not be listed: path, reason.
    QList<QPair<QString, QString>> unlisted;
    // Links to folders in a profiles folder: never entered (D45); a cleaner
    // tells them, since a profile may lie behind one.
    QStringList linked;
};

// `folder` RoamingAppData: the profiles; LocalAppData: their caches' folders.
FirefoxProfileList listFirefoxProfiles(platform::KnownFolder folder);

// Where a profile's cache lies below the root, for a folder listed from the
// local application data: its "Cache" folder in the Windows form; on the
// desktop its "cache2", the HTTP cache. The start-up cache and the
// safe-browsing lists beside it are left: a running Firefox reads them as
// they are and does not survive their loss (D63).
QString firefoxCacheFolder(const FirefoxProfile& local);
