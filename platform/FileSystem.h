#pragma once

// The file and volume services of the stand-in layer, as one interface so
// that a test can put a fault-injecting fake in front of the real back end.
//
// Everything below works on an open folder (Directory) and an entry name in
// it, never on a path that is looked up again: a folder swapped for a link
// between two calls is not followed. Names are raw bytes as the file system
// stores them, so a name that is not valid UTF-8 can still be reached; paths
// (QString) are for messages and for the fake's matching only.
//
// Rules the back end keeps whatever the caller asks:
// - no call follows a symbolic link at the entry it acts on;
// - only a regular file with one link is opened for overwriting, and
//   nothing mounted or bound over a name (D53) is opened for overwriting or
//   has its mode changed; a mode is changed only through the descriptor
//   its checks were made on, never by name after them (D60), and a file
//   with other links keeps its mode;
// - a read-only entry (owner-write bit missing) is not deleted, as on Windows,
//   unless it is one name of a file that has others (the attribute is the
//   file's, kept under its other names);
// - a rename never replaces an existing entry.

#include "platform/Directory.h"
#include "platform/FsStatus.h"
#include "platform/OverwriteFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QFile;

namespace platform {

enum class EntryType
{
    File,       // regular file
    Directory,
    Symlink,
    Other,      // FIFO, socket, device node
};

struct EntryInfo
{
    EntryType type = EntryType::Other;
    quint64 size = 0;
    quint64 links = 0;
    quint64 device = 0;
    quint64 inode = 0;
    quint64 mountId = 0;    // as Directory::mountId; 0 when it could not be told
    bool readOnly = false;  // the owner-write bit is missing
};

struct DirEntry
{
    QByteArray name;  // raw
    EntryInfo info;
    bool typeOnly = false;  // only info.type is known: the folder's listing told it
};

struct StreamInfo
{
    QString name;  // what follows "user." in the attribute's name
    quint64 size = 0;
};

struct VolumeInfo
{
    QString label;
    QString fileSystem;   // "NTFS", "FAT32", "ext4", ...
    win::UINT driveType = win::DRIVE_UNKNOWN;
    bool hasStreams = false;  // user extended attributes work here
    quint64 totalBytes = 0;
    quint64 freeBytes = 0;
    quint64 freeBytesToCaller = 0;
};

class FileSystem
{
public:
    virtual ~FileSystem();

    // A folder by path. The last component is not followed when it is a link
    // (ERROR_CANT_RESOLVE_FILENAME); links in the components above it are the
    // caller's own choice of path.
    virtual FsStatus openDirectory(const QString& path, Directory* out) = 0;
    // The folder that holds an entry the caller named by its whole path: the
    // path is the caller's choice, links in it included. Only the entry
    // itself is then kept from being followed.
    virtual FsStatus openContainingDirectory(const QString& path, Directory* out) = 0;
    // A drive's root as the person configured it (QOR_ROOT, a root of
    // QOR_DRIVES): every link in the path, the last component included, is
    // followed, as the folder is the one the person means however it is
    // reached. Folders the program builds below a drive's root are opened
    // from it with openAnchoredRoot (AnchoredRoot.h), never this way.
    virtual FsStatus openRootDirectory(const QString& path, Directory* out) = 0;
    // A folder below an open one by a relative path of raw names ("a/b"),
    // none of which may be a link (ERROR_CANT_RESOLVE_FILENAME, "a symbolic
    // link: <path>") or lie on another mount than `root` (a file system or a
    // bind mount placed there, of the same disk too: ERROR_NOT_SAME_DEVICE,
    // "a mount point: <path>", D53, D59): for paths the program builds below
    // a folder it works in, and for what a listing found there (D45). An
    // absolute path or a ".." component is refused (ERROR_INVALID_PARAMETER);
    // an empty path gives the folder itself. See splitRelativePath.
    virtual FsStatus openDirectoryBelow(const Directory& root, const QByteArray& relative, Directory* out) = 0;
    // The same for the way from a drive's root down to a folder the program
    // knows (a temporary folder, Recent, a cache, a profile; see
    // AnchoredRoot.h): no component may be a link, but a mount on the way,
    // or at the folder itself, is crossed: it is that folder as this machine
    // was set up (a tmpfs Temp, a home on a disk of its own, an
    // administrator's bind mount). What lies below the folder is then
    // reached with openDirectoryBelow.
    virtual FsStatus openKnownFolderBelow(const Directory& anchor, const QByteArray& relative, Directory* out) = 0;
    // A sub-folder, not followed when it is a link.
    virtual FsStatus openSubDirectory(const Directory& parent, const QByteArray& name, Directory* out) = 0;
    // The folder that holds an open one (its ".."), for a walk going back up
    // to a folder it closed on the way down; the walk checks that it is the
    // folder it left.
    virtual FsStatus openParentDirectory(const Directory& dir, Directory* out) = 0;
    // Every entry but "." and "..", with what lstat says of it. Entries that
    // vanish while being listed are left out.
    virtual FsStatus listDirectory(const Directory& dir, QList<DirEntry>* out) = 0;
    // The same with only each entry's type where the folder's listing tells
    // it (typeOnly set, no lstat): for counting what a folder holds. An entry
    // whose type the listing does not tell is looked at as above.
    virtual FsStatus listDirectoryTypes(const Directory& dir, QList<DirEntry>* out) = 0;
    // lstat.
    virtual FsStatus entryInfo(const Directory& dir, const QByteArray& name, EntryInfo* out) = 0;
    // stat through the entry: for a link, what its target is (the entry
    // itself when it is no link). Nothing is opened, so this only tells
    // whether a link resolves and to what; a dangling link is not found, a
    // loop of links is ERROR_CANT_RESOLVE_FILENAME.
    virtual FsStatus linkTargetInfo(const Directory& dir, const QByteArray& name, EntryInfo* out) = 0;

    // Opens a regular file with one link for overwriting (direct I/O where the
    // file system allows it), write-only. The file is being destroyed: when
    // it is the caller's own, the owner's read and write bits are given first
    // (what the later stream step needs too). Anything else is refused with
    // ERROR_ACCESS_DENIED; a file held by a lease gives ERROR_SHARING_VIOLATION.
    virtual FsStatus openForOverwrite(const Directory& dir, const QByteArray& name,
                                      std::unique_ptr<OverwriteFile>* out) = 0;
    // The named streams of a regular file: its "user.*" extended attributes.
    // One that cannot be named here is left out and makes the call fail.
    virtual FsStatus listStreams(const Directory& dir, const QByteArray& name, QList<StreamInfo>* out) = 0;
    // One stream, opened for overwriting at its own size; the owner's read and
    // write bits are given first, as for openForOverwrite.
    virtual FsStatus openStreamForOverwrite(const Directory& dir, const QByteArray& name, const QString& stream,
                                            std::unique_ptr<OverwriteFile>* out) = 0;

    // Sets or clears the read-only attribute (the owner-write bit), checked
    // and changed on one descriptor of the entry (D60): a link is refused,
    // and so is a file with other hard links (ERROR_ACCESS_DENIED,
    // "hard-linked": the attribute is the file's, D3) and what is bound over
    // the name from another mount, whatever the caller saw of it before.
    virtual FsStatus setReadOnly(const Directory& dir, const QByteArray& name, bool readOnly) = 0;
    // DeleteFileW: anything but a folder; a read-only entry is refused with
    // ERROR_ACCESS_DENIED, except a name of a file with other hard links,
    // which is removed with the file's mode left as it is. A link is removed
    // itself.
    virtual FsStatus deleteFile(const Directory& dir, const QByteArray& name) = 0;
    // RemoveDirectoryW: an empty folder (ERROR_DIR_NOT_EMPTY otherwise).
    virtual FsStatus removeDirectory(const Directory& dir, const QByteArray& name) = 0;
    // MoveFileW inside one folder. Never replaces: an existing target gives
    // ERROR_ALREADY_EXISTS.
    virtual FsStatus rename(const Directory& dir, const QByteArray& from, const QByteArray& to) = 0;
    // Makes the folder's own changes (renames, deletes) durable.
    virtual FsStatus syncDirectory(const Directory& dir) = 0;
    // Makes everything written on the volume that holds the folder durable
    // (syncfs): one sync for the overwrites of many files.
    virtual FsStatus syncVolume(const Directory& dir) = 0;

    // The volume holding a path.
    virtual FsStatus volumeInfo(const QString& path, VolumeInfo* out) = 0;

    // Creates a new, owner-only folder. Whatever is there already, a link
    // (even a dangling one) included, gives ERROR_ALREADY_EXISTS and is left
    // alone.
    virtual FsStatus createDirectory(const Directory& dir, const QByteArray& name) = 0;
    // Creates a new, empty, owner-only regular file and opens it for plain
    // buffered writing (no direct I/O): size 0, writeAt and sync as for an
    // overwrite. Whatever is there already, a link included, gives
    // ERROR_FILE_EXISTS and is never opened.
    virtual FsStatus createFile(const Directory& dir, const QByteArray& name, std::unique_ptr<OverwriteFile>* out) = 0;
    // Opens a regular file with one link for rewriting in place as a Qt file:
    // from a write-only descriptor that follows no link, checked like
    // openForOverwrite, unbuffered, at offset 0, its content and length kept
    // (never Qt's truncating open). The file's objectName() is its path.
    virtual FsStatus openForRewrite(const Directory& dir, const QByteArray& name, std::unique_ptr<QFile>* out) = 0;
    // Makes what was written to a file from openForRewrite durable
    // (FlushFileBuffers).
    virtual FsStatus syncFile(QFile& file) = 0;
    // The runs of the first `length` bytes of a file from openForRewrite that
    // hold data, as OverwriteFile::dataExtents tells them: a hole is never
    // to be written.
    virtual QList<DataExtent> dataExtents(QFile& file, quint64 length) = 0;
    // How passes over a file from openForRewrite land (D61), asked before the
    // first of them, as OverwriteFile::placement tells it.
    virtual DataPlacement placement(QFile& file) = 0;
    // After a pass: whether the file's data still lies where `before` found
    // it, as OverwriteFile::keptPlacement tells it.
    virtual bool keptPlacement(QFile& file, const DataPlacement& before) = 0;
};

// The file system in force: the Linux back end unless a test set another.
FileSystem& fileSystem();
// Not owned; nullptr restores the Linux back end.
void setFileSystem(FileSystem* fileSystem);

// Whether an entry of an open folder, or a folder opened below it, lies on
// the folder's own mount (D53). An entry that does not is a mount point: a
// file system mounted there, or a bind mount of a folder or a single file,
// of the same disk too (same device, another mount). Every walk asks this
// before it enters a folder, and every overwrite before it opens a file.
// Where a mount could not be told, the device alone decides.
bool onSameMount(const Directory& dir, const EntryInfo& entry);
bool onSameMount(const Directory& dir, const Directory& sub);
// What is told of an entry left for being a mount point.
FsStatus mountPointStatus();

// Splits a path into its folder and its last component, ignoring trailing
// "/". "/a/b/" gives "/a" and "b"; "b" gives "." and "b"; "/" gives an empty
// name.
void splitPath(const QString& path, QString* folder, QByteArray* name);

// The components of a path below a root folder (raw names): empty and "."
// components are left out; an absolute path, a ".." component or a NUL byte
// is refused with ERROR_INVALID_PARAMETER.
FsStatus splitRelativePath(const QByteArray& relative, QList<QByteArray>* components);

// A folder below a root folder, for a path the program built itself (D45):
// the root, a folder the program built too, is opened with openAnchoredRoot
// (no link from its drive's root down, its last component included), the
// relative path (text, may be empty for the root itself) with
// openKnownFolderBelow: root and relative name one known folder (the
// Windows folder and "Temp"), which may be a mount point of its own.
FsStatus openFolderBelowRoot(FileSystem& fs, const QString& root, const QString& relative, Directory* out);
// The folder that holds the entry a relative path names below a root, as
// openFolderBelowRoot, and the entry's raw name in *name, left for the
// caller to act on without following it (D1). An empty relative path gives
// the root and an empty name.
FsStatus openContainingFolderBelowRoot(FileSystem& fs, const QString& root, const QString& relative, Directory* out,
                                       QByteArray* name);
// A relative path joined to its root, for messages.
QString joinBelowRoot(const QString& root, const QString& relative);

// What is told of a folder that is no longer what a listing found there
// (relinked, moved, mounted over), so that nothing below it is touched (D59).
FsStatus changedSinceListed();
// Opens again a folder that a listing of `listed` found `relative` (raw)
// below it, through the listed folder's own descriptor, and checks that it
// is still the folder listed (`identity`; not set: not compared): no link
// and no mount on the way (openDirectoryBelow), and the same device, inode
// and mount. When it is not, the status is changedSinceListed() and
// *changed (when given) names the folder that changed: the first on the way
// that is now a link or a mount point, else the folder itself. A folder
// gone meanwhile is not found (nothing there to wipe); other failures come
// as they are.
FsStatus reopenListedFolder(FileSystem& fs, const Directory& listed, const QByteArray& relative,
                            const FolderIdentity& identity, Directory* out, QString* changed = nullptr);

// Removes an entry and, for a folder, everything below it, without following
// links and without leaving the folder's file system; read-only entries have
// the attribute cleared first. Returns the first failure (and goes on). The
// walk of TreeRemoval.h, which can also tell every failure and stop.
FsStatus removeEntryTree(FileSystem& fs, const Directory& dir, const QByteArray& name);

}  // namespace platform
