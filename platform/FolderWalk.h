#pragma once

// The walk over a folder tree that the layer's tree walks (the lister, the
// plain delete) and the flat wiper share. It goes down and back up without
// recursion and keeps only the few folders nearest the one being walked
// open: the others are closed on the way down and opened again on the way
// back up, through the ".." of the folder below, and used only when that is
// the very folder it left (device, inode and mount), else reached again from
// the walk's root by their names. So a deep tree uses neither the stack nor
// the process's descriptors up (D52).
//
// It enters neither a link (a folder is opened without following one, D1)
// nor another mount (a mount point, a bind mount of the same disk included,
// D53), and it reaches no entry whose path below the walk's root would be
// longer than the path limit: what lies deeper could not be named whole by
// one path (D5) and is told as "too deep", once for the first folder that
// holds some of it on each way down (a deep chain gives one line).
// What the walk leaves (a mount point, a folder it cannot enter or list,
// what lies too deep) is told through `failed` and marks the folders above
// it as holding something left.

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

// The longest path below its root, in bytes, that a walk reaches: the
// longest path one call takes.
constexpr int kWalkPathLimit = 4095;

class FolderWalk
{
public:
    enum class Step {
        Next,   // on to the next entry
        Enter,  // walk the folder just visited before the rest of this one
        Stop,   // end the walk
    };

    explicit FolderWalk(FileSystem& fs);
    ~FolderWalk();
    FolderWalk(const FolderWalk&) = delete;
    FolderWalk& operator=(const FolderWalk&) = delete;

    // Lists the folder being walked: the entries to visit, in their order.
    // Unset: listDirectory's, a failure told to `failed`.
    std::function<void(const Directory& dir, QList<DirEntry>* entries)> list;
    // Each listed entry within the path limit, with the folder that holds it.
    std::function<Step(const Directory& dir, const DirEntry& entry)> visit;
    // A folder's entries are all done (also when a stop ends the walk in it),
    // the folder still open.
    std::function<void(const Directory& dir)> finished;
    // A folder entered from `dir` was walked to its end. `held`: the walk
    // left something below it (and told it). False ends the walk.
    std::function<bool(const Directory& dir, const DirEntry& entry, bool held)> left;
    // What the walk left, with why; an entry gone meanwhile is not told.
    std::function<void(const QString& path, const FsStatus& status)> failed;

    // The longest path below the root that the walk reaches (bytes); 0: no
    // limit.
    void setPathLimit(int bytes) { m_pathLimit = bytes; }

    // Walks below an open folder, which stays the caller's. False when a
    // stop ended the walk.
    bool run(const Directory& root);

    // 0 while the root's own entries are walked.
    int depth() const;
    // The folder being walked below the root, raw ("" for the root itself).
    const QByteArray& relativePath() const { return m_path; }
    // An entry of the folder being walked, below the root, raw.
    QByteArray relativePathOf(const QByteArray& name) const;
    // Marks the folder being walked as holding something left and told.
    void hold();

    // What a walk tells of an entry it leaves for lying too deep.
    FsStatus tooDeep() const;

private:
    struct Level;

    const Directory& folder() const;
    bool enter(const DirEntry& entry);
    FsStatus climb();
    FsStatus reopenFromRoot(int depth);
    void listLevel();
    void tell(const QString& path, const FsStatus& status);

    FileSystem& m_fs;
    const Directory* m_root = nullptr;
    std::vector<Level> m_levels;
    QByteArray m_path;
    int m_pathLimit = kWalkPathLimit;
    // The levels from here to the deepest one are open (never the root's,
    // which is the caller's).
    int m_lowestOpen = 1;
};

}  // namespace platform
