// The Recycle Bin's wipe, item by item, and its emptying; declared in
// FileRemoval.h with the wiper's other operations.

#include "engine/wipe/EntryRemoval.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/UnstoppableSink.h"

#include "platform/FileSystem.h"
#include "platform/RecycleBin.h"

#include <QList>
#include <QPair>

#include <vector>

using wipesink::report;
using wipesink::stopRequested;

namespace {

// An item's .trashinfo tells where it came from and when it was trashed: it
// is wiped with the item, never only deleted, and a stop that comes after
// the item went does not leave it behind.
void wipeRecycleBinInfo(const platform::RecycleBinFolder& folder, const platform::RecycleBinItem& item,
                        WipeProgressSink* sink, const WipeOptions& options)
{
    const QByteArray name = platform::recycleBinInfoName(item);
    UnstoppableSink unstoppable(sink);
    if (!name.isEmpty() && folder.info.isOpen())
        wipeAndRemoveEntry(folder.info, name, &unstoppable, options);
}

// The directorysizes cache names the trashed folders, as their .trashinfo
// files do: once items went it is wiped too, never only deleted. A folder
// under its name is not the cache and stays.
void wipeRecycleBinSizes(const platform::RecycleBinFolder& folder, WipeProgressSink* sink, const WipeOptions& options)
{
    const QByteArray name = platform::recycleBinSizesName();
    platform::EntryInfo info;
    if (!folder.top.isOpen() || !platform::fileSystem().entryInfo(folder.top, name, &info).ok() ||
        info.type == platform::EntryType::Directory)
        return;
    UnstoppableSink unstoppable(sink);
    wipeAndRemoveEntry(folder.top, name, &unstoppable, options);
}

}  // namespace

win::HRESULT wipeRecycleBin(WipeProgressSink* sink, const WipeOptions& options)
{
    // The Trash is listed once and every item is handled through the listed
    // folders' descriptors by its raw name (D47, D51).
    std::vector<platform::RecycleBinFolder> folders;
    const bool listedAll = platform::listRecycleBin(&folders);
    std::vector<bool> removedAny(folders.size(), false);
    QList<QPair<size_t, int>> left;  // items still there after their wipe: folder, item
    bool stopped = false;
    for (size_t f = 0; f < folders.size() && !stopped; ++f) {
        const platform::RecycleBinFolder& folder = folders[f];
        for (int i = 0; i < folder.items.size(); ++i) {
            if (stopRequested(sink)) {
                stopped = true;
                break;
            }
            const platform::RecycleBinItem& item = folder.items.at(i);
            // Only the entry that was listed: one put under the same name
            // since (restored and trashed again) stays for the next run.
            platform::EntryInfo now;
            if (!platform::fileSystem().entryInfo(folder.files, item.name, &now).ok()
                || now.device != item.info.device || now.inode != item.info.inode)
                continue;
            bool gone = false;
            if (item.isFolder()) {
                const FolderWipe result = wipeSubFolder(folder.files, {item.name, item.info}, sink, options);
                stopped = result == FolderWipe::Stopped;
                gone = result == FolderWipe::Removed;
            } else {
                gone = wipeAndRemoveEntry(folder.files, item.name, sink, options);
            }
            if (gone) {
                removedAny[f] = true;
                wipeRecycleBinInfo(folder, item, sink, options);
            } else if (!stopped) {
                left.append({f, i});
            }
            if (stopped)
                break;
        }
    }
    auto dropSizes = [&folders, &removedAny, sink, &options] {
        for (size_t f = 0; f < folders.size(); ++f) {
            if (removedAny[f])
                wipeRecycleBinSizes(folders[f], sink, options);
        }
    };
    // Emptying now would delete what the stop left unwiped.
    if (stopped || stopRequested(sink)) {
        dropSizes();
        return win::E_ABORT;
    }

    // The emptying: only the items listed in this run, so one trashed while
    // it ran stays for the next. What their wipe could not remove (and told)
    // is tried once more as the plain empty would.
    platform::FsStatus first;
    for (const auto& [f, i] : left) {
        const platform::FsStatus status = platform::removeRecycleBinItem(folders[f], folders[f].items.at(i));
        if (status.ok()) {
            removedAny[f] = true;
            wipeRecycleBinInfo(folders[f], folders[f].items.at(i), sink, options);
        } else if (first.ok()) {
            first = status;
        }
    }
    dropSizes();
    if (!listedAll) {
        for (const platform::RecycleBinFolder& folder : folders) {
            if (!folder.listed())
                report(sink, WipeProgressSink::NotRemoved, folder.path,
                       QStringLiteral("the Recycle Bin could not be listed: ") + folder.listing.reason());
        }
        return win::E_FAIL;
    }
    return first.ok() ? win::S_OK : win::hresultFromWin32(first.error);
}
