#pragma once

// The Recycle Bin: the user's freedesktop.org Trash. That is the home Trash
// ($XDG_DATA_HOME/Trash, with files/, info/*.trashinfo and directorysizes)
// and, on each configured drive, "<root>/.Trash/<uid>" and "<root>/.Trash-<uid>".
//
// Only Trash folders the user can trust are used (D47): the home Trash,
// ".Trash/<uid>" and ".Trash-<uid>" each when it is a real folder (not a
// link) owned by the user, and ".Trash/<uid>" only when the drive's shared
// ".Trash" is a real folder with the sticky bit. Otherwise another user who
// can write on the drive could make us delete or wipe what a link leads to.
//
// A listing holds the "files" and "info" folders open: everything done with
// its items goes through those descriptors and the items' raw names, so a
// Trash folder swapped for a link meanwhile is not followed, and a name that
// is not valid UTF-8 still finds its own file (D51). A trashed link is an
// item of its own, never followed.

#include "platform/Directory.h"
#include "platform/FileSystem.h"
#include "platform/WinError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

struct RecycleBinItem
{
    QByteArray name;       // raw name in files/; its info is info/<name>.trashinfo
    QString displayName;   // the original name, else the name in the Trash (text, for messages)
    QString originalPath;  // where it came from, when its info says so
    QString path;          // <trash>/files/<name>, for messages
    QString infoPath;      // <trash>/info/<name>.trashinfo when it has one, for messages
    EntryInfo info;        // what lstat said when it was listed
    bool isFolder() const { return info.type == EntryType::Directory; }
};

// One Trash folder in use, with its "files" and "info" folders held open
// (either may be closed when the Trash has none).
struct RecycleBinFolder
{
    QString path;
    QString topDir;  // where the relative paths of its info start: the drive root, "/" for home
    Directory top;
    Directory files;
    Directory info;
    FsStatus listing;             // why it could not be listed (items is then empty)
    QList<RecycleBinItem> items;  // what files/ held when it was listed
    bool listed() const { return listing.ok(); }
};

// The Trash folders in use, home first.
QStringList recycleBinFolders();

// Opens every Trash folder in use and lists its items. False when a Trash
// folder could not be listed (its `listing` says why): what it holds is not
// in the list.
bool listRecycleBin(std::vector<RecycleBinFolder>* folders);

// The raw name of an item's .trashinfo in the "info" folder (empty when it
// has none). It tells where the item came from and when it was trashed: a
// secure empty wipes it with the item.
QByteArray recycleBinInfoName(const RecycleBinItem& item);

// Removes an item (without following links; a folder with everything below
// it); its .trashinfo is the caller's. An entry that is no longer the one
// listed (another file under the same name) is left alone and counts as done.
FsStatus removeRecycleBinItem(const RecycleBinFolder& folder, const RecycleBinItem& item);

// The name of a Trash folder's "directorysizes" cache, in its top folder.
QByteArray recycleBinSizesName();

// Drops the Trash folder's "directorysizes" cache: after items went, what it
// says of them would be stale, and the cache is rebuilt by whoever reads it.
FsStatus dropRecycleBinSizes(const RecycleBinFolder& folder);

// SHEmptyRecycleBinW for all drives, without confirmation, progress or
// sound: removes every item of every Trash folder in use, every info file
// and the directorysizes cache. S_OK when all went, else the first failure
// as an HRESULT.
win::HRESULT emptyRecycleBin();

}  // namespace platform
