#include "core/SettingsFileWrite.h"

#include "core/SettingsFileCheck.h"
#include "platform/AtomicReplace.h"
#include "platform/FolderLock.h"
#include "platform/FolderRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// How long a save waits for another writer of the file.
constexpr int kLockTimeoutMs = 5000;
// Room asked of the folder, beyond the file's present size, when QSettings
// failed to write without saying why.
constexpr qint64 kSmallFile = 4096;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(SettingsWriteError* error, SettingsFault fault, const QString& reason)
{
    if (error)
        *error = {fault, reason};
    return false;
}

// The cause behind errno `error`, met while a file was made or written
// beside `path`.
bool failWithErrno(SettingsWriteError* out, const QString& path, int error)
{
    const QString folder = QFileInfo(path).absolutePath();
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return fail(out, SettingsFault::DiskFull,
                        QStringLiteral("the disk holding %1 is full (%2)").arg(folder, systemText(error)));
        case EACCES:
        case EPERM:
        case EROFS:
            return fail(out, SettingsFault::FolderNotWritable,
                        QStringLiteral("the folder %1 cannot be written (%2)").arg(folder, systemText(error)));
        case ELOOP:
            return fail(out, SettingsFault::Refused,
                        QStringLiteral("%1 is a symbolic link, which the settings are not written through").arg(path));
        default:
            return fail(out, SettingsFault::WriteFailed,
                        QStringLiteral("%1 cannot be written (%2)").arg(path, systemText(error)));
    }
}

// A writer that gave no reason (QSettings): the folder is asked whether a
// file of `bytes` fits there now.
bool failWithoutReason(SettingsWriteError* out, const QString& path, qint64 bytes, const QString& what)
{
    const int why = platform::roomForNewFile(QFileInfo(path).absolutePath(), bytes);
    if (why != 0)
        return failWithErrno(out, path, why);
    return fail(out, SettingsFault::WriteFailed, QStringLiteral("%1 cannot be written (%2)").arg(path, what));
}

// The file's bytes, or false with the reason it is not rewritten.
bool readCurrent(const QString& path, QByteArray* data, SettingsWriteError* error)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return failWithErrno(error, path, ELOOP);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return fail(error, SettingsFault::Refused, QStringLiteral("%1 is not a file").arg(path));
    // A file its owner may not write was made so on purpose: the superuser,
    // who could write it all the same, leaves it as it is too.
    if (!(info.permissions() & QFileDevice::WriteOwner)) {
        const QString mode = QString::number(int(info.permissions() & 0x7000) >> 12, 8) +
                             QString::number(int(info.permissions() & 0x70) >> 4, 8) +
                             QString::number(int(info.permissions() & 0x7), 8);
        return fail(error, SettingsFault::ReadOnly, QStringLiteral("%1 is read-only (mode 0%2)").arg(path, mode));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, SettingsFault::Refused,
                    QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
    *data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, SettingsFault::Refused,
                    QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
    if (const QString refusal = settingsTextRefusal(path, *data); !refusal.isEmpty())
        return fail(error, SettingsFault::Refused, refusal);
    return true;
}

// The scratch copy goes with the save, however it ends.
class ScratchFile
{
public:
    explicit ScratchFile(const QString& path) : m_path(path) {}
    ~ScratchFile() { QFile::remove(m_path); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

private:
    QString m_path;
};

}  // namespace

bool rewriteSettingsFile(const QString& path, const std::function<void(QSettings&)>& edit, SettingsWriteError* error)
{
    if (path.isEmpty())
        return fail(error, SettingsFault::NoFolder, QStringLiteral("the folder of the settings file is unknown"));
    platform::FolderLock lock(QFileInfo(path).absolutePath());
    if (const int e = lock.lock(kLockTimeoutMs); e != 0) {
        if (e == EWOULDBLOCK)
            return fail(error, SettingsFault::Busy, QStringLiteral("%1 is being written by another program").arg(path));
        return failWithErrno(error, path, e);
    }
    QByteArray data;
    if (!readCurrent(path, &data, error))
        return false;

    QString scratchPath;
    if (const int e = platform::writeReplaceScratch(path, data, &scratchPath); e != 0)
        return failWithErrno(error, path, e);
    const ScratchFile scratch(scratchPath);
    {
        QSettings ini(scratchPath, QSettings::IniFormat);
        if (const QString refusal = settingsFormatRefusal(path, ini); !refusal.isEmpty())
            return fail(error, SettingsFault::Refused, refusal);
        edit(ini);
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return failWithoutReason(error, path, data.size() + kSmallFile,
                                     QStringLiteral("the settings writer gave no reason"));
    }
    QFile written(scratchPath);
    if (!written.open(QIODevice::ReadOnly))
        return fail(error, SettingsFault::WriteFailed,
                    QStringLiteral("%1 cannot be written (%2)").arg(path, written.errorString()));
    const QByteArray result = written.readAll();
    written.close();
    if (const int e = platform::replaceFileAtomically(path, result); e != 0)
        return failWithErrno(error, path, e);
    return true;
}

bool readSettingsFileToRewrite(const QString& path, QByteArray* data, SettingsWriteError* error)
{
    if (!readCurrent(path, data, error))
        return false;
    if (const QString refusal = settingsFileRefusal(path, *data); !refusal.isEmpty())
        return fail(error, SettingsFault::Refused, refusal);
    return true;
}

void removeSettingsFileLeftovers(const QString& path)
{
    if (path.isEmpty())
        return;
    platform::FolderLock lock(QFileInfo(path).absolutePath());
    if (lock.lock(0) != 0)
        return;
    const QDir folder = QFileInfo(path).absoluteDir();
    const QString lockName = QFileInfo(path).fileName() + QStringLiteral(".lock");
    // The lock file earlier versions wrote under, and the locks of its
    // removers: a writer that found a stale lock took "<lock>.rmlock" to
    // remove it, and one that found that stale too "<lock>.rmlock.rmlock",
    // so kills in a row left a chain.
    const QRegularExpression lockChain(QLatin1Char('^') + QRegularExpression::escape(lockName) +
                                       QStringLiteral("(\\.rmlock)*$"));
    QStringList locks = folder.entryList(QDir::Files | QDir::Hidden | QDir::System).filter(lockChain);
    // The far end first: each remover's own lock is gone when it is asked.
    std::sort(locks.begin(), locks.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& name : locks) {
        // A lock whose holder is gone is stale at once, even one a kill
        // caught before its holder wrote its name into it: a holder that
        // lives keeps its lock through the kernel's lock on the file, which
        // no stale time overrides.
        QLockFile stale(folder.filePath(name));
        stale.setStaleLockTime(1);
        if (stale.tryLock(0))
            stale.unlock();
    }
    platform::removeReplaceLeftovers(path);
    // The check copies of earlier versions, made without the lock and left
    // by a kill: "." and "check-", six letters or digits, ".ini".
    static const QRegularExpression checkCopy(QStringLiteral("^\\.check-[A-Za-z0-9]{6}\\.ini$"));
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System).filter(checkCopy))
        QFile::remove(folder.filePath(name));
}
