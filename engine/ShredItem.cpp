/*
 * Builds shredder items in each form and tells whether one still has something at its place. Each
 * factory sets only its form's fields; below derives the shown path from the root and the decoded
 * raw path. stillThere reopens the holding folder through openShredItemFolder, then looks up the
 * raw name there.
 */
#include "engine/ShredItem.h"

#include "engine/ShredList.h"

#include "platform/Directory.h"
#include "platform/FileSystem.h"

#include <QFile>

ShredItem ShredItem::picked(const QString& path)
{
    ShredItem item;
    item.path = path;
    return item;
}

ShredItem ShredItem::below(const QString& root, const QByteArray& relative)
{
    ShredItem item;
    item.root = root;
    item.relative = relative;
    item.path = platform::joinBelowRoot(root, QFile::decodeName(relative));
    return item;
}

ShredItem ShredItem::listed(const QString& root, const platform::FolderIdentity& rootIdentity,
                            const QByteArray& relative, const platform::FolderIdentity& holder)
{
    ShredItem item = below(root, relative);
    item.rootIdentity = rootIdentity;
    item.holder = holder;
    return item;
}

ShredItem ShredItem::leftBy(const QString& path, const QString& reason)
{
    ShredItem item;
    item.path = path;
    item.left = reason;
    return item;
}

bool ShredItem::stillThere() const
{
    if (isLeft())
        return true;
    platform::Directory dir;
    QByteArray name;
    const platform::FsStatus opened = openShredItemFolder(*this, &dir, &name);
    // A missing folder on the way means the item is gone.
    if (opened.notFound())
        return false;
    // Any other failure counts as still there.
    if (!opened.ok())
        return true;
    // An empty name is a root that is itself the item, and it opened.
    if (name.isEmpty())
        return true;
    platform::EntryInfo info;
    return !platform::fileSystem().entryInfo(dir, name, &info).notFound();
}
