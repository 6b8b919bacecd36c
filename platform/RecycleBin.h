#pragma once

// The Recycle Bin: the user's freedesktop.org Trash. That is the home Trash
// ($XDG_DATA_HOME/Trash, with files/, info/*.trashinfo and directorysizes)
// and, on each configured drive, "<root>/.Trash/<uid>" (when .Trash is a
// real folder with the sticky bit) and "<root>/.Trash-<uid>". A Trash folder
// that is a symbolic link is not used; a trashed link is an item of its own,
// never followed.

#include "platform/FileSystem.h"
#include "platform/WinError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

struct RecycleBinItem
{
    QString displayName;   // the original name, else the name in the Trash
    QString originalPath;  // where it came from, when its info says so
    QString path;          // the item itself: <trash>/files/<name>
    QString infoPath;      // <trash>/info/<name>.trashinfo, empty when there is none
    bool isFolder = false; // a real folder (a link to one is not)
};

// The Trash folders that exist, home first.
QStringList recycleBinFolders();

// Every item of every Trash folder that could be listed. False when a Trash
// folder exists but could not be listed: what it holds is not in the list.
bool listRecycleBin(QList<RecycleBinItem>* items);

// Removes an item's .trashinfo file (nothing when it has none).
FsStatus removeRecycleBinInfo(const RecycleBinItem& item);

// SHEmptyRecycleBinW for all drives, without confirmation, progress or
// sound: removes every item (without following links), every info file and
// the directorysizes cache. S_OK when all went, else the first failure as
// an HRESULT.
win::HRESULT emptyRecycleBin();

}  // namespace platform
