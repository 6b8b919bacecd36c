/*
 * Keeps each hive's parsed tree in a process-wide cache keyed by file path, and serves reads and
 * read-modify-write changes from it. read() and modify() both go through current(), which reuses a
 * cached entry only while a stat of the file still matches its recorded identity, and otherwise
 * calls load() and remember(). modify() first takes the sidecar flock. It refuses hives parsed
 * with problems, applies the change to a copy of the tree, writes the copy with
 * replaceFileAtomically, mirrors HKCU Run-key entries, and caches the new tree with the written
 * file's descriptor. m_mutex is taken only around cache access.
 */
#include "platform/RegistryStore.h"

#include "platform/AtomicReplace.h"
#include "platform/AutostartEntries.h"
#include "platform/PrivateFiles.h"
#include "platform/RegistryHive.h"
#include "platform/RegistryText.h"
#include "platform/WinError.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The hive files of many test worlds may pass through one process; the
// cache need not remember them all.
const size_t kMaxCachedHives = 16;
// A damaged hand-edited file may have many bad lines; the first say enough.
const qsizetype kMaxProblemsShown = 10;

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void logFailure(const char* what, const QString& file, int err)
{
    qWarning("registry: %s: %s: %s", what, qPrintable(file), qPrintable(errnoText(err)));
}

// Folds seconds and nanoseconds into one count, so stamps that differ only below a second still
// compare unequal: tv_sec 1, tv_nsec 5 gives 1000000005.
qint64 nanoseconds(const timespec& ts) { return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec; }

}  // namespace

// Both mtime and ctime go in; ctime cannot be set back from user space, so a write that restores
// the old mtime still changes the key.
RegistryStore::FileKey RegistryStore::keyOf(const struct stat& st)
{
    return FileKey{quint64(st.st_dev), quint64(st.st_ino), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                   qint64(st.st_size)};
}

namespace {

// Holds the hive's sidecar lock for as long as it lives.
class FileLock
{
public:
    explicit FileLock(const QString& lockFile)
    {
        // O_NOFOLLOW refuses a symlink planted at the lock path, and 0600 keeps a newly created
        // lock file owner-only.
        m_fd = ::open(nativePath(lockFile).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
        // A signal can interrupt the blocking wait; only then is it retried. Any other failure
        // closes the descriptor and keeps errno, so locked() is false.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                m_error = errno;
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fd >= 0; }
    int error() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

}  // namespace

RegistryStore& RegistryStore::instance()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static RegistryStore store;
    return store;
}

QString RegistryStore::rootName(RegistryHiveId hive)
{
    return hive == RegistryHiveId::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                               : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString RegistryStore::path(RegistryHiveId hive)
{
    return hive == RegistryHiveId::CurrentUser ? hkcuHivePath() : hklmHivePath();
}

RegistryNode RegistryStore::freshHive(RegistryHiveId hive)
{
    // The per-user hive starts as this empty root; only the machine hive gets keys.
    RegistryNode root;
    if (hive == RegistryHiveId::LocalMachine) {
        root.ensurePath({QStringLiteral("SOFTWARE"), QStringLiteral("Classes"), QStringLiteral("CLSID"),
                         QStringLiteral("{645FF040-5081-101B-9F08-00AA002F954E}")})
            .setValue(QString(), win::REG_SZ, registryUtf16(QStringLiteral("Recycle Bin")));
        root.ensurePath({QStringLiteral("SOFTWARE"), QStringLiteral("Wow6432Node")});
    }
    return root;
}

class RegistryStore::HeldFile
{
public:
    // Takes ownership of fd and closes it when the last shared_ptr copy of a Cached entry goes.
    explicit HeldFile(int fd) : m_fd(fd) {}
    ~HeldFile() { ::close(m_fd); }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int m_fd;
};

win::LONG RegistryStore::load(RegistryHiveId hive, const QString& file, Cached* out)
{
    // O_NONBLOCK: a FIFO in the hive's place must not hold every registry
    // call up; it is refused below as not a regular file.
    const int fd = ::open(nativePath(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            *out = Cached{false, FileKey(), std::make_shared<RegistryNode>(freshHive(hive)), {}, nullptr};
            return win::ERROR_SUCCESS;
        }
        logFailure("open for reading", file, errno);
        return win::ERROR_ACCESS_DENIED;
    }
    // Made straight after open, so every early return below closes the descriptor.
    auto held = std::make_shared<HeldFile>(fd);
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        logFailure("not a readable hive file", file, statted ? EINVAL : errno);
        return win::ERROR_ACCESS_DENIED;
    }
    QByteArray data;
    // Only a hint: the loop appends whatever is actually read, even if the file has grown since
    // fstat.
    data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            logFailure("read", file, errno);
            return win::ERROR_ACCESS_DENIED;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    QStringList problems;
    // parse returns what it could read, even when it reports problems; modify() refuses to rewrite
    // such a tree.
    auto tree = std::make_shared<RegistryNode>(RegistryHive::parse(data, rootName(hive), &problems));
    // At most kMaxProblemsShown lines: with 25 problems, 10 are logged and then "15 more
    // problems".
    for (qsizetype i = 0; i < problems.size() && i < kMaxProblemsShown; ++i)
        qWarning("registry: %s: %s", qPrintable(file), qPrintable(problems.at(i)));
    if (problems.size() > kMaxProblemsShown)
        qWarning("registry: %s: %lld more problems", qPrintable(file),
                 static_cast<long long>(problems.size() - kMaxProblemsShown));
    *out = Cached{true, keyOf(st), std::move(tree), problems, std::move(held)};
    return win::ERROR_SUCCESS;
}

void RegistryStore::remember(const QString& file, const Cached& entry)
{
    // When 16 other paths are cached, a new path empties the whole cache instead of evicting one
    // entry. Updating a path already cached never clears it.
    if (m_cache.size() >= kMaxCachedHives && m_cache.find(file) == m_cache.end())
        m_cache.clear();
    m_cache[file] = entry;
}

win::LONG RegistryStore::current(RegistryHiveId hive, const QString& file, Cached* out)
{
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_cache.find(file);
        if (it != m_cache.end())
            *out = it->second;
        else
            out->tree.reset();
    }
    // Stat runs without the mutex. A hit needs either the file still missing when the entry
    // recorded it missing, or the file present with an unchanged key. Any other case, including a
    // stat error other than ENOENT, reloads.
    if (out->tree) {
        struct stat st {};
        if (::stat(nativePath(file).constData(), &st) != 0) {
            if (errno == ENOENT && !out->present)
                return win::ERROR_SUCCESS;
        } else if (out->present && keyOf(st) == out->key) {
            return win::ERROR_SUCCESS;
        }
    }
    const win::LONG rc = load(hive, file, out);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    // Two threads may load the same file at once; whichever remembers last wins, and both trees
    // are equally current.
    QMutexLocker lock(&m_mutex);
    remember(file, *out);
    return win::ERROR_SUCCESS;
}

std::shared_ptr<const RegistryNode> RegistryStore::read(RegistryHiveId hive, win::LONG* error)
{
    Cached entry;
    *error = current(hive, path(hive), &entry);
    return *error == win::ERROR_SUCCESS ? entry.tree : nullptr;
}

win::LONG RegistryStore::modify(RegistryHiveId hive, const Change& change)
{
    const QString file = path(hive);
    // The lock file lives beside the hive, so its folder must exist before locking.
    if (!makePrivateFolder(QFileInfo(file).absolutePath())) {
        logFailure("create folder for", file, errno);
        return win::ERROR_ACCESS_DENIED;
    }
    // Threads of this process exclude each other through the file lock too
    // (each has its own open file description), so no process-wide lock is
    // held while one of them waits for another process.
    FileLock fileLock(file + QStringLiteral(".lock"));
    if (!fileLock.locked()) {
        logFailure("lock", file, fileLock.error());
        return win::ERROR_ACCESS_DENIED;
    }
    Cached entry;
    // Read only after the lock is held, so the change sees any write another process finished.
    win::LONG rc = current(hive, file, &entry);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    if (!entry.problems.isEmpty()) {
        qWarning("registry: %s: not rewritten, the file could not be read whole: %s", qPrintable(file),
                 qPrintable(entry.problems.constFirst()));
        return win::ERROR_BADDB;
    }
    // The change works on a copy. The cached tree may be shared with readers, and the old tree is
    // still needed for the Run-key comparison.
    RegistryNode tree = *entry.tree;
    bool changed = false;
    rc = change(tree, &changed);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    if (!changed) {
        // Nothing to write, but a missing autostart entry comes back.
        if (hive == RegistryHiveId::CurrentUser)
            mirrorRunKeyChange(*entry.tree, *entry.tree);
        return rc;
    }
    int fd = -1;
    const int err = replaceFileAtomically(file, RegistryHive::serialize(tree, rootName(hive)), 0600, &fd);
    if (err != 0) {
        logFailure("replace", file, err);
        // Permission errors become ERROR_ACCESS_DENIED and every other errno becomes
        // ERROR_WRITE_FAULT.
        return err == EACCES || err == EPERM ? win::ERROR_ACCESS_DENIED : win::ERROR_WRITE_FAULT;
    }
    // Every change of the per-user hive passes here, whichever door it came
    // through, so the Run key's autostart entries follow it in this one place.
    if (hive == RegistryHiveId::CurrentUser)
        mirrorRunKeyChange(*entry.tree, tree);
    auto held = std::make_shared<HeldFile>(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return win::ERROR_SUCCESS;  // written; the next use reads it afresh
    QMutexLocker lock(&m_mutex);
    // Keyed by fstat of the written file's own descriptor, so the next current() takes this
    // process's write as unchanged and does not parse it again.
    remember(file, Cached{true, keyOf(st), std::make_shared<RegistryNode>(std::move(tree)), {}, std::move(held)});
    return win::ERROR_SUCCESS;
}

void RegistryStore::dropCache()
{
    // Trees already handed out by read() stay valid through their shared_ptrs; each held
    // descriptor closes with the last copy of its entry.
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

}  // namespace platform
