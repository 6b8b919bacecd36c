// The system items whose traces are files: each row's finding and cleaning,
// its roots reached without links, and what is told. Longer than our usual
// file: the cases share the item fixtures and the world built here.

#include "engine/SystemInfo.h"
#include "engine/SystemTraces.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeTestSupport.h"

#include "platform/KnownFolders.h"
#include "platform/RegistrySettings.h"

#include "EngineTestSupport.h"
#include "support/HostileTrees.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

using platform::KnownFolder;
using Op = platform::FaultInjectingFileSystem::Operation;
using wipetest::ScopedFaultyFileSystem;

// A world with the folders the items look in. Paths in the tables use
// markers for them: %SYS%, %WIN%, %LOCAL%, %RECENT%, %TEMP%, %PROFILE%,
// %PUBLIC%, %ROOT% (the system drive) and %OUT% (a folder outside them all).
class TraceWorld
{
public:
    QString expand(QString text) const
    {
        const std::pair<const char*, KnownFolder> folders[] = {
            {"%SYS%", KnownFolder::System},    {"%WIN%", KnownFolder::Windows}, {"%LOCAL%", KnownFolder::LocalAppData},
            {"%RECENT%", KnownFolder::Recent}, {"%TEMP%", KnownFolder::Temp},   {"%PROFILE%", KnownFolder::Profile},
            {"%PUBLIC%", KnownFolder::Public},
        };
        for (const auto& [marker, folder] : folders)
            text.replace(QLatin1String(marker), platform::knownFolderPath(folder));
        text.replace(QLatin1String("%ROOT%"), platform::systemRoot());
        text.replace(QLatin1String("%OUT%"), env.path() + "/outside");
        return text;
    }
    // "a" makes a file holding its own entry; "a -> b" a link a to b; "a/" a folder.
    void build(const std::vector<const char*>& entries) const
    {
        enginetest::buildTree(entries, [this](const QString& text) { return expand(text); });
    }
    // A registry text value; the data is a marked path given in Windows form.
    void setRegistryPath(const QString& key, const QString& value, const QString& data)
    {
        env.setVar("QOR_ELEVATED", "1");
        platform::RegistrySettings(key).setValue(value, platform::toWindowsPath(expand(data)));
        env.setVar("QOR_ELEVATED", "0");
    }
    // Whether anything, a dangling link included, is at the marked path.
    bool present(const char* entry) const
    {
        const QFileInfo info(expand(QString::fromUtf8(entry)));
        return info.exists() || info.isSymLink();
    }

    qortest::ScopedTestEnvironment env;
};

QStringList scan(const QString& item)
{
    QStringList entries;
    EXPECT_TRUE(scanFileTraces(item, &entries));
    return entries;
}

void clean(const QString& item, WipeProgressSink* sink)
{
    SystemTraceRun run;
    run.sink = sink;
    EXPECT_TRUE(cleanFileTraces(item, run));
}

// One item against its fixture: what the scan lists, in order, and what the
// clean removes and leaves.
struct ItemRow
{
    const char* test;
    const char* item;
    std::vector<const char*> fixture;
    QStringList entries;
    std::vector<const char*> gone;
    std::vector<const char*> kept;  // files keep their content
    // A registry text value naming a folder: key, value name, marked path.
    const char* key = nullptr;
    const char* value = nullptr;
    const char* folder = nullptr;
    // What a scan after the clean still lists.
    QStringList left = {};
};

const char* const kGdiKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\GDIPlus";
const char* const kNetKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\.NETFramework";

const ItemRow kItemRows[] = {
    {"FontCache",
     "Font Cache",
     {"%SYS%/FntCache.dat", "%SYS%/FntCache.dat.old"},
     {"FntCache.dat"},
     {"%SYS%/FntCache.dat"},
     {"%SYS%/FntCache.dat.old"}},
    {"GdiFontCacheInLocalAppData",
     "GDI+ Font Cache",
     {"%LOCAL%/GDIPFontCache/GDIPFONTCACHEV1.DAT", "%LOCAL%/GDIPFontCache/other.dat"},
     {"GDIPFONTCACHEV1.DAT"},
     {"%LOCAL%/GDIPFontCache/GDIPFONTCACHEV1.DAT"},
     {"%LOCAL%/GDIPFontCache/other.dat"},
     kGdiKey,
     "FontCachePath",
     "%LOCAL%/GDIPFontCache"},
    {"GdiFontCacheElsewhereIsLeft",
     "GDI+ Font Cache",
     {"%WIN%/Fonts/GDIPFONTCACHEV1.DAT"},
     {},
     {},
     {"%WIN%/Fonts/GDIPFONTCACHEV1.DAT"},
     kGdiKey,
     "FontCachePath",
     "%WIN%/Fonts"},
    {"GdiFontCacheAtTheDriveRootIsLeft",
     "GDI+ Font Cache",
     {"%ROOT%/GDIPFONTCACHEV1.DAT"},
     {},
     {},
     {"%ROOT%/GDIPFONTCACHEV1.DAT"},
     kGdiKey,
     "FontCachePath",
     "%ROOT%"},
    {"GdiFontCacheWithoutValue",
     "GDI+ Font Cache",
     {"%LOCAL%/GDIPFONTCACHEV1.DAT"},
     {},
     {},
     {"%LOCAL%/GDIPFONTCACHEV1.DAT"}},
    {"IconCache",
     "Icon Cache",
     {"%LOCAL%/IconCache.db", "%LOCAL%/IconCache.db-wal"},
     {"IconCache.db"},
     {"%LOCAL%/IconCache.db"},
     {"%LOCAL%/IconCache.db-wal"}},
    {"IconCacheMissing", "Icon Cache", {"%LOCAL%/other.db"}, {}, {}, {"%LOCAL%/other.db"}},
    // A link whose target is gone is no file that exists, but the clean,
    // which takes the name whether it exists or not, removes it.
    {"IconCacheDeadLinkIsNotListedButRemoved",
     "Icon Cache",
     {"%LOCAL%/IconCache.db -> %OUT%/gone.db"},
     {},
     {"%LOCAL%/IconCache.db"},
     {}},
    {"WpfFontCache",
     "WPF Font Cache",
     {"%WIN%/ServiceProfiles/LocalService/AppData/Local/FontCache3.0.0.0.dat",
      "%WIN%/ServiceProfiles/LocalService/AppData/Local/~FontCache-System.dat",
      "%WIN%/ServiceProfiles/LocalService/AppData/Local/FontCache.log"},
     {"FontCache3.0.0.0.dat", "~FontCache-System.dat"},
     {"%WIN%/ServiceProfiles/LocalService/AppData/Local/FontCache3.0.0.0.dat",
      "%WIN%/ServiceProfiles/LocalService/AppData/Local/~FontCache-System.dat"},
     {"%WIN%/ServiceProfiles/LocalService/AppData/Local/FontCache.log"}},
    {"InvalidDesktopShortcuts",
     "Invalid Desktop Shortcuts",
     {"%OUT%/target.txt", "%PUBLIC%/Desktop/bad.lnk -> %OUT%/gone.txt", "%PUBLIC%/Desktop/good.lnk -> %OUT%/target.txt",
      "%PROFILE%/Desktop/bad2.lnk -> %OUT%/gone2.txt", "%PROFILE%/Desktop/plain.lnk",
      "%PROFILE%/Desktop/dead.url -> %OUT%/gone3.txt"},
     {"bad.lnk", "bad2.lnk"},
     {"%PUBLIC%/Desktop/bad.lnk", "%PROFILE%/Desktop/bad2.lnk"},
     {"%PUBLIC%/Desktop/good.lnk", "%OUT%/target.txt", "%PROFILE%/Desktop/plain.lnk", "%PROFILE%/Desktop/dead.url"}},
    {"TaskbarListsCustomBeforeAutomatic",
     "Lists of Taskbar/Start menu files",
     {"%RECENT%/AutomaticDestinations/a.automaticDestinations-ms",
      "%RECENT%/CustomDestinations/b.customDestinations-ms", "%RECENT%/CustomDestinations/c.automaticDestinations-ms",
      "%RECENT%/CustomDestinations/notes.txt"},
     {"b.customDestinations-ms", "a.automaticDestinations-ms"},
     {"%RECENT%/AutomaticDestinations/a.automaticDestinations-ms",
      "%RECENT%/CustomDestinations/b.customDestinations-ms"},
     {"%RECENT%/CustomDestinations/c.automaticDestinations-ms", "%RECENT%/CustomDestinations/notes.txt"}},
    {"NetFrameworkLogsBelowInstallRoot",
     ".NET Framework Logs",
     {"%WIN%/Microsoft.NET/Framework/b.log", "%WIN%/Microsoft.NET/Framework/c.txt",
      "%WIN%/Microsoft.NET/Framework/v4/a.log", "%WIN%/setup.log"},
     {"b.log", "a.log"},
     {"%WIN%/Microsoft.NET/Framework/b.log", "%WIN%/Microsoft.NET/Framework/v4/a.log"},
     {"%WIN%/Microsoft.NET/Framework/c.txt", "%WIN%/Microsoft.NET/Framework/v4/", "%WIN%/setup.log"},
     kNetKey,
     "InstallRoot",
     "%WIN%/Microsoft.NET/Framework"},
    {"NetFrameworkLogsAtTheDriveRootAreLeft",
     ".NET Framework Logs",
     {"%ROOT%/x.log", "%WIN%/y.log"},
     {},
     {},
     {"%ROOT%/x.log", "%WIN%/y.log"},
     kNetKey,
     "InstallRoot",
     "%ROOT%"},
    // An install root naming the Windows folder itself would take every log
    // of Windows.
    {"NetFrameworkLogsWithWindowsAsInstallRootAreLeft",
     ".NET Framework Logs",
     {"%WIN%/y.log", "%WIN%/Microsoft.NET/Framework/b.log"},
     {},
     {},
     {"%WIN%/y.log", "%WIN%/Microsoft.NET/Framework/b.log"},
     kNetKey,
     "InstallRoot",
     "%WIN%"},
    {"RecentDocumentsDeadAndLiveLinks",
     "Recent Documents",
     {"%OUT%/kept.doc", "%RECENT%/dead.lnk -> %OUT%/gone.doc", "%RECENT%/live.lnk -> %OUT%/kept.doc",
      "%RECENT%/notes.txt"},
     {"dead.lnk", "live.lnk"},
     {"%RECENT%/dead.lnk", "%RECENT%/live.lnk"},
     {"%OUT%/kept.doc", "%RECENT%/notes.txt"}},
    {"UserTempEmptiedButKept",
     "User's Temporary Files",
     {"%TEMP%/a.txt", "%TEMP%/sub/b.txt", "%TEMP%/.hidden"},
     {"a.txt", "sub", "b.txt"},
     {"%TEMP%/a.txt", "%TEMP%/sub", "%TEMP%/.hidden"},
     {"%TEMP%/"}},
    {"SystemTempEmptiedButKept",
     "System Temporary Files",
     {"%WIN%/Temp/x.tmp", "%WIN%/Temp/d/y.tmp"},
     {"x.tmp", "d", "y.tmp"},
     {"%WIN%/Temp/x.tmp", "%WIN%/Temp/d"},
     {"%WIN%/Temp/"}},
    // What the listing does not show stays, and so does its folder.
    {"SystemTempKeepsAFolderWithAHiddenFile",
     "System Temporary Files",
     {"%WIN%/Temp/h/.keep", "%WIN%/Temp/h/e/f.tmp", "%WIN%/Temp/g/"},
     {"g", "h", "e", "f.tmp"},
     {"%WIN%/Temp/h/e", "%WIN%/Temp/g"},
     {"%WIN%/Temp/h/.keep"},
     nullptr,
     nullptr,
     nullptr,
     {"h"}},
    {"ThumbnailCache",
     "Thumbnail Cache",
     {"%LOCAL%/Microsoft/Windows/Explorer/thumbcache_32.db", "%LOCAL%/Microsoft/Windows/Explorer/iconcache_32.db"},
     {"thumbcache_32.db"},
     {"%LOCAL%/Microsoft/Windows/Explorer/thumbcache_32.db"},
     {"%LOCAL%/Microsoft/Windows/Explorer/iconcache_32.db"}},
};

class FileTraceItems : public ::testing::TestWithParam<ItemRow>
{
};

TEST_P(FileTraceItems, ScanListsAndCleanRemovesOnlyTheItemsTraces)
{
    const ItemRow& row = GetParam();
    for (const bool wiping : {false, true}) {
        SCOPED_TRACE(wiping ? "wiping" : "deleting");
        wipetest::ScopedWipeSwitch wipe(wiping);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(world.build(row.fixture));
        if (row.key)
            world.setRegistryPath(row.key, row.value, row.folder);

        EXPECT_EQ(scan(row.item), row.entries);
        // The scan changed nothing.
        for (const char* path : row.gone)
            EXPECT_TRUE(world.present(path)) << path;

        wipetest::RecordingSink sink;
        clean(row.item, &sink);
        EXPECT_EQ(sink.problems, QStringList());
        for (const char* path : row.gone)
            EXPECT_FALSE(world.present(path)) << path;
        for (const char* path : row.kept) {
            EXPECT_TRUE(world.present(path)) << path;
            const QString file = world.expand(path);
            if (QFileInfo(file).isFile() && !QFileInfo(file).isSymLink()) {
                EXPECT_EQ(qortest::readFile(file), QByteArray(path)) << path;
            }
        }
        EXPECT_EQ(scan(row.item), row.left);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FileTraceItems, ::testing::ValuesIn(kItemRows),
                         [](const ::testing::TestParamInfo<ItemRow>& info) { return info.param.test; });

// The temporary folder, made a link to a folder that holds far more (D15):
// the scan lists nothing and the clean refuses with one line.
TEST(UserTemporaryFiles, ATempFolderThatHoldsTheProfileWindowsOrADriveIsRefused)
{
    const char* const targets[] = {"%PROFILE%", "%PROFILE%/..", "%WIN%", "%ROOT%"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(world.build({"%PROFILE%/Documents/letter.doc", "%WIN%/win.ini", "%LOCAL%/"}));
        const QString temp = platform::knownFolderPath(KnownFolder::Temp);
        ASSERT_EQ(::symlink(QFile::encodeName(world.expand(target)).constData(), QFile::encodeName(temp).constData()),
                  0);

        EXPECT_EQ(scan("User's Temporary Files"), QStringList());
        wipetest::RecordingSink sink;
        clean("User's Temporary Files", &sink);
        EXPECT_EQ(sink.problems, QStringList({"not removed: " + temp}));
        EXPECT_TRUE(world.present("%PROFILE%/Documents/letter.doc"));
        EXPECT_TRUE(world.present("%WIN%/win.ini"));
    }
}

// A folder of the temporary folder that is a link to another folder holding
// a file of a listed name: the link goes, what it leads to stays (D45, D1).
TEST(UserTemporaryFiles, ALinkedSubFolderIsRemovedNotFollowed)
{
    for (const bool wiping : {false, true}) {
        wipetest::ScopedWipeSwitch wipe(wiping);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(world.build({"%TEMP%/b.txt", "%OUT%/b.txt", "%TEMP%/sub -> %OUT%"}));
        EXPECT_EQ(scan("User's Temporary Files"), QStringList({"b.txt", "sub"}));
        clean("User's Temporary Files", nullptr);
        EXPECT_FALSE(world.present("%TEMP%/sub"));
        EXPECT_FALSE(world.present("%TEMP%/b.txt"));
        EXPECT_EQ(qortest::readFile(world.expand("%OUT%/b.txt")), QByteArray("%OUT%/b.txt"));
    }
}

// Shows the hook the moment the wiper reaches a file whose path ends so.
class HookSink : public wipetest::RecordingSink
{
public:
    void setCurrentFile(const QString& path) override
    {
        RecordingSink::setCurrentFile(path);
        if (hook && path.endsWith(when)) {
            auto once = std::move(hook);
            hook = nullptr;
            once();
        }
    }
    QString when;
    std::function<void()> hook;
};

// Between the listing and the wipe of "d/y.tmp", the listed folder "d" is
// no longer what was listed: swapped for a link to a folder outside holding
// a "y.tmp", replaced by that folder itself, or mounted over by it (a bind
// mount of the same disk; needs root). Nothing it holds is reached: the
// outside stays byte for byte, and "d" is told once as changed since it was
// listed (D59). x.tmp, listed beside it, goes.
class TempFolderChanged : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TempFolderChanged, NothingInItIsReachedAndItIsToldOnce)
{
    const QString how = QString::fromLatin1(GetParam());
    if (how == "MountedOver" && !qortest::ScopedMounts::unavailable().isEmpty())
        GTEST_SKIP() << qortest::ScopedMounts::unavailable().toStdString();
    wipetest::ScopedWipeSwitch wipe(true);
    TraceWorld world;
    ASSERT_NO_FATAL_FAILURE(world.build(
        {"%WIN%/Temp/x.tmp", "%WIN%/Temp/d/y.tmp", "%WIN%/Temp/d/e/z.tmp", "%OUT%/y.tmp", "%OUT%/e/z.tmp"}));
    const QString d = world.expand("%WIN%/Temp/d");
    const QString outside = world.expand("%OUT%");
    const QStringList before = qortest::treeState(outside);
    QString outsideNow = outside;
    qortest::ScopedMounts mounts;
    HookSink sink;
    sink.when = "/x.tmp";
    sink.hook = [&] {
        if (how == "MountedOver") {
            ASSERT_TRUE(mounts.bind(outside, d)) << mounts.error.toStdString();
            return;
        }
        ASSERT_TRUE(QFile::rename(d, world.expand("%WIN%/Temp/moved")));
        if (how == "Link") {
            ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(d).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::rename(outside, d));
            outsideNow = d;
        }
    };
    clean("System Temporary Files", &sink);
    EXPECT_EQ(qortest::treeState(outsideNow), before);
    EXPECT_FALSE(world.present("%WIN%/Temp/x.tmp"));
    EXPECT_EQ(sink.problems, QStringList{"not removed: " + d});
    EXPECT_EQ(sink.reasons, QStringList{"changed since it was listed"});
    EXPECT_EQ(sink.files, QStringList{world.expand("%WIN%/Temp/x.tmp")});
}

INSTANTIATE_TEST_SUITE_P(SystemTemporaryFiles, TempFolderChanged, ::testing::Values("Link", "Replaced", "MountedOver"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(SystemTemporaryFiles, ATempThatIsALinkIsNeitherListedNorEmptied)
{
    TraceWorld world;
    ASSERT_NO_FATAL_FAILURE(world.build({"%OUT%/y.tmp", "%WIN%/Temp -> %OUT%"}));
    EXPECT_EQ(scan("System Temporary Files"), QStringList());
    wipetest::RecordingSink sink;
    clean("System Temporary Files", &sink);
    EXPECT_TRUE(world.present("%OUT%/y.tmp"));
    ASSERT_EQ(sink.problems.size(), 1);
    EXPECT_EQ(sink.problems.at(0), "not removed: " + world.expand("%WIN%/Temp"));
}

// Every folder an item takes as its root, and each folder on the way to it
// below the drive's root, moved outside and replaced by a link to where it
// went: the scan lists nothing, the clean changes nothing outside (type,
// mode, owner, size, content, link target) and tells the link (D52).
TEST(FileTraceRoots, AKnownFolderOrOneAboveItThatIsALinkIsRefused)
{
    struct Row
    {
        const char* item;
        std::vector<const char*> fixture;
        const char* folder;  // the deepest folder that may be made a link
        const char* key = nullptr;
        const char* value = nullptr;
    };
    const Row rows[] = {
        {"Font Cache", {"%SYS%/FntCache.dat"}, "%SYS%"},
        {"GDI+ Font Cache",
         {"%LOCAL%/GDIPFontCache/GDIPFONTCACHEV1.DAT"},
         "%LOCAL%/GDIPFontCache",
         kGdiKey,
         "FontCachePath"},
        {"Icon Cache", {"%LOCAL%/IconCache.db"}, "%LOCAL%"},
        {"WPF Font Cache",
         {"%WIN%/ServiceProfiles/LocalService/AppData/Local/FontCache3.0.0.0.dat"},
         "%WIN%/ServiceProfiles/LocalService/AppData/Local"},
        {"Invalid Desktop Shortcuts", {"%PUBLIC%/Desktop/bad.lnk -> %OUT%/gone.txt"}, "%PUBLIC%/Desktop"},
        {"Invalid Desktop Shortcuts", {"%PROFILE%/Desktop/bad.lnk -> %OUT%/gone.txt"}, "%PROFILE%/Desktop"},
        {"Lists of Taskbar/Start menu files",
         {"%RECENT%/CustomDestinations/b.customDestinations-ms"},
         "%RECENT%/CustomDestinations"},
        {"Lists of Taskbar/Start menu files",
         {"%RECENT%/AutomaticDestinations/a.automaticDestinations-ms"},
         "%RECENT%/AutomaticDestinations"},
        {".NET Framework Logs",
         {"%WIN%/Microsoft.NET/Framework/v4/a.log"},
         "%WIN%/Microsoft.NET/Framework",
         kNetKey,
         "InstallRoot"},
        {"Recent Documents", {"%RECENT%/a.lnk", "%RECENT%/dead.lnk -> %OUT%/gone.doc"}, "%RECENT%"},
        {"User's Temporary Files", {"%TEMP%/a.txt", "%TEMP%/d/b.txt"}, "%TEMP%"},
        {"System Temporary Files", {"%WIN%/Temp/x.tmp", "%WIN%/Temp/d/y.tmp"}, "%WIN%/Temp"},
        {"Thumbnail Cache",
         {"%LOCAL%/Microsoft/Windows/Explorer/thumbcache_32.db"},
         "%LOCAL%/Microsoft/Windows/Explorer"},
    };
    for (const Row& row : rows) {
        for (const bool wiping : {true, false}) {
            wipetest::ScopedWipeSwitch wipe(wiping);
            // The folders on the way, from the first one below the drive's root.
            QStringList onTheWay;
            {
                TraceWorld names;
                const QString root = platform::systemRoot();
                const QStringList parts = names.expand(row.folder).mid(root.size() + 1).split('/');
                for (int i = 1; i <= parts.size(); ++i)
                    onTheWay << parts.mid(0, i).join('/');
            }
            for (const QString& linked : onTheWay) {
                SCOPED_TRACE(QStringLiteral("%1, %2 a link, %3")
                                 .arg(row.item, linked, wiping ? "wiping" : "deleting")
                                 .toStdString());
                TraceWorld world;
                ASSERT_NO_FATAL_FAILURE(world.build(row.fixture));
                ASSERT_NO_FATAL_FAILURE(world.build({"%OUT%/"}));
                if (row.key)
                    world.setRegistryPath(row.key, row.value, row.folder);
                ASSERT_TRUE(
                    enginetest::moveBehindLink(platform::systemRoot() + '/' + linked, world.expand("%OUT%/moved")));
                const std::string before = qortest::describeTree(world.expand("%OUT%"));

                EXPECT_EQ(scan(row.item), QStringList());
                wipetest::RecordingSink sink;
                clean(row.item, &sink);

                EXPECT_EQ(qortest::describeTree(world.expand("%OUT%")), before);
                bool told = false;
                for (int i = 0; i < sink.problems.size(); ++i)
                    told = told || (sink.problems.at(i).startsWith("not removed: ") &&
                                    sink.reasons.at(i).startsWith("a symbolic link"));
                EXPECT_TRUE(told) << sink.problems.join('\n').toStdString();
            }
        }
    }
}

// A file whose delete fails keeps its folder; the others go, Temp stays,
// and no folder is ever renamed as a file would be (D35).
TEST(SystemTemporaryFiles, AFileThatCannotBeDeletedKeepsItsFolder)
{
    for (const bool wiping : {false, true}) {
        SCOPED_TRACE(wiping ? "wiping" : "deleting");
        wipetest::ScopedWipeSwitch wipe(wiping);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(
            world.build({"%WIN%/Temp/x.tmp", "%WIN%/Temp/d/y.tmp", "%WIN%/Temp/d/e/z.tmp", "%WIN%/Temp/f/"}));
        const QString d = world.expand("%WIN%/Temp/d");
        ScopedFaultyFileSystem faulty;
        faulty.fs.fail(
            Op::DeleteFile,
            [d](const QString& path) { return path.startsWith(d + "/") && path.count('/') == d.count('/') + 1; },
            platform::FsStatus::fromErrno(EACCES));
        faulty.fs.recordCalls();
        wipetest::RecordingSink sink;
        clean("System Temporary Files", &sink);

        EXPECT_EQ(sink.problems, QStringList({"not removed: " + d + "/y.tmp"}));
        EXPECT_TRUE(world.present("%WIN%/Temp/d/y.tmp"));
        EXPECT_FALSE(world.present("%WIN%/Temp/d/e"));
        EXPECT_FALSE(world.present("%WIN%/Temp/f"));
        EXPECT_FALSE(world.present("%WIN%/Temp/x.tmp"));
        EXPECT_TRUE(world.present("%WIN%/Temp/"));
        const QStringList folders = {d, d + "/e", world.expand("%WIN%/Temp/f")};
        for (const auto& call : faulty.fs.recordedCalls()) {
            if (call.operation == Op::Rename || call.operation == Op::OpenForOverwrite) {
                EXPECT_FALSE(folders.contains(call.path)) << call.path.toStdString();
            }
        }
    }
}

// A listed name that is not valid UTF-8 cannot be handed on by text: it is
// told and stays, and its lookalike (the name the text would give) is
// handled as the entry of its own it is (D51).
TEST(SystemTemporaryFiles, ANameThatIsNotUtf8IsToldAndLeft)
{
    TraceWorld world;
    ASSERT_NO_FATAL_FAILURE(world.build({"%WIN%/Temp/"}));
    const QByteArray temp = QFile::encodeName(world.expand("%WIN%/Temp"));
    for (const QByteArray& name : {QByteArray("bad\xff.tmp"), QByteArray("bad\xef\xbf\xbd.tmp")}) {
        const int fd = ::open((temp + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    const QString shown = QFile::decodeName(temp) + QString::fromUtf8("/bad\xef\xbf\xbd.tmp");
    EXPECT_EQ(scan("System Temporary Files").size(), 2);

    wipetest::RecordingSink sink;
    clean("System Temporary Files", &sink);
    EXPECT_EQ(sink.problems, QStringList({"not overwritten: " + shown}));
    EXPECT_EQ(sink.reasons, QStringList({"the name is not valid UTF-8"}));
    EXPECT_EQ(::access((temp + "/bad\xff.tmp").constData(), F_OK), 0);
    EXPECT_NE(::access((temp + "/bad\xef\xbf\xbd.tmp").constData(), F_OK), 0);
    // The temporary world's clean-up goes by text and cannot name it.
    ::unlink((temp + "/bad\xff.tmp").constData());
}

// After a stop request nothing more is removed, not even by a plain delete.
TEST(FileTraceClean, AStopRequestRemovesNothingMore)
{
    const std::pair<const char*, std::vector<const char*>> rows[] = {
        {"Recent Documents", {"%RECENT%/a.lnk", "%RECENT%/b.lnk"}},
        {"System Temporary Files", {"%WIN%/Temp/x.tmp", "%WIN%/Temp/d/"}},
        {"User's Temporary Files", {"%TEMP%/x.tmp", "%TEMP%/d/"}},
    };
    for (const auto& [item, fixture] : rows) {
        SCOPED_TRACE(item);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(world.build(fixture));
        wipetest::RecordingSink sink(0);
        clean(item, &sink);
        for (const char* path : fixture)
            EXPECT_TRUE(world.present(path)) << path;
    }
}

// A second hard link to a file outside and a FIFO, in every folder an item
// takes names from: neither is ever opened to be overwritten, and the file
// outside keeps its content (D2, D3).
TEST(FileTraceClean, AFifoOrASecondHardLinkNeverLeadsToAWriteOutside)
{
    const std::pair<const char*, const char*> rows[] = {
        {"System Temporary Files", "%WIN%/Temp"},
        {"User's Temporary Files", "%TEMP%"},
        {"Recent Documents", "%RECENT%"},
        {"Invalid Desktop Shortcuts", "%PROFILE%/Desktop"},
    };
    wipetest::ScopedWipeSwitch wipe(true);
    for (const auto& [item, folderEntry] : rows) {
        SCOPED_TRACE(item);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(world.build({"%OUT%/kept.txt"}));
        const QString folder = world.expand(folderEntry);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString hard = folder + "/h.lnk";
        const QString fifo = folder + "/f.lnk";
        ASSERT_EQ(
            ::link(QFile::encodeName(world.expand("%OUT%/kept.txt")).constData(), QFile::encodeName(hard).constData()),
            0);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        ScopedFaultyFileSystem faulty;
        faulty.fs.recordCalls();
        clean(item, nullptr);
        for (const auto& call : faulty.fs.recordedCalls()) {
            if (call.operation == Op::OpenForOverwrite) {
                EXPECT_NE(call.path, hard);
                EXPECT_NE(call.path, fifo);
            }
        }
        EXPECT_EQ(qortest::readFile(world.expand("%OUT%/kept.txt")), QByteArray("%OUT%/kept.txt"));
    }
}

// A read-only file outside reached through a second name in a folder an
// item empties: the name goes, and the file keeps its mode and content under
// its own name (D3).
TEST(FileTraceClean, AReadOnlyFileOutsideKeepsItsModeWhenASecondNameGoes)
{
    const std::pair<const char*, const char*> rows[] = {
        {"User's Temporary Files", "%TEMP%/h.lnk"},
        {"System Temporary Files", "%WIN%/Temp/h.lnk"},
        {"Recent Documents", "%RECENT%/h.lnk"},
        {"Recycle Bin", "%TRASH%/files/h.lnk"},
    };
    for (const auto& [item, entry] : rows) {
        for (const bool wiping : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(item, wiping ? "wiping" : "deleting").toStdString());
            wipetest::ScopedWipeSwitch wipe(wiping);
            TraceWorld world;
            const QString trash = world.env.path() + "/data/Trash";
            const QString name = world.expand(entry).replace("%TRASH%", trash);
            const QString kept = world.expand("%OUT%/kept.txt");
            ASSERT_TRUE(qortest::writeFile(kept, "kept"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(name).path()));
            ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(name).constData()), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0444), 0);
            if (QLatin1String(item) == "Recycle Bin") {
                ASSERT_TRUE(qortest::writeFile(trash + "/info/h.lnk.trashinfo",
                                               "[Trash Info]\nPath=/x/h.lnk\nDeletionDate=2024-01-01T00:00:00\n"));
            }

            wipetest::RecordingSink sink;
            clean(item, &sink);

            EXPECT_FALSE(QFileInfo(name).exists()) << sink.problems.join('\n').toStdString();
            struct stat st;
            ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0444u);
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(qortest::readFile(kept), QByteArray("kept"));
        }
    }
}

// A file of another file system bound over a trace's name (a bind mount):
// no item writes to it or lists it, and each tells it was left (D1).
TEST(FileTraceClean, AFileMountedFromAnotherFileSystemIsLeftAndTold)
{
    const std::pair<const char*, const char*> rows[] = {
        {"Font Cache", "%SYS%/FntCache.dat"},
        {"Recent Documents", "%RECENT%/a.lnk"},
        {"System Temporary Files", "%WIN%/Temp/d/x.tmp"},
        {"User's Temporary Files", "%TEMP%/d/x.tmp"},
    };
    wipetest::ScopedWipeSwitch wipe(true);
    for (const auto& [item, entry] : rows) {
        SCOPED_TRACE(item);
        TraceWorld world;
        ASSERT_NO_FATAL_FAILURE(world.build({entry}));
        const QString other = world.env.path() + "/other";
        const QString target = world.expand(entry);
        ASSERT_TRUE(QDir().mkpath(other));
        if (::mount("tmpfs", QFile::encodeName(other).constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "a file system could not be mounted here";
        const bool written = qortest::writeFile(other + "/kept", "kept");
        const bool bound = written && ::mount(QFile::encodeName(other + "/kept").constData(),
                                              QFile::encodeName(target).constData(), nullptr, MS_BIND, nullptr) == 0;
        const QStringList entries = bound ? scan(item) : QStringList();
        wipetest::RecordingSink sink;
        if (bound)
            clean(item, &sink);
        if (bound)
            ::umount2(QFile::encodeName(target).constData(), MNT_DETACH);
        const QByteArray content = qortest::readFile(other + "/kept");
        ::umount2(QFile::encodeName(other).constData(), MNT_DETACH);
        ASSERT_TRUE(bound);
        EXPECT_EQ(content, QByteArray("kept"));
        EXPECT_FALSE(entries.contains(QFileInfo(target).fileName())) << entries.join(", ").toStdString();
        EXPECT_TRUE(sink.problems.contains("not removed: " + target)) << sink.problems.join('\n').toStdString();
    }
}

// A Trash with a file and a folder in it.
class RecycleBinItem : public ::testing::Test
{
protected:
    void addItem(const QString& name, const QString& original, bool folder)
    {
        const QString trash = world.env.path() + "/data/Trash";
        if (folder)
            ASSERT_TRUE(qortest::writeFile(trash + "/files/" + name + "/inside.txt", "inside"));
        else
            ASSERT_TRUE(qortest::writeFile(trash + "/files/" + name, "content"));
        ASSERT_TRUE(qortest::writeFile(
            trash + "/info/" + name + ".trashinfo",
            "[Trash Info]\nPath=" + QFile::encodeName(original) + "\nDeletionDate=2024-01-01T00:00:00\n"));
    }
    QStringList trashFiles() const
    {
        return QDir(world.env.path() + "/data/Trash/files")
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    TraceWorld world;
};

// With the switch clear the bin is still overwritten, not only emptied.
TEST_F(RecycleBinItem, ListsOriginalNamesAndIsWipedWhateverTheSwitch)
{
    wipetest::ScopedWipeSwitch wipe(false);
    addItem("a.txt.2", "/home/u/report.txt", false);
    addItem("photos", "/home/u/Photos", true);
    QStringList listed = scan("Recycle Bin");
    listed.sort();
    EXPECT_EQ(listed, QStringList({"Photos", "report.txt"}));

    ScopedFaultyFileSystem faulty;
    wipetest::RecordingSink sink;
    clean("Recycle Bin", &sink);
    EXPECT_EQ(faulty.fs.calls(Op::OpenForOverwrite), 4);  // the two items' files and their .trashinfo
    EXPECT_EQ(trashFiles(), QStringList());
    EXPECT_EQ(scan("Recycle Bin"), QStringList());
    EXPECT_EQ(sink.problems, QStringList());
}

TEST_F(RecycleBinItem, AnEmptyBinListsNothingAndCleansQuietly)
{
    ASSERT_TRUE(QDir().mkpath(world.env.path() + "/data/Trash/files"));
    EXPECT_EQ(scan("Recycle Bin"), QStringList());
    wipetest::RecordingSink sink;
    clean("Recycle Bin", &sink);
    EXPECT_EQ(sink.problems, QStringList());
}

// Through the item object without a worker: the item's line first, then
// what could not be done, in the log (D7).
TEST(SystemFileItem, CleanWithoutAWorkerLogsTheLineThenTheProblems)
{
    wipetest::ScopedWipeSwitch wipe(false);
    TraceWorld world;
    ASSERT_NO_FATAL_FAILURE(world.build({"%WIN%/Temp/x.tmp", "%WIN%/Temp/d/y.tmp"}));
    SystemInfo item(19);
    ASSERT_EQ(item.name(), "System Temporary Files");
    EXPECT_EQ(item.entries(), QStringList({"x.tmp", "d", "y.tmp"}));

    ScopedFaultyFileSystem faulty;
    faulty.fs.fail(Op::DeleteFile, platform::FaultInjectingFileSystem::exactly(world.expand("%WIN%/Temp/d/y.tmp")),
                   platform::FsStatus::fromErrno(EACCES));
    enginetest::LogCapture log;
    item.clean(nullptr, WipeOptions());
    EXPECT_EQ(log.lines,
              QStringList({"    Deleting System Temporary Files",
                           "    not removed: " + world.expand("%WIN%/Temp/d/y.tmp") + " (Permission denied)"}));
    // A clean leaves the last scan's entries as they were.
    EXPECT_EQ(item.entries().size(), 3);
}

// Exactly the twelve file items are taken, by the item list's own names;
// against an empty world none finds anything, tells anything or changes
// anything.
TEST(FileTraceDispatch, TakesTheFileItemsOnlyAndFindsNothingInAnEmptyWorld)
{
    const QStringList fileItems = {"Font Cache",
                                   "GDI+ Font Cache",
                                   "Icon Cache",
                                   "WPF Font Cache",
                                   "Invalid Desktop Shortcuts",
                                   "Lists of Taskbar/Start menu files",
                                   ".NET Framework Logs",
                                   "Recent Documents",
                                   "Recycle Bin",
                                   "User's Temporary Files",
                                   "System Temporary Files",
                                   "Thumbnail Cache"};
    TraceWorld world;
    const auto tree = [&world] {
        QStringList all;
        QDirIterator it(world.env.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
        all.sort();
        return all;
    };
    platform::systemRoot();  // made on first use, as the program's start makes it
    const QStringList before = tree();
    for (int i = 0; i < SystemInfo::itemCount(); ++i) {
        const QString item = SystemInfo::itemName(i);
        SCOPED_TRACE(item.toStdString());
        QStringList entries;
        EXPECT_EQ(scanFileTraces(item, &entries), fileItems.contains(item));
        EXPECT_TRUE(entries.isEmpty());
        for (const bool wiping : {false, true}) {
            wipetest::ScopedWipeSwitch wipe(wiping);
            wipetest::RecordingSink sink;
            SystemTraceRun run;
            run.sink = &sink;
            EXPECT_EQ(cleanFileTraces(item, run), fileItems.contains(item));
            EXPECT_EQ(sink.problems, QStringList());
        }
    }
    EXPECT_EQ(tree().join('\n').toStdString(), before.join('\n').toStdString());
    QStringList entries;
    EXPECT_FALSE(scanFileTraces("recycle bin", &entries));
}

}  // namespace
