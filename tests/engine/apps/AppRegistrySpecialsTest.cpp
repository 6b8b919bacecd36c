// The application traces in the registry that are more than a row: per
// special a small hive, what the detector lists (without changing the hive)
// and what the clean leaves; the settings record scan of the Word viewer on
// malformed data; and the program lookups that are more than a recipe.

#include "engine/AppTraces.h"

#include "AppTestSupport.h"

#include "platform/RegistrySettings.h"

#include <QStringList>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

using namespace apptest;
using apptraces::LookupSpecial;
using apptraces::RegistrySpecial;

namespace {

// Key prefixes under the current user; kUltraIso ends with a backslash, so chopped(1) names the
// UltraISO key itself.
const QString kAdobe = QStringLiteral("Software\\Adobe\\Acrobat Reader\\");
const QString kRealPlayer = QStringLiteral("Software\\RealNetworks\\RealPlayer\\");
const QString kUltraIso = QStringLiteral("SOFTWARE\\EasyBoot Systems\\UltraISO\\");

// Writes one text under the local machine, in the default view when view is 0 or in another view
// such as KEY_WOW64_64KEY; the failure message names key\name, and the ASSERT only leaves this
// helper.
void putMachineText(const QString& key, const QString& name, const QString& text, REGSAM view = 0)
{
    ASSERT_EQ(putText(HKEY_LOCAL_MACHINE, key, name, text, view), ERROR_SUCCESS) << qPrintable(key + "\\" + name);
}

// Both hive files back to back, so comparing two snapshots shows a change in either hive.
QByteArray hives()
{
    return qortest::readFile(platform::hkcuHivePath()) + qortest::readFile(platform::hklmHivePath());
}

// One special per row: seed builds its hive, entries are what find must append, and
// expectAfterClean checks what is left.
struct SpecialRow
{
    const char* label;
    RegistrySpecial special;
    std::function<void()> seed;
    QStringList entries;
    std::function<void()> expectAfterClean;
};

// Lets gtest print a row by its label; the std::function members have nothing readable to print.
void PrintTo(const SpecialRow& row, std::ostream* os)
{
    *os << row.label;
}

const SpecialRow kSpecialRows[] = {
    {"WordListsOfEveryVersionFound", RegistrySpecial::MicrosoftWord, seedOffice, kOfficeEntries,
     [] {
         // The Word clean removes Word's lists in every version but leaves the Excel Viewer lists
         // and the 9.0 Word key.
         expectOfficeListsLeft("\\Word\\File MRU", false);
         expectOfficeListsLeft("\\Excel Viewer\\Viewer File MRU", true);
         EXPECT_TRUE(userExists(kOffice + QStringLiteral("9.0\\Word")));
     }},
    {"ExcelViewerListsOfEveryVersionFound", RegistrySpecial::MicrosoftExcelViewer, seedOffice, kOfficeEntries,
     [] {
         expectOfficeListsLeft("\\Excel Viewer\\Viewer File MRU", false);
         expectOfficeListsLeft("\\Word\\File MRU", true);
     }},
    {"OfficeListHeldInASubkey",
     RegistrySpecial::MicrosoftExcel,
     [] {
         // A list can hold values directly and in a subkey; the value named Dir\Item comes first,
         // the subkey's text loses only its leading '*' and keeps the later one, and the clean
         // drops the whole File MRU key but keeps Excel.
         const QString list = kOffice + QStringLiteral("11.0\\Excel\\File MRU");
         putUserText(list, QStringLiteral("Item 1"), QStringLiteral("C:\\top.xls"));
         putUserText(list + QStringLiteral("\\Place"), QStringLiteral("Item 1"), QStringLiteral("*C:\\sub.xls*x"));
         putUserText(list, QStringLiteral("Dir\\Item"), QStringLiteral("C:\\backslash.xls"));
     },
     {"C:\\backslash.xls", "C:\\top.xls", "C:\\sub.xls*x"},
     [] {
         EXPECT_FALSE(userExists(kOffice + QStringLiteral("11.0\\Excel\\File MRU")));
         EXPECT_TRUE(userExists(kOffice + QStringLiteral("11.0\\Excel")));
     }},
    {"AdobeTextsOfTheCSubkeys",
     RegistrySpecial::AdobeReader,
     [] {
         // Only the lowercase c subkeys with non-empty text give entries; C4, d1 and the empty c3
         // give none, and a leading '/' is dropped once, so "/C/x.pdf" gives "C/x.pdf" and "//x"
         // gives "/x".
         const QString recent = kAdobe + QStringLiteral("11.0\\AVGeneral\\cRecentFiles\\");
         putUserText(recent + QStringLiteral("c1"), QStringLiteral("tDIText"), QStringLiteral("/C/x.pdf"));
         putUserText(recent + QStringLiteral("c2"), QStringLiteral("tDIText"), QStringLiteral("//x"));
         putUserText(recent + QStringLiteral("c3"), QStringLiteral("tDIText"), QString());
         putUserText(recent + QStringLiteral("C4"), QStringLiteral("tDIText"), QStringLiteral("/C/upper.pdf"));
         putUserText(recent + QStringLiteral("d1"), QStringLiteral("tDIText"), QStringLiteral("/C/d.pdf"));
         // The 8.0 text has no leading '/' and stays whole, and its entry is listed before 11.0's;
         // the 7.0 list is neither listed nor removed.
         putUserText(kAdobe + QStringLiteral("8.0\\AVGeneral\\cRecentFiles\\c1"), QStringLiteral("tDIText"),
                     QStringLiteral("C:\\eight.pdf"));
         // A 9.0 AVGeneral with no recent list keeps bShow, and the clean makes no cRecentFiles
         // there.
         putUserText(kAdobe + QStringLiteral("9.0\\AVGeneral"), QStringLiteral("bShow"), QStringLiteral("1"));
         putUserText(kAdobe + QStringLiteral("7.0\\AVGeneral\\cRecentFiles\\c1"), QStringLiteral("tDIText"),
                     QStringLiteral("/C/old.pdf"));
     },
     {"C:\\eight.pdf", "C/x.pdf", "/x"},
     [] {
         EXPECT_FALSE(userExists(kAdobe + QStringLiteral("8.0\\AVGeneral\\cRecentFiles")));
         EXPECT_FALSE(userExists(kAdobe + QStringLiteral("11.0\\AVGeneral\\cRecentFiles")));
         EXPECT_TRUE(userExists(kAdobe + QStringLiteral("11.0\\AVGeneral")));
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kAdobe + QStringLiteral("9.0\\AVGeneral")), QStringList{"bShow"});
         EXPECT_FALSE(userExists(kAdobe + QStringLiteral("9.0\\AVGeneral\\cRecentFiles")));
         EXPECT_TRUE(userExists(kAdobe + QStringLiteral("7.0\\AVGeneral\\cRecentFiles\\c1")));
     }},
    {"WordViewerDriveTextsThenTheWholeRecordGoes",
     RegistrySpecial::WordViewer,
     [] {
         // Drive-letter texts come out of the binary record after its leading bytes; 12.0's record
         // has none, and 8.0's ends inside its path and still yields "E:\cut".
         const QString data11 = kOffice + QStringLiteral("11.0\\Wordview\\Data");
         putBinary(HKEY_CURRENT_USER, data11, QStringLiteral("Settings"),
                   QByteArray("\x05\x00\x07", 3) + utf16("C:\\a.doc") + kNul + utf16("D:\\b.xls") + kNul);
         putUserText(data11, QStringLiteral("Other"), QStringLiteral("kept"));
         putBinary(HKEY_CURRENT_USER, kOffice + QStringLiteral("12.0\\Wordview\\Data"), QStringLiteral("Settings"),
                   utf16("no drive here") + kNul);
         // A version whose record ends inside its path.
         putBinary(HKEY_CURRENT_USER, kOffice + QStringLiteral("8.0\\Wordview\\Data"), QStringLiteral("Settings"),
                   kNul + utf16("E:\\cut"));
     },
     {"C:\\a.doc", "D:\\b.xls", "E:\\cut"},
     [] {
         // In every version the clean removes only the Settings value; the Data key stays, and
         // 11.0 keeps Other.
         for (const char* version : {"11.0", "12.0", "8.0"}) {
             const QString data = kOffice + QLatin1String(version) + QStringLiteral("\\Wordview\\Data");
             EXPECT_TRUE(userExists(data)) << version;
             EXPECT_FALSE(valueNames(HKEY_CURRENT_USER, data).contains(QStringLiteral("Settings"))) << version;
         }
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kOffice + QStringLiteral("11.0\\Wordview\\Data")),
                   QStringList{"Other"});
     }},
    {"RealPlayerClipsOfEveryVersion",
     RegistrySpecial::RealPlayer,
     [] {
         // Clip subkeys match MostRecentClips in any case, and each gives its default value;
         // MostRecentClips3 has only NotDefault and so gives "".
         const QString prefs = kRealPlayer + QStringLiteral("6.0\\Preferences\\");
         putUserText(prefs + QStringLiteral("mostrecentclips2"), QString(), QStringLiteral("C:\\b.rm"));
         putUserText(prefs + QStringLiteral("MostRecentClips1"), QString(), QStringLiteral("C:\\a.rm"));
         putUserText(prefs + QStringLiteral("MostRecentClips1\\Deeper"), QStringLiteral("x"), QStringLiteral("y"));
         putUserText(prefs + QStringLiteral("MostRecentClips3"), QStringLiteral("NotDefault"), QStringLiteral("z"));
         putUserText(prefs + QStringLiteral("OtherPref"), QString(), QStringLiteral("kept"));
         putUserText(kRealPlayer + QStringLiteral("16.0\\Preferences\\MostRecentClips1"), QString(),
                     QStringLiteral("C:\\c.rm"));
     },
     // Enumeration order: "16.0" before "6.0"; a clip without a default value gives an empty entry.
     {"C:\\c.rm", "C:\\a.rm", "C:\\b.rm", ""},
     [] {
         // The clip subkeys go with everything under them, Deeper included, while OtherPref and
         // the empty 16.0 Preferences key stay.
         EXPECT_EQ(subkeys(HKEY_CURRENT_USER, kRealPlayer + QStringLiteral("6.0\\Preferences")),
                   QStringList{"OtherPref"});
         EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, kRealPlayer + QStringLiteral("16.0\\Preferences")).isEmpty());
         EXPECT_TRUE(userExists(kRealPlayer + QStringLiteral("16.0\\Preferences")));
     }},
    {"UltraIsoOneCharacterValuesAndReopenOfEachSubkey",
     RegistrySpecial::UltraIso,
     [] {
         // Under each subkey of UltraISO, values whose name is one character long are entries, so
         // "10" is neither listed nor removed; nothing in a Reopen subkey is listed.
         const QString first = kUltraIso + QStringLiteral("5.0");
         putUserText(first, QStringLiteral("2"), QStringLiteral("C:\\b.iso"));
         putUserText(first, QStringLiteral("1"), QStringLiteral("C:\\a.iso"));
         putUserText(first, QStringLiteral("10"), QStringLiteral("two characters"));
         // Listed as ".", one character long: it goes with the list.
         putUserText(first, QString(), QStringLiteral("C:\\default.iso"));
         putUserText(first + QStringLiteral("\\Reopen"), QStringLiteral("1"), QStringLiteral("C:\\r.iso"));
         const QString second = kUltraIso + QStringLiteral("Other");
         putUserText(second, QStringLiteral("A"), QStringLiteral("C:\\c.iso"));
         // A one-character name can be a backslash, and it counts; the longer names Reopen and
         // Keep are not listed.
         putUserText(second, QStringLiteral("\\"), QStringLiteral("C:\\slash.iso"));
         putUserText(second, QStringLiteral("Reopen"), QStringLiteral("C:\\value.iso"));
         putUserText(second, QStringLiteral("Keep"), QStringLiteral("k"));
         putUserText(kUltraIso.chopped(1), QStringLiteral("1"), QStringLiteral("not in a subkey"));
     },
     {"C:\\default.iso", "C:\\a.iso", "C:\\b.iso", "C:\\slash.iso", "C:\\c.iso"},
     [] {
         // After the clean, the one-character values and anything named Reopen are gone from both
         // subkeys, the subkey 5.0\Reopen included; "10", "Keep" and the parent key's own value
         // "1" stay.
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kUltraIso + QStringLiteral("5.0")), QStringList{"10"});
         EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, kUltraIso + QStringLiteral("5.0")).isEmpty());
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kUltraIso + QStringLiteral("Other")), QStringList{"Keep"});
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kUltraIso.chopped(1)), QStringList{"1"});
     }},
};

class RegistrySpecialTraces : public ::testing::TestWithParam<SpecialRow>
{
};

// The hive is seeded with QOR_ELEVATED set to 1 and the flag goes back to 0 before find and clean,
// so the code under test runs without it.
TEST_P(RegistrySpecialTraces, FindListsWithoutChangingThenCleanRemovesOnlyItsTraces)
{
    const SpecialRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", QStringLiteral("1"));
    row.seed();
    env.setVar("QOR_ELEVATED", QStringLiteral("0"));
    const QByteArray before = hives();

    // The "before" item shows that find appends to the list and does not replace it.
    QStringList entries{"before"};
    apptraces::findRegistrySpecial(row.special, &entries);
    EXPECT_EQ(entries, QStringList{"before"} + row.entries);
    // Finding must leave both hive files byte for byte as seeded.
    EXPECT_EQ(hives(), before);

    apptraces::cleanRegistrySpecial(row.special);
    row.expectAfterClean();
    // A second clean finds nothing more to change.
    const QByteArray cleaned = hives();
    // A clean is repeatable: the second one must leave the hives exactly as the first left them.
    apptraces::cleanRegistrySpecial(row.special);
    EXPECT_EQ(hives(), cleaned);
}

// Each row's label becomes its test name, so labels must hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Specials, RegistrySpecialTraces, ::testing::ValuesIn(kSpecialRows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RegistrySpecialTraces, EmptyRegistryGivesNothingAndStaysUntouched)
{
    qortest::ScopedTestEnvironment env;
    const QByteArray before = hives();
    // Casts each integer from 0 through UltraIso's value to a special, and on empty hives each
    // must find nothing and write nothing.
    for (int i = 0; i <= int(RegistrySpecial::UltraIso); ++i) {
        const auto special = RegistrySpecial(i);
        QStringList entries;
        apptraces::findRegistrySpecial(special, &entries);
        EXPECT_TRUE(entries.isEmpty()) << i;
        apptraces::cleanRegistrySpecial(special);
        EXPECT_EQ(hives(), before) << i;
    }
}

// The Word viewer's settings record, byte by byte. Each record is stored
// with exactly its size; the sanitizer build sees a read past it.
struct RecordRow
{
    // One Settings record, as raw bytes, and the texts the scan must give from it.
    const char* label;
    QByteArray record;
    QStringList entries;
};

void PrintTo(const RecordRow& row, std::ostream* os)
{
    *os << row.label;
}

// The scan reads the bytes themselves, not aligned units: a path after three leading bytes is
// still found, a tab (9) ends a text while a space (32) does not, and a lone trailing byte is
// dropped.
const RecordRow kRecordRows[] = {
    {"TwoAdjacentPaths", utf16("C:\\a.doc") + kNul + utf16("D:\\b.xls") + kNul, {"C:\\a.doc", "D:\\b.xls"}},
    {"NoDriveLetterText", utf16("Normal.dot, no paths") + kNul, {}},
    {"TextEndsAtAUnitBelow32", utf16("C:\\a b") + QByteArray("\x09\x00", 2) + utf16("tail"), {"C:\\a b"}},
    {"RecordEndsInsideThePath", QByteArray("\x01\x02\x03", 3) + utf16("C:\\Users\\x.d"), {"C:\\Users\\x.d"}},
    {"TrailingOddByteDropped", utf16("C:\\ab") + QByteArray("c", 1), {"C:\\ab"}},
    // Byte j + 4 would lie past the data.
    {"BackslashAtTheVeryEnd", QByteArray("\x00\x00", 2) + utf16("C:\\"), {}},
    {"ZeroAfterTheBackslash", utf16("C:\\") + kNul, {}},
    {"ColonInTheFirstTwoBytes", utf16(":\\abc"), {}},
    // The unit before the colon is below 32: an empty text, and the scan
    // still moves on.
    {"ControlUnitBeforeTheColon", QByteArray("\x01\x00", 2) + utf16(":\\x") + kNul + utf16("D:\\y"), {"", "D:\\y"}},
};

class WordViewerRecord : public ::testing::TestWithParam<RecordRow>
{
};

// Each record is stored alone as the 11.0 viewer's Settings value, and the list must equal the
// row's texts exactly.
TEST_P(WordViewerRecord, ListsTheDriveLetterTextsWithinTheData)
{
    const RecordRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    putBinary(HKEY_CURRENT_USER, kOffice + QStringLiteral("11.0\\Wordview\\Data"), QStringLiteral("Settings"),
              row.record);
    QStringList entries;
    apptraces::findRegistrySpecial(RegistrySpecial::WordViewer, &entries);
    EXPECT_EQ(entries, row.entries);
}

INSTANTIATE_TEST_SUITE_P(Records, WordViewerRecord, ::testing::ValuesIn(kRecordRows),
                         [](const auto& info) { return std::string(info.param.label); });

// Program lookups. Seeded elevated, with QOR_WOW64 as the row says; files
// are made below QOR_ROOT (C:\).
struct LookupRow
{
    const char* label;
    LookupSpecial lookup;
    bool wow64;
    std::function<void(const QString& root)> seed;
    QString program;
};

void PrintTo(const LookupRow& row, std::ostream* os)
{
    *os << row.label;
}

const QString kMachineOffice = QStringLiteral("SOFTWARE\\Microsoft\\Office\\");
const QString kMachineMpc = QStringLiteral("SOFTWARE\\Tovrik\\Media Player Classic");
const QString kMachineWinRar = QStringLiteral("SOFTWARE\\WinRAR");
const QString kWordpadAppPath = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WORDPAD.EXE");

// Makes a two-byte program file; the ASSERT ends only this helper, but the message names the path.
void makeFile(const QString& path)
{
    ASSERT_TRUE(qortest::writeFile(path, "MZ")) << qPrintable(path);
}

// 10.0 points at a UNC share, 11.0 holds only Excel, 12.0 only winword, 14.0 both, and 15.0 has no
// InstallRoot at all.
void seedOfficeInstallations(const QString& root)
{
    const QString installRoot = QStringLiteral("\\Common\\InstallRoot");
    putMachineText(kMachineOffice + QStringLiteral("10.0") + installRoot, QStringLiteral("Path"),
                   QStringLiteral("\\\\server\\Office10\\"));
    putMachineText(kMachineOffice + QStringLiteral("11.0") + installRoot, QStringLiteral("Path"),
                   QStringLiteral("C:\\Office11\\"));
    putMachineText(kMachineOffice + QStringLiteral("12.0") + installRoot, QStringLiteral("Path"),
                   QStringLiteral("C:\\Office12\\"));
    putMachineText(kMachineOffice + QStringLiteral("14.0") + installRoot, QStringLiteral("Path"),
                   QStringLiteral("C:\\Office14\\"));
    putMachineText(kMachineOffice + QStringLiteral("15.0\\Common"), QStringLiteral("Other"), QStringLiteral("x"));
    makeFile(root + QStringLiteral("/Office11/Excel.exe"));
    makeFile(root + QStringLiteral("/Office12/winword.exe"));
    makeFile(root + QStringLiteral("/Office14/winword.exe"));
    makeFile(root + QStringLiteral("/Office14/Excel.exe"));
}

const LookupRow kLookupRows[] = {
    {"OfficeFirstInstallRootHoldingTheProgram", LookupSpecial::MicrosoftWord, false, seedOfficeInstallations,
     "C:\\Office12\\winword.exe"},
    {"OfficeEachProgramItsOwnFirst", LookupSpecial::MicrosoftExcel, false, seedOfficeInstallations,
     "C:\\Office11\\Excel.exe"},
    {"OfficeProgramNowhere", LookupSpecial::MicrosoftAccess, false, seedOfficeInstallations, ""},
    {"WordViewerInstallRoot", LookupSpecial::WordViewer, false,
     [](const QString& root) {
         // The viewer's own 11.0 Wordview\InstallRoot wins over 12.0's Common InstallRoot,
         // although both folders hold wordview.exe.
         putMachineText(kMachineOffice + QStringLiteral("11.0\\Wordview\\InstallRoot"), QStringLiteral("Path"),
                        QStringLiteral("C:\\Viewer\\"));
         putMachineText(kMachineOffice + QStringLiteral("12.0\\Common\\InstallRoot"), QStringLiteral("Path"),
                        QStringLiteral("C:\\Office12\\"));
         makeFile(root + QStringLiteral("/Office12/wordview.exe"));
         makeFile(root + QStringLiteral("/Viewer/wordview.exe"));
     },
     "C:\\Viewer\\wordview.exe"},
    {"PaintNetTargetDir", LookupSpecial::PaintNet, false,
     [](const QString&) {
         // No file is made on D:, yet the lookup returns TARGETDIR joined with a backslash and
         // PaintDotNet.exe.
         putMachineText(QStringLiteral("SOFTWARE\\Paint.NET"), QStringLiteral("TARGETDIR"),
                        QStringLiteral("D:\\Tools\\Paint.NET"));
     },
     "D:\\Tools\\Paint.NET\\PaintDotNet.exe"},
    {"PaintNetProgramW6432", LookupSpecial::PaintNet, true, [](const QString&) {},
     "C:\\Program Files\\Paint.NET\\PaintDotNet.exe"},
    {"PaintNetProgramFilesWhenProgramW6432IsUnknown", LookupSpecial::PaintNet, true,
     [](const QString&) { platform::setKnownFolderUnknown(platform::KnownFolder::ProgramW6432); },
     "C:\\Program Files (x86)\\Paint.NET\\PaintDotNet.exe"},
    {"MediaPlayerClassicOwnView", LookupSpecial::MediaPlayerClassic, false,
     [](const QString&) { putMachineText(kMachineMpc, QStringLiteral("ExePath"), QStringLiteral("C:\\MPC\\mpc.exe")); },
     "C:\\MPC\\mpc.exe"},
    {"MediaPlayerClassic32BitViewFirstUnderWow64", LookupSpecial::MediaPlayerClassic, true,
     [](const QString&) {
         // Under WOW64 the 32-bit view's ExePath is read first, so MPC32 wins over MPC64.
         putMachineText(kMachineMpc, QStringLiteral("ExePath"), QStringLiteral("C:\\MPC32\\mpc.exe"));
         putMachineText(kMachineMpc, QStringLiteral("ExePath"), QStringLiteral("C:\\MPC64\\mpc.exe"), KEY_WOW64_64KEY);
     },
     "C:\\MPC32\\mpc.exe"},
    {"MediaPlayerClassic64BitViewUnderWow64", LookupSpecial::MediaPlayerClassic, true,
     [](const QString&) {
         // An empty ExePath in the 32-bit view passes the lookup on to the 64-bit view.
         putMachineText(kMachineMpc, QStringLiteral("ExePath"), QString());
         putMachineText(kMachineMpc, QStringLiteral("ExePath"), QStringLiteral("C:\\MPC64\\mpc.exe"), KEY_WOW64_64KEY);
     },
     "C:\\MPC64\\mpc.exe"},
    {"MediaPlayerClassicTextWithoutTerminator", LookupSpecial::MediaPlayerClassic, false,
     [](const QString&) {
         // Binary data holding the path without a terminating zero is not taken as text, so
         // nothing is found.
         putBinary(HKEY_LOCAL_MACHINE, kMachineMpc, QStringLiteral("ExePath"), utf16("C:\\MPC\\mpc.exe"));
     },
     ""},
    {"MediaPlayerClassicTextLongerThan520Bytes", LookupSpecial::MediaPlayerClassic, false,
     [](const QString&) {
         // "C:\" plus 258 letters is 261 units, 262 with the zero, 524 bytes, which is over 520
         // and gives nothing; with 256 letters it is 260 units, exactly 520 bytes, and the text is
         // returned.
         putMachineText(kMachineMpc, QStringLiteral("ExePath"),
                        QStringLiteral("C:\\") + QString(258, QLatin1Char('a')));
     },
     ""},
    {"MediaPlayerClassicTextFilling520Bytes", LookupSpecial::MediaPlayerClassic, false,
     [](const QString&) {
         putMachineText(kMachineMpc, QStringLiteral("ExePath"),
                        QStringLiteral("C:\\") + QString(256, QLatin1Char('a')));
     },
     QStringLiteral("C:\\") + QString(256, QLatin1Char('a'))},
    {"WinRarExeName", LookupSpecial::WinRar, true,
     [](const QString&) {
         // exeName in the default view is taken before exe64 in the 64-bit view.
         putMachineText(kMachineWinRar, QStringLiteral("exeName"), QStringLiteral("C:\\WinRAR\\WinRAR.exe"));
         putMachineText(kMachineWinRar, QStringLiteral("exe64"), QStringLiteral("C:\\W64\\WinRAR.exe"),
                        KEY_WOW64_64KEY);
     },
     "C:\\WinRAR\\WinRAR.exe"},
    {"WinRarExe64UnderWow64", LookupSpecial::WinRar, true,
     [](const QString&) {
         // With only exe64 in the 64-bit view under WOW64, that path is used.
         putMachineText(kMachineWinRar, QStringLiteral("exe64"), QStringLiteral("C:\\W64\\WinRAR.exe"),
                        KEY_WOW64_64KEY);
     },
     "C:\\W64\\WinRAR.exe"},
    {"WinRarProgramFilesWithoutWow64", LookupSpecial::WinRar, false,
     [](const QString&) {
         // Without WOW64, exe64 in the default view is not used, and the lookup falls to Program
         // Files\Winrar.
         putMachineText(kMachineWinRar, QStringLiteral("exe64"), QStringLiteral("C:\\W64\\WinRAR.exe"));
     },
     "C:\\Program Files\\Winrar\\WinRAR.exe"},
    {"WinRarProgramFilesUnderWow64", LookupSpecial::WinRar, true, [](const QString&) {},
     "C:\\Program Files (x86)\\Winrar\\WinRAR.exe"},
    {"UltraIsoFirstFolderHoldingTheProgram", LookupSpecial::UltraIso, false,
     [](const QString& root) {
         // Each subkey's default value is a folder; A's folder lacks the program, so B's is taken
         // before C's, although C's also holds it.
         const QString machine = QStringLiteral("SOFTWARE\\EasyBoot Systems\\UltraISO\\");
         putMachineText(machine + QStringLiteral("A"), QString(), QStringLiteral("C:\\Missing"));
         putMachineText(machine + QStringLiteral("B"), QString(), QStringLiteral("C:\\UltraISO"));
         putMachineText(machine + QStringLiteral("C"), QString(), QStringLiteral("C:\\Later"));
         makeFile(root + QStringLiteral("/UltraISO/UltraISO.exe"));
         makeFile(root + QStringLiteral("/Later/UltraISO.exe"));
     },
     "C:\\UltraISO\\UltraISO.exe"},
    {"UltraIsoNoneExists", LookupSpecial::UltraIso, false,
     [](const QString&) {
         // A subkey without a default value gives no folder, so nothing is found.
         putMachineText(QStringLiteral("SOFTWARE\\EasyBoot Systems\\UltraISO\\A"), QStringLiteral("Other"),
                        QStringLiteral("C:\\x"));
     },
     ""},
    {"WordpadQuotesDroppedAndExpanded", LookupSpecial::Wordpad, false,
     [](const QString&) {
         // The surrounding quotes are dropped and %ProgramFiles% becomes C:\Program Files.
         putMachineText(kWordpadAppPath, QString(),
                        QStringLiteral("\"%ProgramFiles%\\Windows NT\\Accessories\\WORDPAD.EXE\""));
     },
     "C:\\Program Files\\Windows NT\\Accessories\\WORDPAD.EXE"},
    {"WordpadOneQuoteAtEachEndOnly", LookupSpecial::Wordpad, false,
     [](const QString&) { putMachineText(kWordpadAppPath, QString(), QStringLiteral("\"\"C:\\w.exe\"\"")); },
     "\"C:\\w.exe\""},
    {"WordpadMissing", LookupSpecial::Wordpad, false, [](const QString&) {}, ""},
};

class SpecialProgramLookup : public ::testing::TestWithParam<LookupRow>
{
protected:
    // One row marks ProgramW6432 as unknown; resetting after each row keeps that out of the rows
    // that follow.
    void TearDown() override { platform::resetKnownFolders(); }
};

TEST_P(SpecialProgramLookup, FindsTheProgramText)
{
    const LookupRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    // Seeding runs with QOR_ELEVATED set to 1 and with QOR_WOW64 as the row says; the elevated
    // flag is back to 0 before the lookup.
    env.setVar("QOR_ELEVATED", QStringLiteral("1"));
    env.setVar("QOR_WOW64", row.wow64 ? QStringLiteral("1") : QStringLiteral("0"));
    row.seed(env.root());
    env.setVar("QOR_ELEVATED", QStringLiteral("0"));
    EXPECT_EQ(apptraces::findSpecialProgram(row.lookup), row.program);
}

INSTANTIATE_TEST_SUITE_P(Lookups, SpecialProgramLookup, ::testing::ValuesIn(kLookupRows),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
