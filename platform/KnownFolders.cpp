/*
 * Lays out the Windows folders inside a host folder that plays drive C: and converts paths between
 * Windows and host form. Folder paths, the environment block and the drive table are rebuilt on
 * each call from the environment, the user database and the host name. Only the set of folders
 * marked unknown persists between calls, and a mutex guards it. knownFolderPath and environment
 * skip marked folders. The path converters rest on fixedDrives and on joinResolved, which resolves
 * "." and ".." as text and never climbs above its base.
 */
#include "platform/KnownFolders.h"

#include "platform/PrivateFiles.h"
#include "platform/SystemFacts.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An unset variable and one set to "" both give an empty text, so callers fall through to their
// defaults.
QString envPath(const char* name)
{
    const char* v = std::getenv(name);
    return v && *v ? QDir::cleanPath(QString::fromLocal8Bit(v)) : QString();
}

// Every read and write of the set below takes this lock.
QMutex g_unknownMutex;
QSet<int>& unknownFolders()
{
    static QSet<int> s;
    return s;
}

bool isUnknown(KnownFolder f)
{
    QMutexLocker lock(&g_unknownMutex);
    return unknownFolders().contains(int(f));
}

// Rebuilt on each call from systemRoot and loginName; a value outside the enum falls through the
// switch to an empty text.
QString rawPath(KnownFolder folder)
{
    const QString root = systemRoot();
    const QString profile = root + "/Users/" + loginName();
    const QString roaming = profile + "/AppData/Roaming";
    const QString local = profile + "/AppData/Local";
    switch (folder) {
    case KnownFolder::Profile: return profile;
    case KnownFolder::Public: return root + "/Users/Public";
    case KnownFolder::RoamingAppData: return roaming;
    case KnownFolder::LocalAppData: return local;
    case KnownFolder::LocalAppDataLow: return profile + "/AppData/LocalLow";
    case KnownFolder::Recent: return roaming + "/Microsoft/Windows/Recent";
    case KnownFolder::Desktop: return profile + "/Desktop";
    case KnownFolder::Temp: return local + "/Temp";
    case KnownFolder::Windows: return root + "/Windows";
    case KnownFolder::System: return root + "/Windows/System32";
    // Chosen by isWow64Process at call time, while ProgramW6432 is always the plain folder.
    case KnownFolder::ProgramFiles:
        return root + (isWow64Process() ? "/Program Files (x86)" : "/Program Files");
    case KnownFolder::ProgramW6432: return root + "/Program Files";
    case KnownFolder::ProgramData: return root + "/ProgramData";
    }
    return QString();
}

}  // namespace

// Precedence is QOR_ROOT, then $XDG_DATA_HOME/QOR/C, then $HOME/.local/share/QOR/C; e.g. with only
// HOME=/home/a set, the root is /home/a/.local/share/QOR/C.
QString systemRoot()
{
    QString root = envPath("QOR_ROOT");
    if (root.isEmpty()) {
        QString data = envPath("XDG_DATA_HOME");
        if (data.isEmpty()) {
            QString home = envPath("HOME");
            if (home.isEmpty())
                home = QDir::homePath();
            data = home + "/.local/share";
        }
        root = data + "/QOR/C";
    }
    // A relative QOR_ROOT is taken against the current folder. The result of makePrivateFolder is
    // ignored, so the root is returned even where creating it failed.
    root = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    makePrivateFolder(root);
    return root;
}

QString loginName()
{
    // getpwuid_r: the shell extension's workers ask from several threads at once.
    passwd entry{};
    passwd* pw = nullptr;
    char buffer[4096];
    // Falls back to $USER when the entry is missing, empty or larger than the buffer, and then to
    // "user".
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &pw) == 0 && pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = envPath("USER");
    return user.isEmpty() ? QStringLiteral("user") : user;
}

QString knownFolderPath(KnownFolder folder)
{
    if (isUnknown(folder))
        return QString();
    return rawPath(folder);
}

// Empty unless makePrivateFolder reported success for the path.
QString ensureKnownFolder(KnownFolder folder)
{
    const QString path = knownFolderPath(folder);
    if (path.isEmpty() || !makePrivateFolder(path))
        return QString();
    return path;
}

void setKnownFolderUnknown(KnownFolder folder, bool unknown)
{
    QMutexLocker lock(&g_unknownMutex);
    if (unknown)
        unknownFolders().insert(int(folder));
    else
        unknownFolders().remove(int(folder));
}

void resetKnownFolders()
{
    QMutexLocker lock(&g_unknownMutex);
    unknownFolders().clear();
}

QMap<QString, QString> environment(PathForm form)
{
    auto conv = [form](const QString& host) {
        return form == PathForm::Windows ? toWindowsPath(host) : host;
    };
    QMap<QString, QString> env;
    // An unknown folder leaves its variable out rather than set to an empty text.
    auto put = [&](const QString& name, KnownFolder f) {
        const QString p = knownFolderPath(f);
        if (!p.isEmpty())
            env.insert(name, conv(p));
    };
    put("USERPROFILE", KnownFolder::Profile);
    put("PUBLIC", KnownFolder::Public);
    put("APPDATA", KnownFolder::RoamingAppData);
    put("LOCALAPPDATA", KnownFolder::LocalAppData);
    put("TEMP", KnownFolder::Temp);
    put("TMP", KnownFolder::Temp);
    put("WINDIR", KnownFolder::Windows);
    put("SystemRoot", KnownFolder::Windows);
    put("ProgramFiles", KnownFolder::ProgramFiles);
    put("ProgramW6432", KnownFolder::ProgramW6432);
    put("ProgramData", KnownFolder::ProgramData);
    put("ALLUSERSPROFILE", KnownFolder::ProgramData);
    // Set whatever folders are unknown; in host form both are the root folder itself, not a
    // letter.
    env.insert("SystemDrive", form == PathForm::Windows ? QStringLiteral("C:") : systemRoot());
    env.insert("HOMEDRIVE", form == PathForm::Windows ? QStringLiteral("C:") : systemRoot());
    if (!isUnknown(KnownFolder::Profile))
        env.insert("HOMEPATH", form == PathForm::Windows ? "\\Users\\" + loginName() : "/Users/" + loginName());
    env.insert("USERNAME", loginName());
    char host[256] = {};
    // Passing one byte less than the zeroed buffer keeps a truncated name zero-terminated; a
    // failing or empty host name leaves COMPUTERNAME out.
    if (::gethostname(host, sizeof host - 1) == 0 && host[0])
        env.insert("COMPUTERNAME", QString::fromLocal8Bit(host).toUpper());
    return env;
}

// Builds the whole block on each call; "temp" finds the TEMP entry.
QString environmentVariable(const QString& name, PathForm form)
{
    const QMap<QString, QString> env = environment(form);
    for (auto it = env.cbegin(); it != env.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return QString();
}

QString expandEnvironmentStrings(const QString& text, PathForm form)
{
    const QMap<QString, QString> env = environment(form);
    auto lookup = [&env](const QString& name, QString* value) {
        for (auto it = env.cbegin(); it != env.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                *value = it.value();
                return true;
            }
        }
        return false;
    };
    // E.g. in "%TEMP%\x" the % signs are at 0 and 5, so TEMP's value is written and the scan
    // resumes at "\x". "%%" stays "%%": the empty name is not looked up, and the second % has no
    // partner.
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf('%', i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        const int close = text.indexOf('%', open + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        QString value;
        if (close > open + 1 && lookup(text.mid(open + 1, close - open - 1), &value)) {
            out += value;
            i = close + 1;
        } else {
            // Not a variable: keep the first % and look again from the second,
            // which may open a real one ("100%%TEMP%").
            out += '%';
            i = open + 1;
        }
    }
    return out;
}

// C: always comes from systemRoot. A QOR_DRIVES entry needs one letter, "=" and an absolute path,
// and the first entry for a letter wins: "d=/mnt/x;E=rel;DD=/y;D=/z" adds only D: at /mnt/x.
QList<Drive> fixedDrives()
{
    QList<Drive> drives;
    drives.append({QChar('C'), systemRoot()});
    const QString spec = QString::fromLocal8Bit(std::getenv("QOR_DRIVES") ? std::getenv("QOR_DRIVES") : "");
    for (const QString& part : spec.split(';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        if (eq != 1)
            continue;
        const QChar letter = part.at(0).toUpper();
        if (letter < QChar('A') || letter > QChar('Z') || letter == QChar('C'))
            continue;
        const QString root = QDir::cleanPath(part.mid(2).trimmed());
        if (!root.startsWith('/'))
            continue;
        bool dup = false;
        for (const Drive& d : drives)
            dup = dup || d.letter == letter;
        if (!dup)
            drives.append({letter, root});
    }
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
    return drives;
}

// The letter is matched in upper case, so 'd' finds D:.
QString driveRoot(QChar letter)
{
    letter = letter.toUpper();
    for (const Drive& d : fixedDrives()) {
        if (d.letter == letter)
            return d.root;
    }
    return QString();
}

namespace {

// base followed by the "/"-separated parts of rest with "." and empty parts
// dropped and ".." taking the part before it away; at base, ".." stays there,
// as Windows resolves it at a drive's root and the system at "/". A trailing
// separator of rest is kept, as callers may test for it ("C:\Temp\").
QString joinResolved(const QString& base, const QString& rest)
{
    // E.g. base "/r" with rest "/a/./b/../../../c/" keeps only "c", because the third ".." finds
    // nothing left to remove; the result is "/r/c/".
    QStringList parts;
    for (const QString& part : rest.split('/', Qt::SkipEmptyParts)) {
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != ".") {
            parts.append(part);
        }
    }
    QString path = base;
    for (const QString& part : parts)
        path += '/' + part;
    if (path.isEmpty())
        return QStringLiteral("/");
    return rest.endsWith('/') && !path.endsWith('/') ? path + '/' : path;
}

}  // namespace

QString cleanHostPath(const QString& hostPath)
{
    return hostPath.startsWith('/') ? joinResolved(QString(), hostPath) : hostPath;
}

// The '/' added to the prefix keeps "/a/bc" from counting as inside "/a/b", and a folder of "/"
// holds every absolute path.
bool isInsideFolder(const QString& path, const QString& folder)
{
    if (!path.startsWith('/') || !folder.startsWith('/'))
        return false;
    QString inner = cleanHostPath(path);
    QString outer = cleanHostPath(folder);
    if (inner.size() > 1 && inner.endsWith('/'))
        inner.chop(1);
    if (outer.size() > 1 && outer.endsWith('/'))
        outer.chop(1);
    return inner == outer || inner.startsWith(outer == "/" ? outer : outer + '/');
}

QString toHostPath(const QString& windowsPath)
{
    if (windowsPath.startsWith('/'))
        return cleanHostPath(windowsPath);
    // Needs a letter and then a colon. UNC paths and bare names fail here, and unlisted letters
    // fail at the drive lookup.
    if (windowsPath.size() < 2 || windowsPath.at(1) != ':' || !windowsPath.at(0).isLetter())
        return QString();
    const QString root = driveRoot(windowsPath.at(0));
    if (root.isEmpty())
        return QString();
    // E.g. "c:\Users\..\..\..\x" becomes the C: root plus "/x", and "C:" alone gives the root.
    QString rest = windowsPath.mid(2);
    rest.replace('\\', '/');
    if (!rest.isEmpty() && !rest.startsWith('/'))
        return QString();  // "C:foo" is relative to a drive's current folder
    // A path from data never leads out of its drive's folder.
    return joinResolved(root, rest);
}

QString toWindowsPath(const QString& hostPath)
{
    if (!hostPath.startsWith('/'))
        return hostPath;
    // "<root>/Windows/../.." names what it leads to, not a folder of C:.
    const QString clean = cleanHostPath(hostPath);
    // The longest matching root wins, so a drive inside another maps right.
    const Drive* best = nullptr;
    const QList<Drive> drives = fixedDrives();
    for (const Drive& d : drives) {
        if (isInsideFolder(clean, d.root) && (!best || d.root.size() > best->root.size()))
            best = &d;
    }
    // A path outside every drive comes back as given, not cleaned.
    if (!best)
        return hostPath;
    // For a root of "/" the whole cleaned path is the rest; otherwise the root is cut off. With D:
    // at "/mnt/d", "/mnt/d/a/b" becomes "D:\a\b" and "/mnt/d" itself becomes "D:\".
    QString rest = best->root == "/" ? clean : clean.mid(best->root.size());
    rest.replace('/', '\\');
    return QString(best->letter) + ':' + (rest.isEmpty() ? QStringLiteral("\\") : rest);
}

}  // namespace platform
