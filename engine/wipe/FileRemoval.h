#pragma once

// The removal half of the flat file wiper: a wiped file is renamed to random
// names several times, so that its folder entry no longer shows the old
// name, and then deleted; folder trees are wiped entry by entry and their
// emptied folders renamed and removed; the Recycle Bin is wiped item by item
// and then emptied.
//
// Walks never follow a symbolic link (a link is removed itself) and never
// leave the file system they started on; paths are never cut. After a stop
// request no further file is renamed or deleted unwiped: a file whose passes
// the stop cut short stays where it is, told "not overwritten: <path>
// (stopped)". What could not be done is told to the sink.

#include "engine/wipe/WipeOptions.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/WinError.h"

#include <QByteArray>
#include <QString>

#include <atomic>

namespace platform {
class Directory;
}

// Set by the running task: when clear, wipeAndDeleteFile and wipeFolderTree
// (without force) only delete.
extern std::atomic<bool> wipeBeforeDelete;

// True, after telling the sink "not overwritten: <path> (the name is not
// valid UTF-8)", when a path given as text cannot become the bytes of a file
// name again (an unpaired surrogate would turn into the bytes of U+FFFD and
// so name another file, D51). Nothing may then be looked up by it.
bool refuseInexactName(const QString& path, WipeProgressSink* sink);

// min(255 - length, cap) for a folder path length below 256, else 0: the
// length of random name that keeps folder and name within 255 characters.
int nameRoom(int length, int cap);

// 1 when the folder holds nothing, 0 when it holds anything, -1 for an
// empty path or one that is missing or not a folder (a link to a folder is
// not one); 1 also when it exists but cannot be listed.
int isFolderEmpty(const QString& path);

// Plain recursive delete of everything below the folder (the folder stays):
// read-only files have the attribute cleared first. A stop request ends the
// walk after the current entry.
void deleteTree(const QString& folder, WipeProgressSink* sink);
// The same for a folder the program names by a path below a root folder
// (see wipeAndDeleteFile(root, relative, ...)).
void deleteTree(const QString& root, const QString& relative, WipeProgressSink* sink);

// A random name: two characters of "{_~-^}=#@zx==" and
// "%s%.8X%.4x%u.%X"-formatted numbers, padded at position 4 with "~" or "$"
// up to `wanted` characters.
QString makeRandomName(int round, int wanted);

// Renames a file or folder up to 26 times to random names inside its folder
// (never over an existing entry). `current` starts as `path` and follows
// every rename. A missing entry ends the rounds. Always true.
bool renameRandomly(const QString& path, QString& current);

// One file: with wipeBeforeDelete set, overwritten, renamed and deleted
// (a file that cannot be deleted gets its old name back); otherwise only
// deleted.
// `path` is one a person picked: links above its last component are
// followed (D45).
void wipeAndDeleteFile(const QString& path, WipeProgressSink* sink, const WipeOptions& options);
// The same for a path the program built itself, given as a root folder and a
// path below it (D45): the root is the folder the program knows (links in
// its own path are followed), and below it no component may be a link, "..",
// or start at "/". Such a path leaves the entry in place, told as "not
// overwritten" (when wiping) and "not removed". A link as the last component
// is removed itself (D1).
void wipeAndDeleteFile(const QString& root, const QString& relative, WipeProgressSink* sink,
                       const WipeOptions& options);
// The same for an entry of a folder the caller holds open (the folder a
// listing found it in, opened again as listed): reached there by its raw
// name, never looked up again by path (D59).
void wipeAndDeleteFile(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                       const WipeOptions& options);

// Everything below the folder; the folder itself stays. Wipes when
// wipeBeforeDelete is set or `force` is true, else deletes.
void wipeFolderTree(const QString& folder, WipeProgressSink* sink, bool force, const WipeOptions& options);
// The same for a folder the program names by a path below a root folder
// (see wipeAndDeleteFile(root, relative, ...)); an empty relative path is the
// root itself.
void wipeFolderTree(const QString& root, const QString& relative, WipeProgressSink* sink, bool force,
                    const WipeOptions& options);

// Wipes every item of the Recycle Bin, then empties it of the items it
// listed (an item trashed meanwhile stays for the next run; one that could
// not be overwritten is still removed, and told). Returns S_OK, the first
// failure to remove an item as an HRESULT, E_FAIL when a Trash folder could
// not be listed (its items stay), or E_ABORT after a stop request (the
// Recycle Bin then keeps what was not wiped yet).
win::HRESULT wipeRecycleBin(WipeProgressSink* sink, const WipeOptions& options);
