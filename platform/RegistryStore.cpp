#include "platform/RegistryStore.h"

#include "platform/RegistryHive.h"
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QtEndian>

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

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

QString errnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

void logFailure(const char* what, const QString& file, int err)
{
    qWarning("registry: %s: %s: %s", what, qPrintable(file), qPrintable(errnoText(err)));
}

qint64 nanoseconds(const timespec& ts) { return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec; }

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Holds the hive's sidecar lock for as long as it lives.
class FileLock
{
public:
    explicit FileLock(const QString& lockFile)
    {
        m_fd = ::open(nativePath(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = errno;
            return;
        }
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
    RegistryNode root;
    if (hive == RegistryHiveId::LocalMachine) {
        const QString text = QStringLiteral("Recycle Bin");
        QByteArray data((text.size() + 1) * 2, '\0');
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(text.at(i).unicode(), data.data() + 2 * i);
        root.ensurePath({QStringLiteral("SOFTWARE"), QStringLiteral("Classes"), QStringLiteral("CLSID"),
                         QStringLiteral("{645FF040-5081-101B-9F08-00AA002F954E}")})
            .setValue(QString(), win::REG_SZ, data);
        root.ensurePath({QStringLiteral("SOFTWARE"), QStringLiteral("Wow6432Node")});
    }
    return root;
}

win::LONG RegistryStore::load(RegistryHiveId hive, const QString& file, bool* present, FileKey* key,
                              RegistryNode* tree)
{
    const int fd = ::open(nativePath(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            *present = false;
            *key = FileKey();
            *tree = freshHive(hive);
            return win::ERROR_SUCCESS;
        }
        logFailure("open for reading", file, errno);
        return win::ERROR_ACCESS_DENIED;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        logFailure("not a readable hive file", file, err);
        return win::ERROR_ACCESS_DENIED;
    }
    QByteArray data;
    data.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            logFailure("read", file, err);
            return win::ERROR_ACCESS_DENIED;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    *present = true;
    *key = FileKey{quint64(st.st_dev), quint64(st.st_ino), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                   qint64(st.st_size)};
    QStringList warnings;
    *tree = RegistryHive::parse(data, rootName(hive), &warnings);
    for (const QString& w : warnings)
        qWarning("registry: %s: %s", qPrintable(file), qPrintable(w));
    return win::ERROR_SUCCESS;
}

void RegistryStore::remember(const QString& file, bool present, const FileKey& key,
                             std::shared_ptr<const RegistryNode> tree)
{
    if (m_cache.size() >= kMaxCachedHives && m_cache.find(file) == m_cache.end())
        m_cache.clear();
    m_cache[file] = Cached{present, key, std::move(tree)};
}

std::shared_ptr<const RegistryNode> RegistryStore::read(RegistryHiveId hive, win::LONG* error)
{
    *error = win::ERROR_SUCCESS;
    const QString file = path(hive);
    QMutexLocker lock(&m_mutex);
    auto it = m_cache.find(file);
    struct stat st {};
    if (::stat(nativePath(file).constData(), &st) != 0) {
        if (errno == ENOENT && it != m_cache.end() && !it->second.present)
            return it->second.tree;
    } else if (it != m_cache.end() && it->second.present) {
        const FileKey key{quint64(st.st_dev), quint64(st.st_ino), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                          qint64(st.st_size)};
        if (key == it->second.key)
            return it->second.tree;
    }
    bool present = false;
    FileKey key;
    auto tree = std::make_shared<RegistryNode>();
    *error = load(hive, file, &present, &key, tree.get());
    if (*error != win::ERROR_SUCCESS)
        return nullptr;
    remember(file, present, key, tree);
    return tree;
}

win::LONG RegistryStore::writeFile(const QString& file, const QByteArray& data, FileKey* key)
{
    QByteArray pattern = nativePath(file) + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        logFailure("create temporary file for", file, errno);
        return errno == EACCES || errno == EPERM ? win::ERROR_ACCESS_DENIED : win::ERROR_WRITE_FAULT;
    }
    auto fail = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(pattern.constData());
        logFailure(what, file, err);
        return win::ERROR_WRITE_FAULT;
    };
    struct stat st {};
    if (::fchmod(fd, 0600) != 0 || !writeAll(fd, data))
        return fail("write");
    if (::fsync(fd) != 0)
        return fail("sync");
    if (::fstat(fd, &st) != 0)
        return fail("stat");
    ::close(fd);
    if (::rename(pattern.constData(), nativePath(file).constData()) != 0) {
        const int err = errno;
        ::unlink(pattern.constData());
        logFailure("replace", file, err);
        return win::ERROR_WRITE_FAULT;
    }
    // The rename itself must survive a crash too.
    const int dir = ::open(nativePath(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // The rename changes the inode's change time: take the identity afresh.
    if (::stat(nativePath(file).constData(), &st) != 0)
        st = {};
    *key = FileKey{quint64(st.st_dev), quint64(st.st_ino), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                   qint64(st.st_size)};
    return win::ERROR_SUCCESS;
}

win::LONG RegistryStore::modify(RegistryHiveId hive, const Change& change)
{
    const QString file = path(hive);
    QMutexLocker lock(&m_mutex);
    if (!makePrivateFolder(QFileInfo(file).absolutePath())) {
        logFailure("create folder for", file, errno);
        return win::ERROR_ACCESS_DENIED;
    }
    FileLock fileLock(file + QStringLiteral(".lock"));
    if (!fileLock.locked()) {
        logFailure("lock", file, fileLock.error());
        return win::ERROR_ACCESS_DENIED;
    }
    // Always parse the file here rather than trust the cache: an inode number
    // freed by one rename may come back with the next within the same clock
    // tick, and a stale tree would silently undo another process's change.
    bool present = false;
    FileKey key;
    RegistryNode tree;
    win::LONG rc = load(hive, file, &present, &key, &tree);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    bool changed = false;
    rc = change(tree, &changed);
    if (rc != win::ERROR_SUCCESS || !changed)
        return rc;
    rc = writeFile(file, RegistryHive::serialize(tree, rootName(hive)), &key);
    if (rc != win::ERROR_SUCCESS) {
        m_cache.erase(file);
        return rc;
    }
    remember(file, true, key, std::make_shared<RegistryNode>(std::move(tree)));
    return win::ERROR_SUCCESS;
}

void RegistryStore::dropCache()
{
    QMutexLocker lock(&m_mutex);
    m_cache.clear();
}

}  // namespace platform
