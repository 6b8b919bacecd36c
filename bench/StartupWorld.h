#pragma once

// The private worlds the start-up benchmarks run in: a fresh home, XDG
// folders and system root like the tests', optionally with the browser
// fixtures as the user's profile and the traces of the twenty system items
// and of a few applications beside them.

#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "support/BrowserFixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A little-endian UTF-16 text with its terminating zero.
inline QByteArray utf16z(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes + QByteArray(2, '\0');
}

// An item-ID list of path components ("C:", "Users", "a.doc").
inline QByteArray idList(const QStringList& components)
{
    QByteArray list;
    for (const QString& component : components) {
        const QByteArray text = utf16z(component).chopped(2);
        const quint16 size = quint16(text.size() + 2);
        list.append(char(size & 0xff));
        list.append(char(size >> 8));
        list.append(text);
    }
    return list + QByteArray(2, '\0');
}

// Values written through the layer's registry, into the hives of the world
// whose root the process environment names while this lives.
class RegistrySeed
{
public:
    explicit RegistrySeed(const QString& root) : m_root(qgetenv("QOR_ROOT")), m_elevated(qgetenv("QOR_ELEVATED"))
    {
        qputenv("QOR_ROOT", QFile::encodeName(root));
        qputenv("QOR_ELEVATED", "1");  // HKLM takes writes only from an administrator
    }
    ~RegistrySeed()
    {
        restore("QOR_ROOT", m_root);
        restore("QOR_ELEVATED", m_elevated);
    }
    bool set(win::HKEY hive, const QString& key, const QString& name, win::DWORD type, const QByteArray& data)
    {
        win::HKEY handle = nullptr;
        if (win::RegCreateKeyExW(hive, key, win::REG_OPTION_NON_VOLATILE, win::KEY_SET_VALUE, &handle, nullptr) !=
            win::ERROR_SUCCESS)
            return false;
        const bool ok = win::RegSetValueExW(handle, name, type, reinterpret_cast<const win::BYTE*>(data.constData()),
                                            win::DWORD(data.size())) == win::ERROR_SUCCESS;
        win::RegCloseKey(handle);
        return ok;
    }
    bool text(win::HKEY hive, const QString& key, const QString& name, const QString& value)
    {
        return set(hive, key, name, win::REG_SZ, utf16z(value));
    }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_root;
    QByteArray m_elevated;
};

// The traces of the twenty system items, a few of each, and Opera, Internet
// Explorer and Safari installs: what discovery and the System category's
// first scan meet at start-up on a used computer.
inline bool seedSystemItems(const QString& base)
{
    const QString root = base + "/C";
    const QString login = platform::loginName();
    const QString profile = root + "/Users/" + login;
    const QString local = profile + "/AppData/Local";
    const QString recent = profile + "/AppData/Roaming/Microsoft/Windows/Recent";
    const QString windows = root + "/Windows";
    const QString winProfile = "C:\\Users\\" + login;
    const QByteArray filler(4096, 'x');
    bool ok = true;
    auto files = [&](const QString& folder, const QStringList& names) {
        for (const QString& name : names)
            ok = writeFile(folder + "/" + name, filler) && ok;
    };
    files(windows + "/System32", {"FntCache.dat"});
    files(local, {"IconCache.db", "GDIPFONTCACHEV1.DAT"});
    files(windows + "/ServiceProfiles/LocalService/AppData/Local",
          {"FontCache-S-1-5-21.dat", "~FontCache-System.dat", "FontCache3.0.0.0.dat"});
    files(recent + "/CustomDestinations", {"a1.customDestinations-ms", "b2.customDestinations-ms"});
    files(recent + "/AutomaticDestinations", {"c3.automaticDestinations-ms", "d4.automaticDestinations-ms"});
    files(windows + "/Microsoft.NET/Framework/v4.0.30319", {"ngen.log", "setup.log", "readme.txt"});
    files(windows + "/Microsoft.NET/Framework/v2.0.50727", {"ngen.log"});
    files(local + "/Temp", {"a.tmp", "b.tmp", "sub/c.tmp", "sub/deeper/d.tmp"});
    files(windows + "/Temp", {"x.tmp", "d/y.tmp", "d/z.tmp"});
    files(local + "/Microsoft/Windows/Explorer", {"thumbcache_32.db", "thumbcache_96.db", "thumbcache_idx.db"});
    files(profile + "/Documents", {"report.doc", "notes.txt", "plan.xls"});
    files(root + "/Program Files/Opera", {"Opera.exe"});
    files(root + "/Program Files/Internet Explorer", {"iexplore.exe", "ieproxy.dll", "en-US/iexplore.exe.mui"});
    files(root + "/Program Files/Safari", {"Safari.exe", "Safari.resources/Info.plist"});
    // Desktop and Recent shortcuts: links, some to a file that is gone.
    for (const char* name : {"report.doc", "notes.txt", "plan.xls"})
        ok = QFile::link(profile + "/Documents/" + name, recent + "/" + name + ".lnk") && ok;
    ok = QFile::link(profile + "/Documents/gone.doc", recent + "/gone.doc.lnk") && ok;
    QDir().mkpath(root + "/Users/Public/Desktop");
    QDir().mkpath(profile + "/Desktop");
    ok = QFile::link(root + "/Users/Public/gone.exe", root + "/Users/Public/Desktop/bad.lnk") && ok;
    ok = QFile::link(profile + "/Documents/gone.doc", profile + "/Desktop/bad2.lnk") && ok;
    ok = QFile::link(profile + "/Documents/report.doc", profile + "/Desktop/live.lnk") && ok;
    // The Recycle Bin: the user's Trash with a file and a folder.
    const QString trash = base + "/data/Trash";
    files(trash + "/files", {"old.txt", "old folder/inner.txt"});
    ok = writeFile(trash + "/info/old.txt.trashinfo", "[Trash Info]\nPath=" + QFile::encodeName(profile) +
                                                          "/old.txt\nDeletionDate=2026-01-02T03:04:05\n") &&
         ok;
    ok = writeFile(trash + "/info/old folder.trashinfo", "[Trash Info]\nPath=" + QFile::encodeName(profile) +
                                                             "/old%20folder\nDeletionDate=2026-01-02T03:04:05\n") &&
         ok;

    RegistrySeed reg(root);
    using namespace win;
    const QString currentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
    const QString explorer = currentVersion + "\\Explorer";
    const QString comDlg = explorer + "\\ComDlg32";
    const QString shell = "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell";
    const QByteArray dword(4, '\x01');
    ok = reg.text(HKEY_CURRENT_USER, "Software\\Opera Software", "Last Install Path", "C:\\Program Files\\Opera\\") &&
         ok;
    ok =
        reg.text(HKEY_CURRENT_USER, "Software\\Microsoft\\GDIPlus", "FontCachePath", winProfile + "\\AppData\\Local") &&
        ok;
    ok = reg.text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\.NETFramework", "InstallRoot",
                  "C:\\Windows\\Microsoft.NET\\Framework\\") &&
         ok;
    for (const char* set : {"ControlSet001", "ControlSet002", "CurrentControlSet"})
        ok = reg.set(HKEY_LOCAL_MACHINE,
                     QString("SYSTEM\\%1\\Control\\Session Manager\\AppCompatCache").arg(QLatin1String(set)),
                     "AppCompatCache", REG_BINARY, filler.left(512)) &&
             ok;
    for (const char* name : {"{A0000000-0000-0000-0000-000000000001} {B0000000-0000-0000-0000-000000000002} 0xFFFF",
                             "{C0000000-0000-0000-0000-000000000003} {D0000000-0000-0000-0000-000000000004} 0xFFFF"})
        ok = reg.set(HKEY_CURRENT_USER, currentVersion + "\\Shell Extensions\\Cached", name, REG_DWORD, dword) && ok;
    ok = reg.text(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{A0000000-0000-0000-0000-000000000001}", "",
                  "Foo Handler") &&
         ok;
    for (const char* guid : {"{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}", "{F4E57C4B-2036-45F0-A9AB-443BCFE33D9F}"})
        for (const char* name : {"HRZR_PGYFRFFVBA", "HRZR_EHACNGU:pzq.rkr", "HRZR_EHACNGU:abgrcnq.rkr"})
            ok = reg.set(HKEY_CURRENT_USER, explorer + "\\UserAssist\\" + guid + "\\Count", name, REG_BINARY,
                         filler.left(72)) &&
                 ok;
    const QByteArray doc = idList({"C:", "Users", login, "Documents", "report.doc"});
    ok =
        reg.set(HKEY_CURRENT_USER, comDlg + "\\CIDSizeMRU", "0", REG_BINARY, utf16z("notepad.exe") + filler.left(16)) &&
        ok;
    ok = reg.set(HKEY_CURRENT_USER, comDlg + "\\FirstFolder", "0", REG_BINARY, utf16z("winword.exe") + doc) && ok;
    ok = reg.set(HKEY_CURRENT_USER, comDlg + "\\LastVisitedPidlMRU", "0", REG_BINARY, utf16z("excel.exe") + doc) && ok;
    for (const char* ext : {"doc", "xls", "*"})
        ok = reg.set(HKEY_CURRENT_USER, comDlg + "\\OpenSavePidlMRU\\" + ext, "0", REG_BINARY, doc) && ok;
    ok = reg.text(HKEY_CURRENT_USER, explorer + "\\RunMRU", "a", "notepad\\1") && ok;
    ok = reg.text(HKEY_CURRENT_USER, explorer + "\\RunMRU", "b", "cmd\\1") && ok;
    ok = reg.text(HKEY_CURRENT_USER, explorer + "\\RunMRU", "MRUList", "ab") && ok;
    ok = reg.text(HKEY_CURRENT_USER, "Software\\Classes\\Local Settings\\MuiCache\\12\\52C64B7E",
                  "@C:\\Windows\\system32\\shell32.dll,-21769", "Desktop") &&
         ok;
    ok = reg.text(HKEY_CURRENT_USER, shell + "\\MuiCache", "C:\\Program Files\\Opera\\Opera.exe", "Opera") && ok;
    ok = reg.text(HKEY_CURRENT_USER, shell + "\\MuiCache", "C:\\Windows\\notepad.exe", "Notepad") && ok;
    for (const char* sub : {"", "\\0", "\\0\\1"})
        ok = reg.set(HKEY_CURRENT_USER, shell + "\\BagMRU" + sub, "0", REG_BINARY, doc) && ok;
    return ok;
}

// A few applications' recent files, so that the application detectors the
// start-up runs meet something: MS Paint with its program, WinRAR's archive
// history, an Office "File MRU", a VLC list of recent media.
inline bool seedApplications(const QString& base)
{
    const QString root = base + "/C";
    const QString profile = root + "/Users/" + platform::loginName();
    bool ok = writeFile(root + "/Windows/System32/mspaint.exe", "MZ");
    ok = writeFile(profile + "/AppData/Roaming/vlc/vlc-qt-interface.ini",
                   "[General]\r\nfiledialog-path=C:/Users\r\n\r\n[RecentsMRL]\r\n"
                   "list=C:/Videos/a.mkv, C:/Videos/b.mp4, C:/Videos/c.avi\r\n") &&
         ok;

    RegistrySeed reg(root);
    using namespace win;
    const QString paint = "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List";
    const QString wordMru = "Software\\Microsoft\\Office\\12.0\\Word\\File MRU";
    for (int i = 1; i <= 4; ++i) {
        ok =
            reg.text(HKEY_CURRENT_USER, paint, QString("File%1").arg(i), QString("C:\\Pictures\\p%1.png").arg(i)) && ok;
        ok = reg.text(HKEY_CURRENT_USER, "Software\\WinRAR\\ArcHistory", QString::number(i - 1),
                      QString("C:\\Downloads\\a%1.rar").arg(i)) &&
             ok;
        ok = reg.text(HKEY_CURRENT_USER, wordMru, QString("Item %1").arg(i),
                      QString("[F00000000][T01D1]*C:\\Documents\\d%1.docx").arg(i)) &&
             ok;
    }
    return ok;
}

// `count` empty files in the user's temporary folder, a thousand to a
// folder ("bulk0/f0" ...): a temporary folder left to grow for years.
inline bool seedTempFiles(const QString& base, int count)
{
    const QString temp = base + "/C/Users/" + platform::loginName() + "/AppData/Local/Temp";
    for (int i = 0; i < count; ++i) {
        const QString folder = temp + QStringLiteral("/bulk%1").arg(i / 1000);
        if (i % 1000 == 0 && !QDir().mkpath(folder))
            return false;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/f%1").arg(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

// A private world like the tests': its own home, XDG folders and root.
struct World
{
    static constexpr const char* kDropped[] = {"QOR_DRIVES",     "QOR_INSTANCE_SOCKET",     "QOR_TEST_RUN",
                                               "QOR_TEST_START", "QOR_TEST_LOGGING",        "QOR_TEST_CLOSE",
                                               "QOR_TEST_TIPS",  "QOR_TEST_DROP_ACTIVATION"};
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    bool make(bool withFixtures, bool withSystemItems)
    {
        if (!dir.isValid())
            return false;
        const QString base = dir.path();
        for (const char* sub : {"home", "data", "config", "cache", "runtime", "C"})
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(base + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert("HOME", base + "/home");
        env.insert("XDG_DATA_HOME", base + "/data");
        env.insert("XDG_CONFIG_HOME", base + "/config");
        // The desktop's browser caches live there: a clean inside the
        // bench's own process never reaches the real ones.
        env.insert("XDG_CACHE_HOME", base + "/cache");
        env.insert("XDG_RUNTIME_DIR", base + "/runtime");
        env.insert("QOR_ROOT", base + "/C");
        env.insert("QOR_ELEVATED", "0");
        env.insert("QOR_WINVER", "7");
        env.insert("QOR_WOW64", "0");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("QOR_TEST_EVENTS", "1");
        for (const char* name : kDropped)
            env.remove(QString::fromLatin1(name));
        if (!withFixtures)
            return true;
        const QString profile = base + "/C/Users/" + platform::loginName();
        if (!qortest::writeBrowserFixtures(profile))
            return false;
        return !withSystemItems || (seedSystemItems(base) && seedApplications(base));
    }

    // The world's environment as this process's own, for a benchmark that
    // runs the engine in-process.
    void applyToProcess() const
    {
        for (const QString& name : env.keys())
            qputenv(name.toLocal8Bit().constData(), env.value(name).toLocal8Bit());
        for (const char* name : kDropped)
            qunsetenv(name);
    }

    // An empty world made and entered by this process, its known folders
    // read afresh; false, with a message, when it could not be made.
    bool enterEmpty()
    {
        if (!make(false, false)) {
            std::fprintf(stderr, "cannot make the private world\n");
            return false;
        }
        applyToProcess();
        platform::resetKnownFolders();
        return true;
    }
};

}  // namespace bench
