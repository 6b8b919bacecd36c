// The known applications: every row on an empty world; per registry row a
// small fixture with what the detector lists and what the clean leaves; the
// program lookups of the recipes; FAR Manager's two passes; detection once
// and again after a reset.

#include "engine/KnownAppPlugin.h"

#include "AppTestSupport.h"

#include "core/ProgressController.h"
#include "engine/EngineTestSupport.h"
#include "platform/Registry.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <vector>

using namespace apptest;
using enginetest::LogCapture;

namespace {

// Every file and folder below a folder with its content.
QStringList treeOf(const QString& folder)
{
    QStringList tree;
    // Hidden and System are included so that hidden or system files count too, and the registry
    // hive files among them; NoDotAndDotDot keeps the folder's own "." and ".." entries out.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Each entry is the path relative to the folder, a space, then the content in hex, so
        // binary files compare as text. A file "x/log.txt" holding "hi" becomes "/x/log.txt 6869".
        tree << path.mid(folder.size()) + QLatin1Char(' ') + QString::fromLatin1(qortest::readFile(path).toHex());
    }
    // Sorting makes two snapshots comparable whatever order the iterator walks in.
    tree.sort();
    return tree;
}

// The line an application's clean writes: its name, except for a few that
// the lines call by a shorter one, and "Recent Files" except for two.
QString cleanLine(const QString& name)
{
    // Applications that the log lines call by a shorter name; any name missing here is written as
    // it stands.
    const std::map<QString, QString> shortNames = {
        {"FAR Manager", "FAR"},
        {"MS Paint", "Paint"},
        {"Microsoft Direct X", "DirectX"},
        {"Microsoft Visual Studio C/C++ Express", "Visual CE"},
        {"The KMPlayer", "KMplayer"},
    };
    // Applications whose list is called something other than "Recent Files".
    const std::map<QString, QString> kinds = {
        {"WinZip", "Recent Archives"},
        {"Windows Live Movie Maker", "Recent Projects"},
    };
    const auto shortName = shortNames.find(name);
    const auto kind = kinds.find(name);
    // Both lookups fall back to the defaults when the name is not in the map. "MS Paint" gives
    // "Deleting links to Paint Recent Files", "WinZip" gives "Deleting links to WinZip Recent
    // Archives", and "WinRAR" gives "Deleting links to WinRAR Recent Files".
    return QStringLiteral("Deleting links to ") + (shortName == shortNames.end() ? name : shortName->second) +
           QLatin1Char(' ') + (kind == kinds.end() ? QStringLiteral("Recent Files") : kind->second);
}

TEST(KnownApps, TheThirtyThreeNamesInTheirOrder)
{
    // The order matters: the comparison below is of whole lists, so a row moved in the plugin's
    // table fails here even if every name is still present.
    const QStringList names = {"Adobe Reader",
                               "Foxit Reader",
                               "Microsoft Visual Studio C/C++ Express",
                               "Microsoft Direct X",
                               "WinRAR",
                               "WinDJView",
                               "Corel Paint Shop Pro",
                               "Paint .NET",
                               "FAR Manager",
                               "Fax Cover Page Editor",
                               "FlashGet",
                               "The KMPlayer",
                               "Media Player Classic",
                               "Microsoft Access",
                               "Microsoft Excel",
                               "Microsoft Excel Viewer",
                               "Microsoft Powerpoint",
                               "Microsoft Word",
                               "Microsoft Word Viewer",
                               "Macromedia Flash",
                               "MS Paint",
                               "OpenOffice",
                               "PowerISO",
                               "QuickTime",
                               "RealPlayer",
                               "Remote Desktop Connection",
                               "UltraISO",
                               "VLC media player",
                               "Windows DVD Maker",
                               "Windows Journal",
                               "Windows Live Movie Maker",
                               "WinZip",
                               "Wordpad"};
    QStringList known;
    // Names are fetched by index, from 0 to knownNameCount() - 1.
    for (int i = 0; i < KnownAppPlugin::knownNameCount(); ++i)
        known << KnownAppPlugin::knownName(i);
    EXPECT_EQ(known, names);
    // Both an index below the range and one just past the last (33) give an empty name, not a
    // failure.
    EXPECT_TRUE(KnownAppPlugin::knownName(-1).isEmpty());
    EXPECT_TRUE(KnownAppPlugin::knownName(33).isEmpty());
}

// Nothing to find: no entries, no program, the generic icon; the clean writes
// its line (FAR Manager's twice, once per pass) and changes no file, the
// registry's hives included.
TEST(KnownApps, EveryRowOnAnEmptyWorldFindsNothingAndCleansNothing)
{
    // Each test gets its own environment, so registry and files seeded here do not leak into other
    // tests.
    qortest::ScopedTestEnvironment env;
    // The fake stays installed for the whole test, so every icon lookup below goes through it.
    FakeProgramIcons icons;
    // Hives that exist, so that a change would show.
    putValue(env, QStringLiteral("HKEY_CURRENT_USER\\Software\\Elsewhere"), QStringLiteral("v"), QStringLiteral("u"));
    // The HKLM hive needs the elevated flag that putValue sets and clears around the write;
    // together with the HKCU value, it makes both hive files exist before the snapshot.
    putValue(env, QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Elsewhere"), QStringLiteral("v"), QStringLiteral("m"));
    // The folders a clean could write into are created beforehand, so that any file a clean adds
    // or changes shows up in the tree comparison.
    for (const platform::KnownFolder folder :
         {platform::KnownFolder::RoamingAppData, platform::KnownFolder::LocalAppData, platform::KnownFolder::System,
          platform::KnownFolder::ProgramFiles})
        ASSERT_FALSE(platform::ensureKnownFolder(folder).isEmpty()) << int(folder);
    {
        // The log makes its own folder when it starts; that is no clean's doing.
        LogCapture log;
    }
    // Without the hive files on disk, a registry change made by a clean would not show in treeOf.
    ASSERT_TRUE(QFile::exists(platform::hkcuHivePath()));
    ASSERT_TRUE(QFile::exists(platform::hklmHivePath()));
    // Snapshot of every file and its bytes; it is compared with a second snapshot once all 33
    // cleans have run.
    const QStringList before = treeOf(env.path());

    // Asserted, not just expected, so that the loop below covers exactly the names checked in the
    // previous test.
    ASSERT_EQ(KnownAppPlugin::knownNameCount(), 33);
    for (int i = 0; i < KnownAppPlugin::knownNameCount(); ++i) {
        const QString name = KnownAppPlugin::knownName(i);
        // The trace names the application in any failure inside this iteration.
        SCOPED_TRACE(name.toStdString());
        KnownAppPlugin plugin(name);
        // entries() runs detection first; isLoaded, isInstalled and icon are checked after it, on
        // its results.
        EXPECT_TRUE(plugin.entries()->isEmpty());
        EXPECT_TRUE(plugin.isLoaded());
        EXPECT_FALSE(plugin.isInstalled());
        EXPECT_EQ(imageOf(*plugin.icon()), genericImage());

        // A fresh capture per application, so that each clean's lines are checked on their own.
        LogCapture log;
        // Cleaning is called with a null progress controller and must still report success.
        EXPECT_TRUE(plugin.clean(nullptr));
        // Clean lines are indented by four spaces.
        const QString line = QStringLiteral("    ") + cleanLine(name);
        // FAR Manager's clean runs two passes, and each pass writes the same line.
        const QStringList lines = name == QLatin1String("FAR Manager") ? QStringList{line, line} : QStringList{line};
        EXPECT_EQ(log.lines, lines);
    }
    // No clean may have changed any file, the hives included.
    EXPECT_EQ(treeOf(env.path()), before);
}

TEST(KnownApps, UnknownNameFindsNothingAndCleansQuietly)
{
    qortest::ScopedTestEnvironment env;
    // Only "WinZip" is known; this lower-case spelling is not, so names are matched with case.
    KnownAppPlugin plugin(QStringLiteral("winzip"));
    EXPECT_TRUE(plugin.entries()->isEmpty());
    LogCapture log;
    EXPECT_TRUE(plugin.clean(nullptr));
    // An unknown name's clean succeeds without writing any line.
    EXPECT_TRUE(log.lines.isEmpty());
    // stateBit gives -1 for a name it does not know.
    EXPECT_EQ(KnownAppPlugin::stateBit(QStringLiteral("winzip")), -1);
}

// Every value and key below an HKCU key, as "sub|name=data" and "[sub]",
// values before subkeys, each in the registry's order.
void dump(const QString& key, const QString& sub, QStringList* out)
{
    // An empty sub stands for the key itself, so its values come out as "|name=data".
    const QString full = sub.isEmpty() ? key : key + QLatin1Char('\\') + sub;
    for (const QString& name : valueNames(HKEY_CURRENT_USER, full))
        *out << sub + QLatin1Char('|') + name + QLatin1Char('=') + getText(HKEY_CURRENT_USER, full, name);
    // Each subkey is written as "[path]" before its own content, which is dumped by recursion. The
    // Corel row's leftover shows the shape: "[Recent File List]", its values, then "[Recent File
    // List\Sub]" and its value.
    for (const QString& child : subkeys(HKEY_CURRENT_USER, full)) {
        const QString path = sub.isEmpty() ? child : sub + QLatin1Char('\\') + child;
        *out << QLatin1Char('[') + path + QLatin1Char(']');
        dump(key, path, out);
    }
}

// Starts the recursion at the key itself, with an empty relative path.
QStringList dump(const QString& key)
{
    QStringList out;
    dump(key, QString(), &out);
    return out;
}

// One text value to write below a row's key before detection.
struct Seed
{
    const char* sub;   // below the row's key ("" for the key itself)
    const char* name;  // "" for the default value
    const char* data;
};

// One parameter row for RegistryApp: the seeded values, what detection must list, and what the
// clean must leave.
struct RegistryRow
{
    // Used as the test name, so it must be unique and hold only letters, digits and underscores.
    const char* label;
    const char* app;
    // Below HKEY_CURRENT_USER; the fixture lives in it.
    const char* key;
    // Values are written in this order, so rows can check whether the listing follows writing
    // order or its own.
    std::vector<Seed> seed;
    // Compared in order with the detector's list.
    QStringList entries;
    // What is left below the key after the clean (dump()).
    QStringList left;
};

// gtest prints a failing parameter with this; only the label is shown, not the whole row.
void PrintTo(const RegistryRow& row, std::ostream* os)
{
    *os << row.label;
}

// Where a row expects an entry list whose order differs from its seed order, the detector does not
// keep the writing order. The Corel row seeds File2 before File1 but lists "C:\a.jpg" first.
const RegistryRow kRegistryRows[] = {
    // Direct values not beginning ".": the default value stays; a "\" in a
    // name is listed as "/" and still deleted by its own name.
    {"CorelDirectValuesKeepDefault",
     "Corel Paint Shop Pro",
     "Software\\Corel\\Paint Shop Pro\\12.5",
     {{"Recent File List", "File2", "C:\\b.jpg"},
      {"Recent File List", "File1", "C:\\a.jpg"},
      {"Recent File List", "", "default"},
      {"Recent File List", ".hidden", "h"},
      {"Recent File List", "a\\b", "C:\\ab.jpg"},
      {"Recent File List\\Sub", "File3", "C:\\c.jpg"}},
     {"C:\\a.jpg", "C:\\b.jpg", "C:\\ab.jpg"},
     QStringList{"[Recent File List]", "Recent File List|=default", "Recent File List|.hidden=h",
                 "[Recent File List\\Sub]", "Recent File List\\Sub|File3=C:\\c.jpg"}},
    {"FarBothPassesFarFirst",
     "FAR Manager",
     "Software",
     {{"Far2\\Editor\\LastPositions", "Item0", "C:\\far2.txt"},
      {"Far\\Editor\\LastPositions", "Item1", "C:\\far-1.txt"},
      {"Far\\Editor\\LastPositions", "Item0", "C:\\far-0.txt"},
      {"Far\\Editor\\LastPositions", "Other", "o"}},
     {"C:\\far-0.txt", "C:\\far-1.txt", "C:\\far2.txt"},
     QStringList{"[Far]", "[Far\\Editor]", "[Far\\Editor\\LastPositions]", "Far\\Editor\\LastPositions|Other=o",
                 "[Far2]", "[Far2\\Editor]", "[Far2\\Editor\\LastPositions]"}},
    // All values, subkeys' too, in listing order; the key goes.
    {"FaxAllValuesKeyDeleted",
     "Fax Cover Page Editor",
     "Software\\Microsoft\\Fax\\fxscover",
     {{"", "Keep", "k"},
      {"Recent File List", "File1", "C:\\a.cov"},
      {"Recent File List\\Sub", "x", "C:\\b.cov"},
      {"Recent File List", "", "C:\\d.cov"}},
     {"C:\\d.cov", "C:\\a.cov", "C:\\b.cov"},
     QStringList{"|Keep=k"}},
    {"FlashGetFileValues",
     "FlashGet",
     "Software\\JetCar\\JetCar\\Recent File List",
     {{"", "File1", "C:\\a.rar"}, {"", "file2", "C:\\lower.rar"}, {"", "MRU", "m"}},
     {"C:\\a.rar"},
     QStringList{"|file2=C:\\lower.rar", "|MRU=m"}},
    {"FoxitFileValues",
     "Foxit Reader",
     "Software\\Foxit Software\\Foxit Reader\\Recent File List",
     {{"", "File1", "C:\\a.pdf"}, {"", "Max", "4"}},
     {"C:\\a.pdf"},
     QStringList{"|Max=4"}},
    {"MacromediaFlashFileValues",
     "Macromedia Flash",
     "Software\\Macromedia\\Flash 8\\Recent File List",
     {{"", "File1", "C:\\a.fla"}, {"", "Max", "4"}},
     {"C:\\a.fla"},
     QStringList{"|Max=4"}},
    {"WinDjViewFileValues",
     "WinDJView",
     "Software\\Velmorin\\WinDjView\\Recent File List",
     {{"", "File1", "C:\\a.djvu"}, {"", "Max", "4"}},
     {"C:\\a.djvu"},
     QStringList{"|Max=4"}},
    {"PaintDotRuleKeepsDefault",
     "MS Paint",
     "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List",
     {{"", "File1", "C:\\a.bmp"}, {"", "", "default"}},
     {"C:\\a.bmp"},
     QStringList{"|=default"}},
    {"RemoteDesktopDotRule",
     "Remote Desktop Connection",
     "Software\\Microsoft\\Terminal Server Client\\Default",
     {{"", "MRU0", "server"}, {"", "", "default"}},
     {"server"},
     QStringList{"|=default"}},
    {"WinRarDotRule",
     "WinRAR",
     "Software\\WinRAR\\ArcHistory",
     {{"", "1", "C:\\b.rar"}, {"", "0", "C:\\a.rar"}, {"", "", "default"}},
     {"C:\\a.rar", "C:\\b.rar"},
     QStringList{"|=default"}},
    // The list key goes; in the player's settings only the "File Name<n>"
    // values are emptied, "File Name" itself is too short.
    {"MediaPlayerClassicListKeyAndSettingsFileNames",
     "Media Player Classic",
     "Software\\Tovrik\\Media Player Classic",
     {{"Recent File List", "File1", "C:\\a.avi"},
      {"Recent File List", "File2", ""},
      {"Settings", "File Name", "nine"},
      {"Settings", "File Name1", "C:\\b.avi"},
      {"Settings", "Volume", "80"}},
     {"C:\\a.avi", ""},
     QStringList{"[Settings]", "Settings|File Name=nine", "Settings|File Name1=", "Settings|Volume=80"}},
    {"DirectXBothKeys",
     "Microsoft Direct X",
     "Software\\Microsoft",
     {{"DirectInput\\MostRecentApplication", "Name", "input.exe"},
      {"Direct3D\\MostRecentApplication", "Name", "d3d.exe"},
      {"Direct3D\\MostRecentApplication", "Version", "9"}},
     {"d3d.exe", "input.exe"},
     QStringList{"[Direct3D]", "[Direct3D\\MostRecentApplication]", "Direct3D\\MostRecentApplication|Version=9",
                 "[DirectInput]", "[DirectInput\\MostRecentApplication]"}},
    {"VisualStudioExpressEightAndNine",
     "Microsoft Visual Studio C/C++ Express",
     "Software\\Microsoft\\VCExpress",
     {{"9.0\\FileMRUList", "File1", "C:\\nine.cpp"},
      {"8.0\\FileMRUList", "File1", "C:\\eight.cpp"},
      {"10.0\\FileMRUList", "File1", "C:\\ten.cpp"}},
     {"C:\\eight.cpp", "C:\\nine.cpp"},
     QStringList{"[10.0]", "[10.0\\FileMRUList]", "10.0\\FileMRUList|File1=C:\\ten.cpp", "[8.0]", "[8.0\\FileMRUList]",
                 "[9.0]", "[9.0\\FileMRUList]"}},
    // Thumbnails are not listed but go with their files (D38).
    {"PaintNetThumbnailsGoWithTheirFiles",
     "Paint .NET",
     "Software\\Paint.NET",
     {{"", "MRU0", "C:\\a.pdn"}, {"", "MRU0Thumb", "thumb"}, {"", "MRU1", "C:\\b.pdn"}, {"", "Other", "o"}},
     {"C:\\a.pdn", "C:\\b.pdn"},
     QStringList{"|Other=o"}},
    // "Reopen" itself is too short; empty data is not listed but emptied; a
    // subkey's value is listed by its path ("Reopen/x" sorts before "Reopen1").
    {"PowerIsoReopenValuesEmptied",
     "PowerISO",
     "Software\\PowerISO",
     {{"", "Reopen", "r"},
      {"", "Reopen1", "C:\\a.iso"},
      {"", "Reopen2", ""},
      {"Reopen", "x", "C:\\x.iso"},
      {"", "Other", "o"}},
     {"C:\\x.iso", "C:\\a.iso"},
     QStringList{"|Reopen=r", "|Reopen1=", "|Reopen2=", "|Other=o", "[Reopen]", "Reopen|x="}},
    // A "/" in a subkey name is listed as "\", as the settings object lists
    // it, so "Reopen\x/v" sorts after "Reopen1".
    {"PowerIsoSubkeyNameWithSlashListedAsBackslash",
     "PowerISO",
     "Software\\PowerISO",
     {{"", "Reopen1", "C:\\a.iso"}, {"Reopen/x", "v", "C:\\b.iso"}},
     {"C:\\a.iso", "C:\\b.iso"},
     QStringList{"|Reopen1=", "[Reopen/x]", "Reopen/x|v="}},
    {"KmPlayerLastValues",
     "The KMPlayer",
     "Software\\KMPlayer\\KMP2.0",
     {{"", "LastFile", "C:\\a.avi"}, {"", "Other", "o"}, {"OptionArea", "LastThing", "kept"}},
     {"C:\\a.avi"},
     QStringList{"|Other=o", "[OptionArea]", "OptionArea|LastThing=kept"}},
    // "MRUList" is not listed, but goes with the key.
    {"WinZipKeyDeletedWithMruList",
     "WinZip",
     "Software\\Corvane Computing\\WinZip\\mru",
     {{"archives", "MRUList", "ba"}, {"archives", "b", "C:\\b.zip"}, {"archives", "a", "C:\\a.zip"}, {"", "Keep", "k"}},
     {"C:\\a.zip", "C:\\b.zip"},
     QStringList{"|Keep=k"}},
    // An empty "MRU" value is not listed but emptied again; "BrowseDir" is
    // deleted without being listed, "MRU" and "Browse" are too short.
    {"DvdMakerMruEmptiedBrowseDeleted",
     "Windows DVD Maker",
     "Software\\Microsoft\\Microsoft DVD Wizard Settings",
     {{"", "MRU0", ""},
      {"", "MRU1", "C:\\a.wmv"},
      {"", "MRU", "short"},
      {"", "BrowseDir", "C:\\"},
      {"", "Browse", "six"},
      {"", "Other", "o"}},
     {"C:\\a.wmv"},
     QStringList{"|MRU0=", "|MRU1=", "|MRU=short", "|Browse=six", "|Other=o"}},
    {"MovieMakerKeyDeleted",
     "Windows Live Movie Maker",
     "Software\\Microsoft\\Windows Live\\Movie Maker",
     {{"Recent", "0", "C:\\a.wlmp"}, {"", "Keep", "k"}},
     {"C:\\a.wlmp"},
     QStringList{"|Keep=k"}},
    {"WordpadKeyDeleted",
     "Wordpad",
     "Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad",
     {{"Recent File List", "File1", "C:\\a.rtf"}, {"", "Keep", "k"}},
     {"C:\\a.rtf"},
     QStringList{"|Keep=k"}},
    // The special reads and cleans: the clean deletes versions 8 to 11.
    {"AdobeReaderVersionKeysDeleted",
     "Adobe Reader",
     "Software\\Adobe\\Acrobat Reader",
     {{"7.0\\AVGeneral\\cRecentFiles", "x", "7"},
      {"8.0\\AVGeneral\\cRecentFiles", "x", "8"},
      {"11.0\\AVGeneral\\cRecentFiles", "x", "11"},
      {"11.0\\AVGeneral", "Keep", "k"},
      {"12.0\\AVGeneral\\cRecentFiles", "x", "12"}},
     {},
     QStringList{"[11.0]", "[11.0\\AVGeneral]", "11.0\\AVGeneral|Keep=k", "[12.0]", "[12.0\\AVGeneral]",
                 "[12.0\\AVGeneral\\cRecentFiles]", "12.0\\AVGeneral\\cRecentFiles|x=12", "[7.0]", "[7.0\\AVGeneral]",
                 "[7.0\\AVGeneral\\cRecentFiles]", "7.0\\AVGeneral\\cRecentFiles|x=7", "[8.0]", "[8.0\\AVGeneral]"}},
};

// The test is run once per row of kRegistryRows.
class RegistryApp : public ::testing::TestWithParam<RegistryRow>
{
};

TEST_P(RegistryApp, ListsItsValuesInOrderAndCleansOnlyThem)
{
    const RegistryRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    const QString key = QString::fromLatin1(row.key);
    // A seed with an empty sub is written on the row's key itself; otherwise it goes on the subkey
    // below it.
    for (const Seed& seed : row.seed) {
        const QString sub = QString::fromLatin1(seed.sub);
        ASSERT_EQ(putText(HKEY_CURRENT_USER, sub.isEmpty() ? key : key + QLatin1Char('\\') + sub,
                          QString::fromLatin1(seed.name), QString::fromLatin1(seed.data)),
                  ERROR_SUCCESS);
    }
    // Taken after seeding, to show below that detection alone changes nothing.
    const QStringList before = dump(key);

    KnownAppPlugin plugin(QString::fromLatin1(row.app));
    // Entries must match in content and in order.
    EXPECT_EQ(*plugin.entries(), row.entries);
    EXPECT_EQ(dump(key), before);  // the detector changes nothing

    {
        // The capture only keeps the clean's lines out of the output; its scope ends before the
        // dump.
        LogCapture log;
        EXPECT_TRUE(plugin.clean(nullptr));
    }
    // The leftover is compared in full, in dump order, so any extra value or key that survives
    // also fails.
    EXPECT_EQ(dump(key), row.left);
    // A second plugin detects from scratch. It must find nothing, because every listed value is
    // either deleted or emptied, and values left with empty data are not listed; PowerISO's
    // "Reopen1=" is one such.
    KnownAppPlugin again(QString::fromLatin1(row.app));
    EXPECT_TRUE(again.entries()->isEmpty()) << again.entries()->join(QLatin1Char('\n')).toStdString();
}

// gtest needs each generated name to be non-empty and unique, made only of letters, digits and
// underscores; the labels are written to meet that.
INSTANTIATE_TEST_SUITE_P(Rows, RegistryApp, ::testing::ValuesIn(kRegistryRows),
                         [](const auto& info) { return std::string(info.param.label); });

// A recipe's program: the registry values it reads and the file it finds.
struct LookupRow
{
    // Must be one of the known names.
    const char* app;
    // The value name follows the first "|"; an empty name, as in the App Paths rows, means the
    // key's default value.
    std::vector<std::pair<QString, QString>> values;  // "<key path>|<value name>", text
    // Turned into a host path by putProgram; the lookup must arrive at this same file.
    const char* program;                              // Windows form
};

void PrintTo(const LookupRow& row, std::ostream* os)
{
    *os << row.app;
}

// The machine hive needs a "SOFTWARE" prefix and the user hive a "Software" prefix when used with
// putValue.
const QString kHklm = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\");
const QString kHkcu = QStringLiteral("HKEY_CURRENT_USER\\Software\\");

// Rows with no values expect the program at a fixed path under the known folders. The Office rows
// give two versions, and the file is written only into the folder the row names, so the lookup
// must skip the version whose folder lacks it.
const LookupRow kLookupRows[] = {
    {"Adobe Reader", {{kAppPaths + "AcroRd32.exe|", "C:\\Adobe\\AcroRd32.exe"}}, "C:\\Adobe\\AcroRd32.exe"},
    {"Microsoft Visual Studio C/C++ Express",
     {{kAppPaths + "VCExpress.exe|", "C:\\VC\\VCExpress.exe"}},
     "C:\\VC\\VCExpress.exe"},
    {"WinZip", {{kAppPaths + "winzip.exe|", "C:\\WinZip\\winzip32.exe"}}, "C:\\WinZip\\winzip32.exe"},
    {"Windows Live Movie Maker", {{kAppPaths + "MovieMaker.exe|", "C:\\MM\\MovieMaker.exe"}}, "C:\\MM\\MovieMaker.exe"},
    {"RealPlayer", {{kAppPaths + "RealPlay.exe|", "C:\\Real\\realplay.exe"}}, "C:\\Real\\realplay.exe"},
    {"OpenOffice", {{kAppPaths + "soffice.exe|", "C:\\Office\\soffice.exe"}}, "C:\\Office\\soffice.exe"},
    {"QuickTime", {{kAppPaths + "QuickTimePlayer.exe|", "C:\\QT\\QuickTimePlayer.exe"}}, "C:\\QT\\QuickTimePlayer.exe"},
    {"Foxit Reader", {}, "C:\\Program Files\\Foxit Software\\Foxit Reader\\Foxit Reader.exe"},
    {"Macromedia Flash", {}, "C:\\Program Files\\Macromedia\\Flash 8\\Flash.exe"},
    {"MS Paint", {}, "C:\\Windows\\System32\\mspaint.exe"},
    {"Microsoft Direct X", {}, "C:\\Windows\\System32\\dxdiag.exe"},
    {"Remote Desktop Connection", {}, "C:\\Windows\\System32\\mstsc.exe"},
    {"Fax Cover Page Editor", {}, "C:\\Windows\\System32\\fxscover.exe"},
    // Pass 2's program is the one that stays.
    {"FAR Manager", {{kHklm + "Far2|InstallDir", "C:\\Far2"}}, "C:\\Far2\\FAR.exe"},
    {"PowerISO", {{kHklm + "PowerISO|Install_Dir", "C:\\PowerISO"}}, "C:\\PowerISO\\PowerISO.exe"},
    {"FlashGet", {{kHkcu + "JetCar\\JetCar\\General|AppPath", "C:\\FG\\FlashGet.exe"}}, "C:\\FG\\FlashGet.exe"},
    {"The KMPlayer",
     {{kHkcu + "KMPlayer\\KMP2.0\\OptionArea|InstallPath", "C:\\KMP\\KMPlayer.exe"}},
     "C:\\KMP\\KMPlayer.exe"},
    {"VLC media player", {{kHklm + "VideoLAN\\VLC|", "C:\\VLC\\vlc.exe"}}, "C:\\VLC\\vlc.exe"},
    {"Windows DVD Maker",
     {{kAppPaths + "dvdmaker.exe|", "%ProgramFiles%\\Movie Maker\\DVDMaker.exe"}},
     "C:\\Program Files\\Movie Maker\\DVDMaker.exe"},
    {"Windows Journal",
     {{kAppPaths + "Journal.exe|", "%ProgramFiles%\\Windows Journal\\Journal.exe"}},
     "C:\\Program Files\\Windows Journal\\Journal.exe"},
    // The Office installation: the first version whose folder holds the
    // program (11.0's does not).
    {"Microsoft Word",
     {{kHklm + "Microsoft\\Office\\11.0\\Common\\InstallRoot|Path", "C:\\Office11\\"},
      {kHklm + "Microsoft\\Office\\12.0\\Common\\InstallRoot|Path", "C:\\Office12\\"}},
     "C:\\Office12\\winword.exe"},
    {"Microsoft Excel Viewer",
     {{kHklm + "Microsoft\\Office\\12.0\\Common\\InstallRoot|Path", "C:\\Office12\\"}},
     "C:\\Office12\\XLVIEW.EXE"},
    {"Microsoft Word Viewer",
     {{kHklm + "Microsoft\\Office\\11.0\\Wordview\\InstallRoot|Path", "C:\\Viewer\\"}},
     "C:\\Viewer\\wordview.exe"},
    {"Paint .NET", {{kHklm + "Paint.NET|TARGETDIR", "C:\\PDN"}}, "C:\\PDN\\PaintDotNet.exe"},
    {"WinRAR", {{kHklm + "WinRAR|exeName", "C:\\Tools\\WinRAR.exe"}}, "C:\\Tools\\WinRAR.exe"},
    {"Media Player Classic",
     {{kHklm + "Tovrik\\Media Player Classic|ExePath", "C:\\MPC\\mplayerc.exe"}},
     "C:\\MPC\\mplayerc.exe"},
    {"UltraISO", {{kHklm + "EasyBoot Systems\\UltraISO\\5.0|", "C:\\UltraISO"}}, "C:\\UltraISO\\UltraISO.exe"},
    {"Wordpad",
     {{kAppPaths + "WORDPAD.EXE|", "\"%ProgramFiles%\\Windows NT\\Accessories\\WORDPAD.EXE\""}},
     "C:\\Program Files\\Windows NT\\Accessories\\WORDPAD.EXE"},
};

// The test is run once per row of kLookupRows.
class ProgramLookup : public ::testing::TestWithParam<LookupRow>
{
};

TEST_P(ProgramLookup, FindsTheProgramWhereTheRecipeSays)
{
    const LookupRow& row = GetParam();
    // Each row is run twice, each time in a fresh environment: once with the program file written
    // and once without it. With no file, the same registry values must give "not installed" and
    // the generic icon.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "program present" : "program missing");
        qortest::ScopedTestEnvironment env;
        FakeProgramIcons icons;
        // "HKEY_LOCAL_MACHINE\SOFTWARE\Far2|InstallDir" splits into the key path and "InstallDir";
        // section(1) keeps everything after the first "|", and a trailing "|" gives the empty
        // default-value name.
        for (const auto& [where, text] : row.values)
            putValue(env, where.section(QLatin1Char('|'), 0, 0), where.section(QLatin1Char('|'), 1), text);
        // The file holds only "MZ"; the lookup here checks only where it is, since the fake icon
        // provider needs just that it exists.
        if (present)
            putProgram(QString::fromLatin1(row.program));

        KnownAppPlugin plugin(QString::fromLatin1(row.app));
        // Called only for its side effect: detection is what sets the installed flag and the icon.
        plugin.entries();
        EXPECT_EQ(plugin.isInstalled(), present);
        // The red square comes from the fake, which returns it only for an existing file. Without
        // the file, the plugin shows the generic icon rather than the fake's empty one.
        EXPECT_EQ(imageOf(*plugin.icon()), present ? FakeProgramIcons::programImage() : genericImage());
    }
}

// gtest test names allow only letters, digits and underscores, so every other character is
// dropped. "Microsoft Visual Studio C/C++ Express" becomes "MicrosoftVisualStudioCCExpress", and
// "Paint .NET" becomes "PaintNET".
INSTANTIATE_TEST_SUITE_P(Recipes, ProgramLookup, ::testing::ValuesIn(kLookupRows), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.app)) {
        // The cast to unsigned char is needed because std::isalnum is undefined for negative char
        // values, such as bytes above 127.
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    }
    return name;
});

// Under WOW64 "%ProgramFiles%" is the 32-bit folder; the mapping takes the
// 64-bit one from the registry instead.
TEST(KnownApps, ProgramFilesMappingUnderWow64TakesTheSixtyFourBitFolder)
{
    qortest::ScopedTestEnvironment env;
    // The flag turns the WOW64 case on for the code under test; it is read from the environment.
    env.setVar("QOR_WOW64", QStringLiteral("1"));
    FakeProgramIcons icons;
    putValue(env, kAppPaths + "Journal.exe", QString(), QStringLiteral("%ProgramFiles%\\Windows Journal\\Journal.exe"));
    // The 64-bit folder comes from this registry value; the program exists only below it.
    putValue(env, kHklm + "Microsoft\\Windows\\CurrentVersion", QStringLiteral("ProgramW6432Dir"),
             QStringLiteral("C:\\P64"));
    // Written only below C:\P64, so finding it proves "%ProgramFiles%" was mapped to that folder.
    putProgram(QStringLiteral("C:\\P64\\Windows Journal\\Journal.exe"));

    KnownAppPlugin plugin(QStringLiteral("Windows Journal"));
    plugin.entries();
    EXPECT_TRUE(plugin.isInstalled());
    EXPECT_EQ(imageOf(*plugin.icon()), FakeProgramIcons::programImage());

    // Without WOW64 the text is expanded as it stands, and finds nothing there.
    env.setVar("QOR_WOW64", QStringLiteral("0"));
    putValue(env, kAppPaths + "Journal.exe", QString(), QStringLiteral("%ProgramFiles%\\Windows Journal\\Journal.exe"));
    // A new plugin is needed, because a plugin keeps its first detection until resetLoaded(), as
    // the last test shows.
    KnownAppPlugin plain(QStringLiteral("Windows Journal"));
    plain.entries();
    // Without the mapping, the expansion points under the ordinary Program Files folder, where no
    // program was written.
    EXPECT_FALSE(plain.isInstalled());
}

// Pass 1 finds the program, pass 2 nothing: installed, but pass 2's (null)
// icon is the one that stays.
TEST(KnownApps, FarWithOnlyTheFirstProgramIsInstalledWithTheGenericIcon)
{
    qortest::ScopedTestEnvironment env;
    FakeProgramIcons icons;
    // Only the first pass's key is seeded; Far2's key, which the second pass reads, stays absent.
    putValue(env, kHklm + "Far", QStringLiteral("InstallDir"), QStringLiteral("C:\\Far"));
    putProgram(QStringLiteral("C:\\Far\\FAR.exe"));

    KnownAppPlugin plugin(QStringLiteral("FAR Manager"));
    plugin.entries();
    // The first pass finding the program is enough to count as installed, even though the second
    // pass finds nothing.
    EXPECT_TRUE(plugin.isInstalled());
    EXPECT_EQ(imageOf(*plugin.icon()), genericImage());
}

TEST(KnownApps, DetectsOnceAndAfreshAfterReset)
{
    qortest::ScopedTestEnvironment env;
    const QString key = QStringLiteral("Software\\WinRAR\\ArcHistory");
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, QStringLiteral("0"), QStringLiteral("C:\\a.rar")), ERROR_SUCCESS);

    KnownAppPlugin plugin(QStringLiteral("WinRAR"));
    // The pointer is kept, to show that later calls hand back the same list object.
    QStringList* entries = plugin.entries();
    EXPECT_EQ(*entries, QStringList{"C:\\a.rar"});
    // A second value written after detection, to test whether it is picked up.
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, QStringLiteral("1"), QStringLiteral("C:\\b.rar")), ERROR_SUCCESS);
    // The same list object is returned, not a newly built one.
    EXPECT_EQ(plugin.entries(), entries);
    // Without a reset the cached result is not re-read, so the new value is missing.
    EXPECT_EQ(*plugin.entries(), QStringList{"C:\\a.rar"});

    // resetLoaded() marks the plugin as not loaded, so the next entries() call runs detection
    // again.
    plugin.resetLoaded();
    // Both values now appear: "0" first, then "1".
    EXPECT_EQ(*plugin.entries(), (QStringList{"C:\\a.rar", "C:\\b.rar"}));
}

}  // namespace
