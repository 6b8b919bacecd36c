#pragma once

// The plain delete walk of the layer (no overwriting): everything below a
// folder, or one entry with everything below it: FolderWalk's walk, so it
// never follows a link (a link is removed itself), never leaves its mount (a
// mount point, a file bound there included, is told and left, D53) and
// reaches nothing deeper than the path limit; it clears the read-only
// attribute of what it deletes (never that of a file with other hard links:
// only its name goes). removeEntryTree
// (FileSystem.h) is this walk telling only its first failure.

#include "platform/FileSystem.h"

#include <functional>

namespace platform {

// What the walk tells on its way, and when it stops.
struct TreeRemoval
{
    // Told each entry that could not be listed, opened or removed, with why;
    // an entry gone meanwhile is not a failure. None: untold.
    std::function<void(const QString& path, const FsStatus& status)> failed;
    // Asked after each entry; true ends the walk there. None: never.
    std::function<bool()> stopRequested;
};

// Removes everything below an open folder; the folder stays. A folder that
// keeps what the walk left below it (and told) is not told again. False when a stop ended the walk
// (the sub-folder it was in stays, with what was not reached).
bool removeFolderContents(FileSystem& fs, const Directory& dir, const TreeRemoval& how);

// Removes one entry of an open folder and, for a folder, everything below it
// first. False when a stop ended the walk.
bool removeTree(FileSystem& fs, const Directory& dir, const QByteArray& name, const TreeRemoval& how);

}  // namespace platform
