#pragma once

// Where the desktop's own Firefox and Google Chrome keep their data. The
// cleaners and discovery ask for the Windows-form folders below the roaming
// and local application-data folders; on a Linux desktop the same files,
// with the same schemas, lie in the person's home and XDG folders. The
// Windows-form folder under QOR_ROOT wins whenever it is there (a stand-in
// profile, and every test that builds one); otherwise the answer is the
// Linux folder of the same browser:
//
//   <roaming>/Mozilla/Firefox/Profiles      ~/.mozilla/firefox,
//                                           $XDG_CONFIG_HOME/mozilla/firefox
//                                           (where a Firefox without
//                                           ~/.mozilla keeps them), and the
//                                           Snap and Flatpak installs' trees
//   <local>/Mozilla/Firefox/Profiles        $XDG_CACHE_HOME/mozilla/firefox
//                                           (the profiles' caches), and the
//                                           Snap and Flatpak caches
//   <local>/Google/Chrome/User Data         $XDG_CONFIG_HOME/google-chrome
//   <local>/Google/Chrome/User Data/Default/Cache
//                                           $XDG_CACHE_HOME/google-chrome/Default/Cache
//
// One browser is decided as a whole: Firefox by its roaming profiles
// folder, Chrome by its "User Data" folder, so that a stand-in profile
// never has its caches taken from the desktop's browser.

#include "platform/KnownFolders.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// The person's home folder ($HOME, else the account's), and
// $XDG_CONFIG_HOME and $XDG_CACHE_HOME when set to an absolute path, else
// <home>/.config and <home>/.cache. Cleaned paths without a trailing "/".
QString homeFolder();
QString configHome();
QString cacheHome();
// The desktop folders taken as the person set them up, links in their own
// paths included: the home folder and the XDG folders that are set. A
// folder built below one of them is reached from it without passing any
// link (AnchoredRoot.h); a default XDG folder is built below the home.
QStringList desktopRoots();

// A folder to work below: its root (opened with openAnchoredRoot, so no
// link from the root's anchor down) and the path below the root.
struct BrowserFolder
{
    QString root;
    QString relative;
    // The Linux desktop's own folder rather than the Windows-form one.
    bool desktop = false;
};

// Where to look for what a cleaner or discovery names as `relative` below
// the known folder `folder` (a path at or below one of the folders in the
// table above): the Windows-form folder itself when its browser's
// Windows-form folder is present under QOR_ROOT (a link there counts as
// present and is refused when opened), else the Linux folders of the same
// browser, the rest of `relative` below each (Firefox has four trees).
// Any other path is answered with the Windows-form folder alone. A known
// folder that is unknown gives the Linux folders (Firefox and Chrome) or
// nothing (any other path).
QList<BrowserFolder> browserFolders(KnownFolder folder, const QString& relative);

// A program of the desktop: the first of `names` found as an executable
// file in a folder of $PATH (absolute folders only, in order), else the
// first of `fixedPaths` that is one. Empty when none is.
QString findDesktopProgram(const QStringList& names, const QStringList& fixedPaths = QStringList());

}  // namespace platform
