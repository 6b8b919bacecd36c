#include "platform/AtomicReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const char kPrefix[] = ".~qor-replace.";
const int kSuffixChars = 6;
const char kSuffixAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool isSuffixChar(char c) { return c != '\0' && std::strchr(kSuffixAlphabet, c) != nullptr; }

bool isSuffix(const char* text)
{
    if (std::strlen(text) != size_t(kSuffixChars))
        return false;
    for (int i = 0; i < kSuffixChars; ++i) {
        if (!isSuffixChar(text[i]))
            return false;
    }
    return true;
}

// "<prefix><target>." followed by exactly the suffix: "<prefix>a." must not
// take the temporary files of a target named "a.b". A scratch copy that
// QSettings rewrote gets its companions beside it, under its own name: the
// lock file (".lock", and ".lock.rmlock" while a stale one goes) and its own
// temporary file ("." and six letters).
bool isLeftoverOf(const char* entry, const QByteArray& stem)
{
    if (std::strncmp(entry, stem.constData(), size_t(stem.size())) != 0)
        return false;
    const char* suffix = entry + stem.size();
    const size_t length = std::strlen(suffix);
    if (length < size_t(kSuffixChars))
        return false;
    const QByteArray own(suffix, kSuffixChars);
    if (!isSuffix(own.constData()))
        return false;
    const char* tail = suffix + kSuffixChars;
    return *tail == '\0' || std::strcmp(tail, ".lock") == 0 || std::strcmp(tail, ".lock.rmlock") == 0 ||
           (*tail == '.' && isSuffix(tail + 1));
}

void removeLeftovers(int dirFd, const QByteArray& stem)
{
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (isLeftoverOf(entry->d_name, stem))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

int createTemporary(int dirFd, const QByteArray& stem, QByteArray* name)
{
    QRandomGenerator* random = QRandomGenerator::global();
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = stem;
        for (int i = 0; i < kSuffixChars; ++i)
            name->append(kSuffixAlphabet[random->bounded(int(sizeof kSuffixAlphabet) - 1)]);
        const int fd = ::openat(dirFd, name->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

std::atomic<qint64> failAfterBytes{-1};

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    const qint64 limit = failAfterBytes.load();
    if (limit >= 0 && limit < left)
        left = qsizetype(limit);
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
    if (limit >= 0 && limit < data.size()) {
        errno = EIO;
        return false;
    }
    return true;
}

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

}  // namespace

QString atomicReplacePrefix() { return QString::fromLatin1(kPrefix); }

void setAtomicReplaceFailAfterBytesForTest(qint64 bytes) { failAfterBytes.store(bytes < 0 ? -1 : bytes); }

namespace {

// The folder of path, opened, and the name in it; -1 with errno set.
int openParent(const QString& path, QByteArray* name)
{
    const QFileInfo info(path);
    *name = QFile::encodeName(info.fileName());
    if (name->isEmpty() || *name == "." || *name == "..") {
        errno = EINVAL;
        return -1;
    }
    return ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

QByteArray stemOf(const QByteArray& name)
{
    return QByteArray(kPrefix) + name + '.';
}

}  // namespace

int replaceFileAtomically(const QString& path, const QByteArray& data, mode_t newFileMode, int* keptFd)
{
    QByteArray name;
    Fd dir(openParent(path, &name));
    if (dir.get() < 0)
        return errno;
    return replaceFileAtomicallyAt(dir.get(), name, data, newFileMode, keptFd);
}

int writeReplaceScratch(const QString& path, const QByteArray& data, QString* scratchPath)
{
    QByteArray name;
    Fd dir(openParent(path, &name));
    if (dir.get() < 0)
        return errno;
    QByteArray tmpName;
    Fd tmp(createTemporary(dir.get(), stemOf(name), &tmpName));
    if (tmp.get() < 0)
        return errno;
    if (!writeAll(tmp.get(), data)) {
        const int error = errno;
        ::unlinkat(dir.get(), tmpName.constData(), 0);
        return error;
    }
    *scratchPath = QFileInfo(path).absolutePath() + QLatin1Char('/') + QFile::decodeName(tmpName);
    return 0;
}

void removeReplaceLeftovers(const QString& path)
{
    QByteArray name;
    Fd dir(openParent(path, &name));
    if (dir.get() >= 0)
        removeLeftovers(dir.get(), stemOf(name));
}

int replaceFileAtomicallyAt(int dirFd, const QByteArray& name, const QByteArray& data, mode_t newFileMode, int* keptFd)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return EINVAL;
    struct stat old
    {
    };
    bool existed = false;
    if (::fstatat(dirFd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(old.st_mode))
            return ELOOP;
        if (!S_ISREG(old.st_mode))
            return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        existed = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    const QByteArray stem = stemOf(name);
    removeLeftovers(dirFd, stem);
    QByteArray tmpName;
    Fd tmp(createTemporary(dirFd, stem, &tmpName));
    if (tmp.get() < 0)
        return errno;
    auto fail = [&](int err) {
        ::unlinkat(dirFd, tmpName.constData(), 0);
        return err;
    };
    // Owner-only while it is filled; the original's owner and then its mode
    // (a change of owner clears set-id bits) only once the data is in.
    if (!writeAll(tmp.get(), data))
        return fail(errno);
    if (existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only a privileged process can hand the file back to its owner; for
        // any other the new file is its own, as any rewrite would make it.
        if (::fchown(tmp.get(), old.st_uid, old.st_gid) != 0) {
        }
    }
    if (::fchmod(tmp.get(), existed ? (old.st_mode & 07777) : newFileMode) != 0 || ::fsync(tmp.get()) != 0)
        return fail(errno);
    if (::renameat(dirFd, tmpName.constData(), dirFd, name.constData()) != 0)
        return fail(errno);
    // The rename lives in the folder: without this a crash may bring the old
    // file back, or none.
    // The new file is in place whatever this gives: a failed folder sync is
    // not a failed write.
    ::fsync(dirFd);
    if (keptFd)
        *keptFd = tmp.release();
    return 0;
}

}  // namespace platform
