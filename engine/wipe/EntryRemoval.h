#pragma once

// The wiper's work on one entry of a folder it holds open, shared by its
// file and folder wipes, its Recycle Bin wipe and the shell extension's
// removal of a selected folder: the folder is opened once and each entry is
// reached through it by its raw name, never by a path looked up again.

#include "engine/wipe/WipeOptions.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/Directory.h"
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QString>

// Opens the folder holding an entry a person picked, links above its last
// component followed (D45), and gives the entry's raw name. False when there
// is nothing to do there: a path without a name, or a folder that is
// missing; anything else that keeps the folder closed is told "not removed"
// under `path`.
bool openPickedParent(const QString& path, platform::Directory* dir, QByteArray* name, WipeProgressSink* sink);

// Overwrites, renames and deletes one entry that is not a folder, then syncs
// its folder. True when it is gone. The overwrite is synced before the first
// rename (D6).
bool wipeAndRemoveEntry(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                        const WipeOptions& options);

// Renames an emptied folder at random and removes it; one that cannot be
// removed gets its old name back (retried, as someone may hold it) and is
// told "not removed" under the name it kept. The folder is synced either
// way. True when it is gone.
bool removeEmptiedFolder(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink);

enum class FolderWipe
{
    Removed,
    Left,     // told to the sink
    Stopped,  // a stop ended the walk below it; it stays
};

// Wipes everything below a sub-folder (listed as `entry`), then renames and
// removes it when that emptied it.
FolderWipe wipeSubFolder(const platform::Directory& dir, const platform::DirEntry& entry, WipeProgressSink* sink,
                         const WipeOptions& options);
