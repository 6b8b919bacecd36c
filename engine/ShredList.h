#pragma once

// What the file shredder wipes when it is given a folder: the entries below
// it, listed by the tree lister (platform::TreeLister), so never through a
// link (D1, D45) and never into another mount, bind mounts of the same disk
// included (D53): a file bound over a name is not listed, a folder mounted
// below is not walked (a listing of the folder's own entries gives it as the
// entry it is). By their raw names (D51), each folder after what it holds,
// so that a folder is emptied before it is removed.

#include "engine/ShredItem.h"

#include "platform/FsStatus.h"

#include <QDir>
#include <QList>

#include <functional>

namespace platform {
class Directory;
struct ListedEntry;
}  // namespace platform

// The entries below `folder` (opened as a picked path: the folder itself no
// link) that a TreeLister hands out with `filters` (its own folder only,
// or the whole tree with `recursive`) and that `wanted` accepts (none:
// every one), each a ShredItem below `folder`, in the lister's order except
// that each folder comes after everything below it. Folders that `wanted`
// refuses are still walked. *status (when given) is what opening and listing
// the folder came to; a folder that cannot be opened gives no entries.
QList<ShredItem> listForShredding(const QString& folder, QDir::Filters filters, bool recursive,
                                  const std::function<bool(const platform::ListedEntry&)>& wanted = {},
                                  platform::FsStatus* status = nullptr);

// Everything below a folder a person chose or dropped, hidden and system
// entries (links, FIFOs, sockets) included, each folder after its contents,
// and last the folder itself as picked. A link in the folder's place is not
// listed into: the link alone is the list.
QList<ShredItem> shredListOfFolder(const QString& folder);

// Opens the folder that holds an item, as the item's form asks, and gives
// the item's raw name in it (empty for a root that is the item itself). A
// listed item's root and holding folder must still be the folders listed,
// and no link or mount may lie on the way between them: else the status is
// platform::changedSinceListed() and *changed (when given) names the folder
// that is no longer what was listed (D59).
platform::FsStatus openShredItemFolder(const ShredItem& item, platform::Directory* dir, QByteArray* name,
                                       QString* changed = nullptr);

// Whether a path that came in as text (a chooser's choice, a stored wipe
// list file) names what it shows. A name that is not valid UTF-8 turns into
// text with U+FFFD in place of its bytes: the text of another name, or of
// none (D51). False when a component holding U+FFFD has a neighbour whose
// raw name is not those bytes but reads as the same text, or when its
// folder cannot be listed to tell, or when the text holds half of a UTF-16
// pair; true for every other path without U+FFFD.
bool chosenPathIsExact(const QString& path);
