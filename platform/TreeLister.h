#pragma once

// Lists one folder, or the whole tree below it, with the entry filters of
// Qt's folder listings, but on the file layer: through open folder
// descriptors and raw names, so that a folder swapped for a link is not
// followed and a name that is not valid UTF-8 is handed out as the bytes it
// is (D1, D51). A link is handed out as itself and never descended into. An
// entry on another mount (a file system, a folder or a single file mounted
// there, bind mounts of the same disk included) is never walked (D53): a
// file bound over a name is not handed out (whoever took it would write
// outside the listed folder), nor is a folder mounted there in a recursive
// listing, which tells it instead; a listing of one folder's own entries
// hands out a folder mounted there as the entry it is (a browser profile on
// a disk of its own). The walk is FolderWalk's: no recursion, a few
// descriptors however deep the tree, and nothing whose path below the
// listed folder is longer than the path limit (told once per branch, D52).
//
// The order is fixed, so that what a scan shows and what a clean works on
// come in the same order: in each folder the entries that are not folders
// first, then the folders, each group sorted by raw name; a folder comes
// right before what it holds.

#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include <functional>

namespace platform {

// One entry a listing found.
struct ListedEntry
{
    QByteArray name;            // raw, as the file system stores it
    QByteArray relativePath;    // raw, below the listed folder: "b.txt", "sub/b.txt" (none when counting)
    EntryInfo info;             // the entry itself, as lstat saw it (its type alone when counting)
    bool linkResolves = false;  // a link whose target exists
    FolderIdentity holder;      // the folder it was listed in, as opened for the listing (D59)

    // A real folder (a link to one is no folder here: it is never walked).
    bool isFolder() const { return info.type == EntryType::Directory; }
    bool isDeadLink() const { return info.type == EntryType::Symlink && !linkResolves; }
};

class TreeLister
{
public:
    // Which entries are handed out, by the QDir flags that count here:
    // - QDir::Files: regular files and links that resolve to anything but a
    //   folder;
    // - QDir::Dirs: folders and links that resolve to a folder;
    // - QDir::System: links that do not resolve, FIFOs, sockets and devices;
    // - QDir::Hidden: names that begin with "." (without it such an entry is
    //   neither handed out nor, for a folder, walked).
    // The default is QDir's own: files and folders, nothing hidden or system.
    explicit TreeLister(QDir::Filters filters = QDir::Files | QDir::Dirs);

    // Walks every folder below the listed one too (not only its own entries).
    void setRecursive(bool recursive) { m_recursive = recursive; }
    // Only names that match: "*" stands for any run of characters, "?" for
    // one character; ASCII letters match in either case, as Windows matches
    // them. Folders that do not match are still walked. Empty: every name.
    void setPattern(const QString& pattern);
    // For counting what a tree holds (a scan that shows names): an entry is
    // handed out with its name and, where the folder's listing tells its
    // type, that type alone (no lstat, no relative path), as find lists.
    // Folders and links are still looked at in full; where a mount lies below
    // the listed folder every entry is, so that a file bound over a name is
    // never handed out.
    void setCounting(bool counting) { m_counting = counting; }
    // The longest path below the listed folder that is handed out, in bytes
    // (kWalkPathLimit unless set; 0: no limit).
    void setPathLimit(int bytes) { m_pathLimit = bytes; }
    // Told each folder of the walk below the listed one that could not be
    // opened or listed, each entry left out for being a mount point (one that
    // would have been handed out or walked), and each folder whose entries
    // lie beyond the path limit; a folder gone meanwhile is not told. None:
    // untold.
    void setFailureHandler(const std::function<void(const QString& path, const FsStatus& status)>& handler)
    {
        m_failed = [handler](const QString& path, const FsStatus& status, const QByteArray&) { handler(path, status); };
    }
    // The same, also told the raw path below the listed folder of the folder
    // that holds what was left ("" for the listed one): the folder that
    // could not be listed itself, the one whose entries lie too deep, else
    // the one the entry lies in.
    void setFailureHandler(
        std::function<void(const QString& path, const FsStatus& status, const QByteArray& holder)> handler)
    {
        m_failed = std::move(handler);
    }

    // Hands each entry below the open folder to `visit`, in the order above;
    // `visit` returns false to end the walk. What the folder's own listing
    // came to (entries listed before a failure are still handed out).
    FsStatus walk(const Directory& folder, const std::function<bool(const ListedEntry&)>& visit) const;
    // Every entry below the open folder, in that order.
    FsStatus list(const Directory& folder, QList<ListedEntry>* out) const;
    // Every entry below the folder `relative` names below `root`, opened as
    // openFolderBelowRoot does (no link below the root, D45). A folder that
    // cannot be opened gives its status and no entries.
    FsStatus list(const QString& root, const QString& relative, QList<ListedEntry>* out) const;

    // Whether a raw name matches a pattern as setPattern describes.
    static bool matchesPattern(const QByteArray& name, const QByteArray& pattern);

private:
    bool wanted(const ListedEntry& entry, EntryType target) const;
    void tell(const QString& path, const FsStatus& status, const QByteArray& holder) const;

    QDir::Filters m_filters;
    bool m_recursive = false;
    bool m_counting = false;
    QByteArray m_pattern;
    int m_pathLimit = kWalkPathLimit;
    std::function<void(const QString& path, const FsStatus& status, const QByteArray& holder)> m_failed;
};

}  // namespace platform
