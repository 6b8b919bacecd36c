#include "categories/CategoryWipelist.h"

#include "core/RunSnapshot.h"

QStringList CategoryWipelist::collectFolderFiles() const
{
    QStringList paths;
    for (const ShredItem& item : collectFolderItems(folderEntries()))
        paths.append(item.path);
    return paths;
}

QList<ShredItem> CategoryWipelist::collectFolderItems(const QList<WipeListEntry>&)
{
    return {};
}

bool CategoryWipelist::run(WipingThread*, const RunSnapshot&)
{
    return true;
}
