/*
 * Tests how Windows known folders are laid out inside a host root folder, and that they are
 * created owner-only. Also covers where the default root lives, forced-unknown folders, %NAME%
 * expansion, and conversion between Windows and host paths using the QOR_DRIVES drive map.
 * Containment is checked on cleaned paths, and SystemFacts is tested with its version and
 * elevation values read from environment variables and its tick and clock sources replaceable.
 * Each test owns a ScopedTestEnvironment, which supplies the root and restores variables and
 * overrides when it ends.
 */
#include "platform/KnownFolders.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;

namespace {

// Returns permission plus setuid, setgid and sticky bits. If stat fails, st stays zeroed and the
// result is 0.
mode_t modeOf(const QString& path)
{
    struct stat st{};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(KnownFolders, LayOutTheWindowsFoldersInsideTheRoot)
{
    qortest::ScopedTestEnvironment env;
    const QString root = env.root();
    const QString profile = root + "/Users/" + loginName();
    struct Row
    {
        KnownFolder folder;
        QString expected;
    };
    // Per-user folders sit under root/Users/<loginName>, and machine folders sit directly under
    // the root.
    const Row rows[] = {
        {KnownFolder::Profile, profile},
        {KnownFolder::Public, root + "/Users/Public"},
        {KnownFolder::RoamingAppData, profile + "/AppData/Roaming"},
        {KnownFolder::LocalAppData, profile + "/AppData/Local"},
        {KnownFolder::LocalAppDataLow, profile + "/AppData/LocalLow"},
        {KnownFolder::Recent, profile + "/AppData/Roaming/Microsoft/Windows/Recent"},
        {KnownFolder::Desktop, profile + "/Desktop"},
        {KnownFolder::Temp, profile + "/AppData/Local/Temp"},
        {KnownFolder::Windows, root + "/Windows"},
        {KnownFolder::System, root + "/Windows/System32"},
        {KnownFolder::ProgramFiles, root + "/Program Files"},
        {KnownFolder::ProgramW6432, root + "/Program Files"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(knownFolderPath(row.folder), row.expected) << int(row.folder);

    // Under QOR_WOW64, ProgramFiles moves to the x86 folder while ProgramW6432 still names the
    // native one.
    env.setVar("QOR_WOW64", "1");
    EXPECT_EQ(knownFolderPath(KnownFolder::ProgramFiles), root + "/Program Files (x86)");
    EXPECT_EQ(knownFolderPath(KnownFolder::ProgramW6432), root + "/Program Files");
}

TEST(KnownFolders, RootIsCreatedOwnerOnly)
{
    qortest::ScopedTestEnvironment env;
    // The root does not exist until systemRoot() is first called; that call creates it with mode
    // 0700.
    ASSERT_FALSE(QFileInfo::exists(env.root()));
    EXPECT_EQ(systemRoot(), env.root());
    EXPECT_TRUE(QFileInfo(env.root()).isDir());
    EXPECT_EQ(modeOf(env.root()), mode_t(0700));

    // ensureKnownFolder creates each missing folder on the way with mode 0700, including the
    // intermediate Users folder.
    const QString roaming = ensureKnownFolder(KnownFolder::RoamingAppData);
    ASSERT_FALSE(roaming.isEmpty());
    EXPECT_EQ(modeOf(roaming), mode_t(0700));
    EXPECT_EQ(modeOf(env.root() + "/Users"), mode_t(0700));
}

TEST(KnownFolders, DefaultRootLivesUnderXdgDataHome)
{
    qortest::ScopedTestEnvironment env;
    ::unsetenv("QOR_ROOT");
    EXPECT_EQ(systemRoot(), env.path() + "/data/QOR/C");
    env.setVar("XDG_DATA_HOME", "");
    EXPECT_EQ(systemRoot(), env.path() + "/home/.local/share/QOR/C");
}

TEST(KnownFolders, UnknownFolderGivesEmptyPathAndLeavesTheEnvironment)
{
    qortest::ScopedTestEnvironment env;
    // A folder marked unknown gives an empty path both when asked for and when ensured, and
    // APPDATA is then left out of environment(). Other folders are unaffected, and
    // resetKnownFolders restores it.
    setKnownFolderUnknown(KnownFolder::RoamingAppData);
    EXPECT_TRUE(knownFolderPath(KnownFolder::RoamingAppData).isEmpty());
    EXPECT_TRUE(ensureKnownFolder(KnownFolder::RoamingAppData).isEmpty());
    EXPECT_FALSE(environment().contains("APPDATA"));
    EXPECT_FALSE(knownFolderPath(KnownFolder::LocalAppData).isEmpty());
    resetKnownFolders();
    EXPECT_FALSE(knownFolderPath(KnownFolder::RoamingAppData).isEmpty());
}

TEST(KnownFolders, ExpandEnvironmentStrings)
{
    qortest::ScopedTestEnvironment env;
    const QString profile = knownFolderPath(KnownFolder::Profile);
    struct Row
    {
        QString in;
        QString out;
    };
    // Trace of "50%%TEMP%": the first '%' has an empty name before the next '%', so it stays as a
    // lone '%'. Scanning resumes at the second '%', which opens %TEMP%. By the same rule "%%" on
    // its own stays unchanged.
    const Row rows[] = {
        {"%USERPROFILE%/x", profile + "/x"},
        {"%userprofile%/x", profile + "/x"},  // names ignore case
        {"%NOSUCHVAR%\\x", "%NOSUCHVAR%\\x"},  // unknown names stay
        {"100%", "100%"},                     // a lone % stays
        {"50%%TEMP%", "50%" + knownFolderPath(KnownFolder::Temp)},
        {"%%", "%%"},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(expandEnvironmentStrings(row.in), row.out) << row.in.toStdString();

    // With PathForm::Windows the values come out in Windows form, and toHostPath maps them back
    // onto the host folders.
    EXPECT_EQ(expandEnvironmentStrings("%WINDIR%\\Temp", PathForm::Windows), "C:\\Windows\\Temp");
    EXPECT_EQ(toHostPath(expandEnvironmentStrings("%APPDATA%\\QOR", PathForm::Windows)),
              knownFolderPath(KnownFolder::RoamingAppData) + "/QOR");
}

TEST(KnownFolders, WindowsPathsBecomeHostPaths)
{
    qortest::ScopedTestEnvironment env;
    // Malformed entries are ignored: "bad" with no '=', a digit instead of a letter, and a
    // relative target. "C=" cannot move C, which stays at the root. A lower-case letter is
    // accepted.
    env.setVar("QOR_DRIVES", "D=/mnt/dee;e=/mnt/e/;C=/elsewhere;bad;1=/x;F=relative");
    const QString root = env.root();
    struct Row
    {
        QString in;
        QString out;
    };
    // Drive letters match in either case. Unknown drives, drive-relative "C:relative", plain
    // relative paths and UNC names map to an empty string. Paths already in host form are only
    // cleaned.
    const Row rows[] = {
        {"C:\\Users\\u\\x.doc", root + "/Users/u/x.doc"},
        {"c:/Windows", root + "/Windows"},
        {"D:\\data\\f", "/mnt/dee/data/f"},
        {"e:\\", "/mnt/e/"},
        {"C:", root},
        {"/already/host\\name", "/already/host\\name"},  // "\\" is part of a host name
        // Host paths come back cleaned: ".." never hides behind a folder's
        // prefix, and stops at "/".
        {root + "/Windows/../../../../etc/passwd", "/etc/passwd"},
        {root + "/Windows/../Users/./u//x", root + "/Users/u/x"},
        {root + "/Windows/..", root},
        {root + "/Temp/", root + "/Temp/"},
        {"/../..", "/"},
        {"/", "/"},
        {"Z:\\nope", ""},
        {"F:\\x", ""},
        {"relative\\x", ""},
        {"C:relative", ""},
        {"\\\\server\\share", ""},
        // ".." stops at the drive's root, as on Windows.
        {"C:\\..\\..\\etc\\passwd", root + "/etc/passwd"},
        {"D:\\data\\..\\..\\x", "/mnt/dee/x"},
        {"C:\\Users\\.\\u\\..\\v\\", root + "/Users/v/"},
        {"C:\\a\\\\b", root + "/a/b"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toHostPath(row.in), row.out) << row.in.toStdString();

    // fixedDrives lists the usable drives in letter order with upper-case letters, and stores E's
    // root without its trailing slash.
    const QList<Drive> drives = fixedDrives();
    ASSERT_EQ(drives.size(), 3);
    EXPECT_EQ(drives[0].letter, QChar('C'));
    EXPECT_EQ(drives[0].root, root);
    EXPECT_EQ(drives[1].letter, QChar('D'));
    EXPECT_EQ(drives[2].letter, QChar('E'));
    EXPECT_EQ(drives[2].root, "/mnt/e");

    EXPECT_EQ(toWindowsPath(root + "/Users/x"), "C:\\Users\\x");
    // The drive root itself maps to "D:\". "/mnt/deep" only shares a text prefix, not a path
    // component, so it stays unchanged.
    EXPECT_EQ(toWindowsPath("/mnt/dee"), "D:\\");
    EXPECT_EQ(toWindowsPath("/mnt/deep"), "/mnt/deep");
    EXPECT_EQ(toWindowsPath(root + "/Users/../Windows"), "C:\\Windows");
    // Out of every drive once cleaned: not a path of C:.
    const QString escaping = root + "/Windows/../../../../etc/passwd";
    // A path that lands outside every drive once cleaned is returned exactly as given, not cleaned
    // and not as a C: path.
    EXPECT_EQ(toWindowsPath(escaping), escaping);
    EXPECT_EQ(toWindowsPath(root + "/../dee"), root + "/../dee");
}

TEST(KnownFolders, InsideAFolderComparesCleanedPaths)
{
    qortest::ScopedTestEnvironment env;
    const QString windows = knownFolderPath(KnownFolder::Windows);
    struct Row
    {
        QString path;
        QString folder;
        bool inside;
    };
    // Both sides are cleaned first, so a trailing '/' or "sub/.." in the folder does not matter.
    // ".." that climbs out, or a sibling sharing the prefix, is outside. A relative path or folder
    // is never inside.
    const Row rows[] = {
        {windows + "/Microsoft.NET/x.log", windows, true},
        {windows, windows, true},
        {windows + "/", windows, true},
        {windows + "/a/../b", windows + "/", true},
        {windows + "/../../../../etc/passwd", windows, false},
        {windows + "/..", windows, false},
        {windows + "s/x", windows, false},  // a sibling sharing the prefix
        {windows + "/x", windows + "/sub/..", true},
        {"/etc", "/", true},
        {"relative/x", "/", false},
        {windows + "/x", "relative", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isInsideFolder(row.path, row.folder), row.inside)
            << row.path.toStdString() << " in " << row.folder.toStdString();
    // What toHostPath gives for a Windows-form path of data lies where it says.
    EXPECT_TRUE(isInsideFolder(toHostPath("C:\\Windows\\..\\..\\..\\x"), env.root()));
    EXPECT_FALSE(isInsideFolder(toHostPath(windows + "/../../../x"), env.root()));
}

TEST(SystemFacts, ReadFromTheEnvironment)
{
    qortest::ScopedTestEnvironment env;
    struct Row
    {
        const char* winver;
        int version;
        bool has64;
    };
    // QOR_WINVER is read case-insensitively, and an empty value means Windows 7. Only XP lacks
    // tickCount64.
    const Row rows[] = {{"xp", WV_XP, false}, {"vista", WV_VISTA, true}, {"7", WV_WINDOWS7, true},
                        {"XP", WV_XP, false}, {"", WV_WINDOWS7, true}};
    for (const Row& row : rows) {
        env.setVar("QOR_WINVER", row.winver);
        EXPECT_EQ(windowsVersion(), row.version) << row.winver;
        EXPECT_EQ(hasTickCount64(), row.has64) << row.winver;
    }
    env.setVar("QOR_ELEVATED", "1");
    EXPECT_TRUE(isElevated());
    env.setVar("QOR_ELEVATED", "0");
    EXPECT_FALSE(isElevated());
    env.setVar("QOR_WOW64", "1");
    EXPECT_TRUE(isWow64Process());
    // setNative64Bit(true) makes isWow64Process false even while QOR_WOW64 is set.
    setNative64Bit(true);
    EXPECT_FALSE(isWow64Process());
    setNative64Bit(false);
    EXPECT_TRUE(isWow64Process());
}

TEST(SystemFacts, TickCountAndClockCanBeSet)
{
    qortest::ScopedTestEnvironment env;
    setTickCountSource([] { return quint64(0x1'0000'0005); });
    EXPECT_EQ(tickCount64(), quint64(0x1'0000'0005));
    // tickCount keeps the low 32 bits: 0x1'0000'0005 becomes 5.
    EXPECT_EQ(tickCount(), quint32(5));
    const QDateTime fixed(QDate(2011, 3, 4), QTime(5, 6, 7));
    setClock([fixed] { return fixed; });
    EXPECT_EQ(currentDateTime(), fixed);
    // The reset puts back the real clock and tick source, so the fixed time is gone and ticks are
    // nonzero.
    resetSystemFactOverrides();
    EXPECT_NE(currentDateTime(), fixed);
    EXPECT_GT(tickCount64(), quint64(0));
}
