/*
 * Holds the back end in force and the path helpers built on it. fileSystem() gives the one a test
 * stored with setFileSystem, else a Linux back end built on first use; acquire and release make a
 * stored pointer visible to other threads. Relative paths become raw components with ".." and
 * absolute paths refused. A folder below a root is reached through openAnchoredRoot and then
 * openKnownFolderBelow. reopenListedFolder walks again from a listed folder, and when that folder
 * changed it walks step by step to name the first changed folder.
 */
#include "platform/FileSystem.h"

#include "platform/AnchoredRoot.h"
#include "platform/LinuxFileSystem.h"

#include <QFile>

#include <atomic>

namespace platform {

FileSystem::~FileSystem() = default;

namespace {
// Null means no test back end is set.
std::atomic<FileSystem*> currentFileSystem{nullptr};

FileSystem& linuxFileSystem()
{
    // Built on first use.
    static LinuxFileSystem instance;
    return instance;
}
}  // namespace

FileSystem& fileSystem()
{
    FileSystem* fs = currentFileSystem.load(std::memory_order_acquire);
    return fs ? *fs : linuxFileSystem();
}

void setFileSystem(FileSystem* fileSystem) { currentFileSystem.store(fileSystem, std::memory_order_release); }

namespace {

bool sameMount(quint64 device, quint64 mountId, quint64 otherDevice, quint64 otherMountId)
{
    // A mount id of 0 means it could not be told, and then the device alone decides: device 8 with
    // ids 0 and 31 counts as the same mount, but 8/30 against 8/31 (a bind mount of the same disk)
    // does not.
    return device == otherDevice && (mountId == 0 || otherMountId == 0 || mountId == otherMountId);
}

}  // namespace

bool onSameMount(const Directory& dir, const EntryInfo& entry)
{
    return sameMount(dir.device(), dir.mountId(), entry.device, entry.mountId);
}

bool onSameMount(const Directory& dir, const Directory& sub)
{
    return sameMount(dir.device(), dir.mountId(), sub.device(), sub.mountId());
}

FsStatus mountPointStatus()
{
    return FsStatus::refused(win::ERROR_NOT_SAME_DEVICE, QStringLiteral("a mount point"));
}

void splitPath(const QString& path, QString* folder, QByteArray* name)
{
    QString work = path;
    // Keeping a size above 1 leaves "/" whole while "/a/b//" becomes "/a/b".
    while (work.size() > 1 && work.endsWith('/'))
        work.chop(1);
    const int slash = work.lastIndexOf('/');
    if (slash < 0) {
        *folder = QStringLiteral(".");
        *name = QFile::encodeName(work);
    } else if (work == "/") {
        *folder = work;
        name->clear();
    } else {
        *folder = slash == 0 ? QStringLiteral("/") : work.left(slash);
        *name = QFile::encodeName(work.mid(slash + 1));
    }
}

FsStatus splitRelativePath(const QByteArray& relative, QList<QByteArray>* components)
{
    components->clear();
    if (relative.startsWith('/'))
        return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("an absolute path below a folder"));
    if (relative.contains('\0'))
        return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("invalid name"));
    for (const QByteArray& component : relative.split('/')) {
        // Any ".." refuses the whole path, even "a/../b", which would stay inside, and the partial
        // list is dropped so the caller gets no components.
        if (component == "..") {
            components->clear();
            return FsStatus::refused(win::ERROR_INVALID_PARAMETER, QStringLiteral("a path that leaves its folder"));
        }
        // "a//./b" gives [a, b]; an empty path gives no components, which callers take as the
        // folder itself.
        if (!component.isEmpty() && component != ".")
            components->append(component);
    }
    return FsStatus::success();
}

namespace {

// openFolderBelowRoot on raw bytes, which are never turned into text and
// back on the way (D51).
FsStatus openRawBelowRoot(FileSystem& fs, const QString& root, const QByteArray& raw, Directory* out)
{
    *out = Directory();
    QList<QByteArray> components;
    FsStatus status = splitRelativePath(raw, &components);
    if (!status.ok())
        return status;
    Directory top;
    status = openAnchoredRoot(fs, root, &top);
    if (!status.ok())
        return status;
    // No components: the anchored root itself is the answer, without a call to
    // openKnownFolderBelow.
    if (components.isEmpty()) {
        *out = std::move(top);
        return status;
    }
    return fs.openKnownFolderBelow(top, components.join('/'), out);
}

// Text that cannot become the same bytes again (an unpaired surrogate turns
// into the bytes of U+FFFD) would name another file: such a path is refused.
FsStatus inexactName()
{
    return FsStatus::refused(win::ERROR_INVALID_NAME, QStringLiteral("the name is not valid UTF-8"));
}

}  // namespace

FsStatus openFolderBelowRoot(FileSystem& fs, const QString& root, const QString& relative, Directory* out)
{
    // Text with an unpaired surrogate would encode to the bytes of U+FFFD and name another file,
    // so it is refused before encoding.
    if (!root.isValidUtf16() || !relative.isValidUtf16())
        return inexactName();
    return openRawBelowRoot(fs, root, QFile::encodeName(relative), out);
}

FsStatus openContainingFolderBelowRoot(FileSystem& fs, const QString& root, const QString& relative, Directory* out,
                                       QByteArray* name)
{
    *out = Directory();
    name->clear();
    if (!root.isValidUtf16() || !relative.isValidUtf16())
        return inexactName();
    QList<QByteArray> components;
    const FsStatus status = splitRelativePath(QFile::encodeName(relative), &components);
    if (!status.ok())
        return status;
    // "a/b/c" opens the folder for "a/b" and names "c"; an empty path opens the root and names
    // nothing.
    const QByteArray last = components.isEmpty() ? QByteArray() : components.takeLast();
    const FsStatus opened = openRawBelowRoot(fs, root, components.join('/'), out);
    // The name is set only on success, so a failure leaves both outputs empty.
    if (opened.ok())
        *name = last;
    return opened;
}

QString joinBelowRoot(const QString& root, const QString& relative)
{
    if (relative.isEmpty())
        return root;
    // "/r/" and "x" give "/r/x", as do "/r" and "x"; an empty relative path gives the root
    // unchanged.
    return root.endsWith('/') ? root + relative : root + '/' + relative;
}

FsStatus changedSinceListed()
{
    return FsStatus::refused(win::ERROR_CANT_ACCESS_FILE, QStringLiteral("changed since it was listed"));
}

namespace {

// The first folder on the way from `listed` down `components` that is now a
// link or lies on another mount, else the last one: which folder changed,
// for the line that tells it. Asked only once something did.
QString firstChangedFolder(FileSystem& fs, const Directory& listed, const QList<QByteArray>& components)
{
    Directory reached;
    for (const QByteArray& component : components) {
        const Directory& from = reached.isOpen() ? reached : listed;
        Directory next;
        // Each step is compared with the listed folder's mount, not the previous step's, so a
        // mount anywhere below the listed folder stops the walk.
        if (!fs.openSubDirectory(from, component, &next).ok() || !onSameMount(listed, next))
            return from.childPath(component);
        reached = std::move(next);
    }
    // Every step opened: what changed is the folder itself, replaced in place.
    return reached.isOpen() ? reached.path() : listed.path();
}

}  // namespace

FsStatus reopenListedFolder(FileSystem& fs, const Directory& listed, const QByteArray& relative,
                            const FolderIdentity& identity, Directory* out, QString* changed)
{
    *out = Directory();
    if (changed)
        changed->clear();
    QList<QByteArray> components;
    FsStatus status = splitRelativePath(relative, &components);
    if (!status.ok())
        return status;
    status = fs.openDirectoryBelow(listed, components.join('/'), out);
    // A listing enters no link and no mount: one met now came after it.
    const bool relinked =
        status.error == win::ERROR_CANT_RESOLVE_FILENAME || status.error == win::ERROR_NOT_SAME_DEVICE;
    // An identity that is not set is not compared.
    const bool replaced = status.ok() && identity.isSet() && !identity.matches(*out);
    if (!relinked && !replaced)
        return status;
    *out = Directory();
    if (changed)
        *changed = firstChangedFolder(fs, listed, components);
    return changedSinceListed();
}

}  // namespace platform
