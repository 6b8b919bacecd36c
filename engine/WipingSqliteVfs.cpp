/*
 * A SQLite VFS that wraps the process's default VFS so that side files are overwritten before
 * SQLite deletes or shortens them. Each open file is a WipingFile that sits in front of the
 * default VFS's own file, in the one allocation SQLite sizes by szOsFile. Every file and VFS
 * method passes straight through to the base except truncate and delete: vfsDelete overwrites the
 * whole file first, and fileTruncate first overwrites what the cut drops. The shared Private holds
 * the registered sqlite3_vfs, the base VFS, the unique name, the sink and the options, and
 * pAppData points at it so each callback can reach it.
 */
#include "engine/WipingSqliteVfs.h"

#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/UnstoppableSink.h"
#include "engine/wipe/WipeProgressSink.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>

namespace {

// One open file: ours in front, the default VFS's behind it in the same
// allocation.
struct WipingFile
{
    // It comes first, so the sqlite3_file pointer that SQLite hands back can be cast to WipingFile
    // by wiping().
    sqlite3_file base;
    // This points just past this struct, where the base VFS's file lives; szOsFile reserves room
    // for both.
    sqlite3_file* real;
    WipingSqliteVfs::Private* owner;
    const char* path;  // valid until the file is closed; null for a nameless temporary file
    // These are the open flags; fileTruncate uses them to pick out main journals and WAL files.
    int flags;
};

WipingFile* wiping(sqlite3_file* file)
{
    return reinterpret_cast<WipingFile*>(file);
}

sqlite3_file* realOf(sqlite3_file* file)
{
    return wiping(file)->real;
}

}  // namespace

struct WipingSqliteVfs::Private
{
    Private(WipeProgressSink* inner, const WipeOptions& wipeOptions) : sink(inner), options(wipeOptions) {}

    // The whole file, before SQLite deletes it or cuts it to nothing.
    void overwriteWhole(const char* path)
    {
        wipeFileContent(QFile::decodeName(path), &sink, options.algorithm, options.clusterTips, false);
    }

    // Zeros over [from, to) of an open file, synced, before SQLite cuts it
    // there: a truncation would drop them from the cache unwritten.
    void zeroTail(WipingFile& file, sqlite3_int64 from, sqlite3_int64 to)
    {
        // The static block of 64 KiB of zeros is written in pieces of at most its size. For
        // example, a cut from 10 to 100000 writes 65536 bytes at 10, then 34454 bytes at 65546.
        static const char zeros[65536] = {};
        sqlite3_file* real = file.real;
        int rc = SQLITE_OK;
        // The loop stops at the first failed write, and the sync is then skipped.
        for (sqlite3_int64 at = from; at < to && rc == SQLITE_OK; at += sizeof zeros)
            rc = real->pMethods->xWrite(real, zeros, int(std::min<sqlite3_int64>(sizeof zeros, to - at)), at);
        if (rc == SQLITE_OK)
            rc = real->pMethods->xSync(real, SQLITE_SYNC_NORMAL);
        // A failure is only reported, with SQLite's error text; the caller still truncates.
        if (rc != SQLITE_OK)
            sink.reportProblem(QString::fromLatin1(WipeProgressSink::NotOverwritten), QFile::decodeName(file.path),
                               QString::fromUtf8(sqlite3_errstr(rc)));
    }

    sqlite3_vfs vfs = {};
    sqlite3_vfs* base = nullptr;
    QByteArray name;
    // A side file is removed by SQLite as soon as the overwrite returns, so
    // one cut short would go unwiped (D8).
    UnstoppableSink sink;
    WipeOptions options;
};

namespace {

// pAppData is set to the Private in the constructor, so every VFS callback finds its owner through
// it.
WipingSqliteVfs::Private* ownerOf(sqlite3_vfs* vfs)
{
    return static_cast<WipingSqliteVfs::Private*>(vfs->pAppData);
}

sqlite3_vfs* baseOf(sqlite3_vfs* vfs)
{
    return ownerOf(vfs)->base;
}

int fileClose(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    // After a failed open the base file may have no methods, and closing then succeeds without a
    // call. Clearing ours marks the file closed.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    WipingFile& f = *wiping(file);
    sqlite3_file* real = f.real;
    sqlite3_int64 current = 0;
    // Only a named file that is actually shrinking is overwritten. A nameless temporary file, or a
    // failed size query, skips straight to the truncate.
    if (f.path && real->pMethods->xFileSize(real, &current) == SQLITE_OK && current > size) {
        // When a main journal or WAL is cut to zero, the whole file is overwritten by path with
        // the wipe method. Any other cut gets zeros over only the dropped part: for example, 8192
        // cut to 4096 zeros the range [4096, 8192).
        if (size == 0 && (f.flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)))
            f.owner->overwriteWhole(f.path);
        else
            f.owner->zeroTail(f, size, current);
    }
    return real->pMethods->xTruncate(real, size);
}

int fileSync(sqlite3_file* file, int flags)
{
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int fileLock(sqlite3_file* file, int level)
{
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int fileUnlock(sqlite3_file* file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int fileCheckReservedLock(sqlite3_file* file, int* out)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
}

int fileControl(sqlite3_file* file, int op, void* arg)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
}

int fileSectorSize(sqlite3_file* file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int fileDeviceCharacteristics(sqlite3_file* file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, out);
}

int fileShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int fileShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, out);
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// SQLite calls no method beyond a file's version: ours matches the real
// file's.
constexpr sqlite3_io_methods methodsOfVersion(int version)
{
    return {version,
            fileClose,
            fileRead,
            fileWrite,
            fileTruncate,
            fileSync,
            fileSize,
            fileLock,
            fileUnlock,
            fileCheckReservedLock,
            fileControl,
            fileSectorSize,
            fileDeviceCharacteristics,
            fileShmMap,
            fileShmLock,
            fileShmBarrier,
            fileShmUnmap,
            fileFetch,
            fileUnfetch};
}

// The table is indexed by version minus one. vfsOpen clamps the base file's version into 1 to 3,
// so a base file of version 4 gets kMethods[2].
const sqlite3_io_methods kMethods[] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

int vfsOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    WipingFile& f = *wiping(file);
    // The base file goes right after ours; szOsFile covers sizeof(WipingFile) plus the base's own
    // size.
    f.real = reinterpret_cast<sqlite3_file*>(&f + 1);
    f.owner = ownerOf(vfs);
    f.path = name;
    f.flags = flags;
    const int rc = baseOf(vfs)->xOpen(baseOf(vfs), name, f.real, flags, outFlags);
    // A failed open may still have methods: SQLite then closes it.
    const sqlite3_io_methods* real = f.real->pMethods;
    // When the base left no methods, ours stay null as well, so SQLite has nothing of ours to call
    // for that file.
    f.base.pMethods = real ? &kMethods[std::clamp(real->iVersion, 1, 3) - 1] : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs* vfs, const char* path, int syncDir)
{
    // SQLite deletes only side files: a journal at commit, a log when the
    // last connection closes.
    if (path)
        ownerOf(vfs)->overwriteWhole(path);
    // The base delete runs whatever the overwrite achieved; a null path is passed on untouched.
    return baseOf(vfs)->xDelete(baseOf(vfs), path, syncDir);
}

int vfsAccess(sqlite3_vfs* vfs, const char* path, int flags, int* out)
{
    return baseOf(vfs)->xAccess(baseOf(vfs), path, flags, out);
}

int vfsFullPathname(sqlite3_vfs* vfs, const char* path, int size, char* out)
{
    return baseOf(vfs)->xFullPathname(baseOf(vfs), path, size, out);
}

void* vfsDlOpen(sqlite3_vfs* vfs, const char* path)
{
    return baseOf(vfs)->xDlOpen(baseOf(vfs), path);
}

void vfsDlError(sqlite3_vfs* vfs, int size, char* out)
{
    baseOf(vfs)->xDlError(baseOf(vfs), size, out);
}

void (*vfsDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    return baseOf(vfs)->xDlSym(baseOf(vfs), handle, symbol);
}

void vfsDlClose(sqlite3_vfs* vfs, void* handle)
{
    baseOf(vfs)->xDlClose(baseOf(vfs), handle);
}

int vfsRandomness(sqlite3_vfs* vfs, int size, char* out)
{
    return baseOf(vfs)->xRandomness(baseOf(vfs), size, out);
}

int vfsSleep(sqlite3_vfs* vfs, int microseconds)
{
    return baseOf(vfs)->xSleep(baseOf(vfs), microseconds);
}

int vfsCurrentTime(sqlite3_vfs* vfs, double* out)
{
    return baseOf(vfs)->xCurrentTime(baseOf(vfs), out);
}

int vfsGetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return baseOf(vfs)->xGetLastError(baseOf(vfs), size, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out)
{
    return baseOf(vfs)->xCurrentTimeInt64(baseOf(vfs), out);
}

int vfsSetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call)
{
    return baseOf(vfs)->xSetSystemCall(baseOf(vfs), name, call);
}

sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs* vfs, const char* name)
{
    return baseOf(vfs)->xGetSystemCall(baseOf(vfs), name);
}

const char* vfsNextSystemCall(sqlite3_vfs* vfs, const char* name)
{
    return baseOf(vfs)->xNextSystemCall(baseOf(vfs), name);
}

// This counter gives each instance a distinct VFS name; it is atomic so that instances built on
// different threads still differ.
std::atomic<quint64> g_instances{0};

}  // namespace

WipingSqliteVfs::WipingSqliteVfs(WipeProgressSink* sink, const WipeOptions& options)
    : d(std::make_unique<Private>(sink, options))
{
    // With no default VFS the name stays empty, nothing is registered and name() returns null.
    d->base = sqlite3_vfs_find(nullptr);
    if (!d->base)
        return;
    d->name = "qor-wiping-" + QByteArray::number(++g_instances);
    sqlite3_vfs& vfs = d->vfs;
    // The version is capped at 3, because only the fields up to version 3 are filled in.
    vfs.iVersion = std::min(d->base->iVersion, 3);
    // This is the size SQLite allocates for each file: our wrapper followed by the base file.
    vfs.szOsFile = int(sizeof(WipingFile)) + d->base->szOsFile;
    vfs.mxPathname = d->base->mxPathname;
    vfs.zName = d->name.constData();
    vfs.pAppData = d.get();
    vfs.xOpen = vfsOpen;
    vfs.xDelete = vfsDelete;
    vfs.xAccess = vfsAccess;
    vfs.xFullPathname = vfsFullPathname;
    vfs.xDlOpen = vfsDlOpen;
    vfs.xDlError = vfsDlError;
    vfs.xDlSym = vfsDlSym;
    vfs.xDlClose = vfsDlClose;
    vfs.xRandomness = vfsRandomness;
    vfs.xSleep = vfsSleep;
    vfs.xCurrentTime = vfsCurrentTime;
    vfs.xGetLastError = vfsGetLastError;
    vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    vfs.xSetSystemCall = vfsSetSystemCall;
    vfs.xGetSystemCall = vfsGetSystemCall;
    vfs.xNextSystemCall = vfsNextSystemCall;
    // The VFS is registered without becoming the default (0). On failure the name is cleared, so
    // the destructor skips unregistering and name() gives null.
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK)
        d->name.clear();
}

WipingSqliteVfs::~WipingSqliteVfs()
{
    // Only a VFS that was registered is unregistered.
    if (!d->name.isEmpty())
        sqlite3_vfs_unregister(&d->vfs);
}

const char* WipingSqliteVfs::name() const
{
    // A null return tells callers there is no wiping VFS to open databases with.
    return d->name.isEmpty() ? nullptr : d->name.constData();
}
