#pragma once

// Folders the program builds itself and works below (the temporary folders,
// Recent, the caches, the jump lists, a browser's profiles, a folder a
// registry value names) are reached from the drive they lie on, one
// component at a time, none of them a link, the folder's own last component
// included: a temporary folder swapped for a link to the person's documents
// is refused, never emptied. Only the drives' roots as configured (QOR_ROOT
// and the roots of QOR_DRIVES) and the desktop's own folders (the home
// folder, $XDG_CONFIG_HOME and $XDG_CACHE_HOME where set; BrowserFolders.h)
// are taken as given, links in their own paths included, as the person set
// them up that way.

#include "platform/Directory.h"
#include "platform/FsStatus.h"

#include <QString>

namespace platform {

class FileSystem;

// The root a built folder is reached from: the longest of QOR_ROOT, the
// fixed drives' roots and the desktop roots that holds the path (compared
// as text), else "/".
// Empty for a path that is not absolute.
QString rootAnchor(const QString& path);

// Opens a folder the program built: its anchor with openRootDirectory, then
// the rest with openKnownFolderBelow, so that a link anywhere below the
// anchor, the last component included, gives ERROR_CANT_RESOLVE_FILENAME
// with "a symbolic link: <the link's path>" as its reason, while a mount on
// the way is the machine's own setup (a tmpfs Temp is that Temp). A path that is
// not absolute or holds a ".." component is refused with
// ERROR_INVALID_PARAMETER. The folder's path() is the path without "." or
// empty parts.
FsStatus openAnchoredRoot(FileSystem& fs, const QString& path, Directory* out);

// The path a library that opens files by name (and refuses every link on
// the way, as SQLite's NOFOLLOW does) must be given for a built folder: the
// anchor's real path followed by the rest of the path, so that only the
// anchor's own links are resolved. Empty when the path is refused as
// openAnchoredRoot refuses it or the anchor cannot be resolved.
QString anchoredRealPath(const QString& path);

}  // namespace platform
