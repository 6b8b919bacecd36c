#include "support/TestEnvironment.h"

#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "platform/Processes.h"
#include "platform/SystemFacts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qortest {

struct ScopedTestEnvironment::Saved
{
    std::map<std::string, std::optional<std::string>> vars;
    QString programFile;  // the override of an outer environment
};

namespace {

std::function<void()>& worldChangeHook()
{
    static std::function<void()> hook;
    return hook;
}

void beforeWorldChange()
{
    if (worldChangeHook())
        worldChangeHook()();
}

}  // namespace

void ScopedTestEnvironment::setWorldChangeHook(std::function<void()> hook)
{
    worldChangeHook() = std::move(hook);
}

static void setEnv(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

namespace {

// The parent of a process, 0 when it cannot be read (gone meanwhile).
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// Programs that run on the machine outside the test (a browser someone uses,
// another test program's stand-in browser) are not part of a test's world:
// the process list shows this process and the processes it started.
void showOwnProcessesOnly()
{
    platform::setProcessListSource([]() -> std::optional<QList<platform::ProcessEntry>> {
        const std::optional<QList<platform::ProcessEntry>> all = platform::procProcessList();
        if (!all)
            return std::nullopt;
        const qint64 self = platform::currentProcessId();
        QList<platform::ProcessEntry> own;
        for (const platform::ProcessEntry& entry : *all) {
            qint64 pid = entry.pid;
            // A bounded walk up: a parent that is gone ends it.
            for (int depth = 0; depth < 64 && pid > 1 && pid != self; ++depth)
                pid = parentOf(pid);
            if (pid == self)
                own.append(entry);
        }
        return own;
    });
}

}  // namespace

ScopedTestEnvironment::ScopedTestEnvironment()
    : m_dir(std::make_unique<QTemporaryDir>()), m_saved(std::make_unique<Saved>())
{
    beforeWorldChange();
    const QString base = m_dir->path();
    QDir().mkpath(base + "/home");
    QDir().mkpath(base + "/data");
    QDir().mkpath(base + "/config");
    QDir().mkpath(base + "/cache");
    QDir().mkpath(base + "/runtime");
    QFile::setPermissions(base + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The program's own file as an autostart entry names it: the test binary
    // may run where the kernel names its file by a path this system lacks (a
    // chroot), so no test depends on that.
    writeFile(base + "/program/Fendrel", QByteArray());
    m_saved->programFile = platform::setProgramFileOverride(base + "/program/Fendrel");
    setVar("HOME", base + "/home");
    setVar("XDG_DATA_HOME", base + "/data");
    setVar("XDG_CONFIG_HOME", base + "/config");
    setVar("XDG_CACHE_HOME", base + "/cache");
    setVar("XDG_RUNTIME_DIR", base + "/runtime");
    // No test reaches the real login manager (its locks, its log-off and
    // power-off) by accident; a test that means to names the bus itself.
    setVar("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + base + "/runtime/no-system-bus");
    setVar("QOR_ROOT", base + "/C");
    setVar("QOR_ELEVATED", "0");
    setVar("QOR_WINVER", "7");
    setVar("QOR_WOW64", "0");
    setVar("QOR_DRIVES", QString());
    ::unsetenv("QOR_DRIVES");
    platform::resetKnownFolders();
    platform::resetSystemFactOverrides();
    showOwnProcessesOnly();
    // A test that stops before turning its write fault off must not pass it
    // on to the next one.
    platform::setAtomicReplaceFailAfterBytesForTest(-1);
}

ScopedTestEnvironment::~ScopedTestEnvironment()
{
    beforeWorldChange();
    for (auto& [name, value] : m_saved->vars)
        setEnv(name.c_str(), value);
    platform::setProgramFileOverride(m_saved->programFile);
    platform::resetKnownFolders();
    platform::resetSystemFactOverrides();
    showOwnProcessesOnly();
    // A test that stops before turning its write fault off must not pass it
    // on to the next one.
    platform::setAtomicReplaceFailAfterBytesForTest(-1);
}

QString ScopedTestEnvironment::path() const { return m_dir->path(); }
QString ScopedTestEnvironment::root() const { return m_dir->path() + "/C"; }

void ScopedTestEnvironment::setVar(const char* name, const QString& value)
{
    beforeWorldChange();
    if (m_saved->vars.find(name) == m_saved->vars.end()) {
        const char* old = ::getenv(name);
        m_saved->vars[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    ::setenv(name, value.toLocal8Bit().constData(), 1);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool copyTreeWritable(const QString& from, const QString& to)
{
    // A missing source would leave an empty copy, and the test would fail
    // later for a reason that hides this one.
    if (!QFileInfo(from).isDir()) {
        qWarning("copyTreeWritable: no folder %s", qPrintable(from));
        return false;
    }
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + '/' + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(source, target) ||
                   !QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)) {
            return false;
        }
    }
    QDirIterator dirs(to, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (dirs.hasNext())
        QFile::setPermissions(dirs.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

namespace {

void describeEntry(const QByteArray& path, const QByteArray& relative, QStringList* out)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        out->append(QFile::decodeName(relative) + QStringLiteral(" unreadable"));
        return;
    }
    QString line = QStringLiteral("%1 mode %2 owner %3:%4 size %5")
                       .arg(QFile::decodeName(relative))
                       .arg(st.st_mode, 0, 8)
                       .arg(st.st_uid)
                       .arg(st.st_gid)
                       .arg(S_ISDIR(st.st_mode) ? 0 : qint64(st.st_size));
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(4096, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        line += QStringLiteral(" -> ") + QFile::decodeName(target.left(int(qMax<ssize_t>(length, 0))));
    } else if (S_ISREG(st.st_mode)) {
        QFile file(QFile::decodeName(path));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        line += file.open(QIODevice::ReadOnly) && hash.addData(&file)
                    ? QStringLiteral(" sha256 ") + QString::fromLatin1(hash.result().toHex())
                    : QStringLiteral(" content unreadable");
    }
    out->append(line);
    if (!S_ISDIR(st.st_mode))
        return;
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(path.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    } else {
        out->append(QFile::decodeName(relative) + QStringLiteral(" not listed"));
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names)
        describeEntry(path + '/' + name, relative == "." ? name : relative + '/' + name, out);
}

}  // namespace

std::string describeTree(const QString& folder)
{
    QStringList lines;
    describeEntry(QFile::encodeName(folder), ".", &lines);
    return lines.join('\n').toStdString();
}

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    for (const QChar unit : text) {
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
    }
    return bytes;
}

}  // namespace qortest
