#pragma once

#include "platform/Directory.h"

#include <QByteArray>
#include <QString>

// One thing for the file shredder to wipe, in one of two forms (D45, D51),
// or a place the listing left (see `left`):
// - a path a person picked (a chosen or dropped file, a wipe list's plain
//   file): links above its last component are followed, the last never;
// - an entry a listing found below a root folder, by its raw relative path:
//   the root is opened as a picked path is (the root itself no link), and no
//   component below it may be a link or a mount point, so the entry is
//   reached exactly as it was listed, whatever bytes its name holds. A listed
//   entry also keeps what its root and the folder holding it were when they
//   were listed (no descriptor: a list may hold many folders), and is
//   reached again only through those very folders (D59).
struct ShredItem
{
    static ShredItem picked(const QString& path);
    static ShredItem below(const QString& root, const QByteArray& relative);
    // An entry a listing of `root` found: `rootIdentity` is the root as the
    // listing opened it, `holder` the folder the entry was listed in.
    static ShredItem listed(const QString& root, const platform::FolderIdentity& rootIdentity,
                            const QByteArray& relative, const platform::FolderIdentity& holder);
    // A place the listing of a folder left, with why (a mount point, a
    // folder that could not be listed, what lies too deep): its wipe only
    // tells it, as not removed.
    static ShredItem leftBy(const QString& path, const QString& reason);

    bool isPicked() const { return root.isEmpty() && left.isEmpty(); }
    bool isLeft() const { return !left.isEmpty(); }
    // Whether something is still at the item's place (the entry itself, no
    // link followed). A place that cannot be reached (a link or a failure on
    // the way) counts as still there; a missing folder on the way does not.
    // A place the listing left is still there.
    bool stillThere() const;

    QString root;         // empty for a picked path
    QByteArray relative;  // raw, below the root
    QString path;         // as the log shows it: the picked path, or root + "/" + relative
    QString left;         // why the listing left it; empty for the two forms above
    // What the root and the folder holding the entry were when listed; not
    // set (an entry made by hand): not compared.
    platform::FolderIdentity rootIdentity;
    platform::FolderIdentity holder;
};
