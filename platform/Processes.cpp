/*
 * Lists processes by reading /proc: each numeric entry gives a pid, the folder's owner as uid, the
 * program path from its exe link and, when that link can't be read, a name from its comm file.
 * processList copies the installed source under one mutex and uses /proc when none is set. The
 * program folder and file overrides share a second mutex and fall back to the running program's
 * path.
 */
#include "platform/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString readLink(const QString& path)
{
    char buf[4096];
    const QByteArray native = QFile::encodeName(path);
    // One byte short of the buffer; a longer target comes back cut to 4095 bytes, and an
    // unreadable link gives an empty text.
    const ssize_t n = ::readlink(native.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return QString();
    return QFile::decodeName(QByteArray(buf, int(n)));
}

QMutex g_sourceMutex;
ProcessListSource g_source;

QList<ProcessEntry> listProc()
{
    QList<ProcessEntry> list;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        bool ok = false;
        // Non-numeric entries such as "self" fail the conversion and are skipped.
        const qint64 pid = name.toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QString dir = "/proc/" + name;
        struct stat st{};
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0)
            continue;  // gone meanwhile
        ProcessEntry e;
        e.pid = pid;
        e.uid = st.st_uid;
        // Empty for processes whose link can't be read, so the comm file supplies at least a name.
        const QString exe = programPathOf(pid);
        e.exePath = exe;
        if (!exe.isEmpty()) {
            e.exeName = QFileInfo(exe).fileName();
        } else {
            QFile comm(dir + "/comm");
            if (comm.open(QIODevice::ReadOnly))
                e.exeName = QString::fromLocal8Bit(comm.readAll()).trimmed();
        }
        list.append(e);
    }
    return list;
}

}  // namespace

std::optional<QList<ProcessEntry>> procProcessList()
{
    QList<ProcessEntry> list = listProc();
    // A readable /proc always shows this process, so an empty listing means the read failed.
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

QList<ProcessEntry> processList(bool* ok)
{
    ProcessListSource source;
    {
        QMutexLocker lock(&g_sourceMutex);
        source = g_source;
    }
    std::optional<QList<ProcessEntry>> list;
    if (source) {
        list = source();
    } else {
        list = procProcessList();
    }
    if (ok)
        *ok = list.has_value();
    return list.value_or(QList<ProcessEntry>());
}

void setProcessListSource(ProcessListSource source)
{
    QMutexLocker lock(&g_sourceMutex);
    g_source = std::move(source);
}

qint64 currentProcessId() { return qint64(::getpid()); }

QString currentProgramPath() { return programPathOf(currentProcessId()); }

namespace {
QMutex g_folderMutex;
QString g_programFolder;
QString g_programFile;
}  // namespace

QString programFolder()
{
    {
        QMutexLocker lock(&g_folderMutex);
        // A set override wins; empty means none is set.
        if (!g_programFolder.isEmpty())
            return g_programFolder;
    }
    const QString program = currentProgramPath();
    return program.isEmpty() ? QString() : QFileInfo(program).absolutePath();
}

void setProgramFolderOverride(const QString& folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_programFolder = folder;
}

QString programFile()
{
    QString program;
    {
        QMutexLocker lock(&g_folderMutex);
        program = g_programFile;
    }
    if (program.isEmpty())
        program = currentProgramPath();
    struct stat st;
    // Only an existing regular file counts, so a vanished program file yields an empty text.
    if (program.isEmpty() || ::stat(QFile::encodeName(program).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return program;
}

QString setProgramFileOverride(const QString& path)
{
    QMutexLocker lock(&g_folderMutex);
    // Returning the previous override lets a test put it back.
    return std::exchange(g_programFile, path);
}

QString programPathOf(qint64 pid)
{
    if (pid <= 0)
        return QString();
    QString exe = readLink(QStringLiteral("/proc/%1/exe").arg(pid));
    // A replaced program file shows as "<path> (deleted)".
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    return exe;
}

}  // namespace platform
