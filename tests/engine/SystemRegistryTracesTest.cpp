// The system items whose traces are registry values: per item a small hive,
// what the scan lists (without changing the hive) and what the clean leaves;
// then malformed data, which must give no entry and never a read outside it.

#include "engine/SystemTraces.h"

#include "platform/RegistrySettings.h"
#include "platform/RegistryTestUtil.h"
#include "support/TestEnvironment.h"

#include <QStringList>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// Texts in failure messages as text, not as UTF-16 units.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace regtest;
using platform::RegistrySettings;

namespace {

const QString kSystem = QStringLiteral("SYSTEM\\");
const QString kCompat = QStringLiteral("\\Control\\Session Manager\\AppCompatCache");
const QString kCached = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Cached");
const QString kUserAssist = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\");
const QString kCount1 = kUserAssist + QStringLiteral("{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}\\Count");
const QString kCount2 = kUserAssist + QStringLiteral("{F4E57C4B-2036-45F0-A9AB-443BCFE33D9F}\\Count");
const QString kComDlg32 = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\");
const QString kRunMru = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU");
const QString kMui1 = QStringLiteral("Software\\Classes\\Local Settings\\MuiCache");
const QString kShell = QStringLiteral("Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\");
const QString kMui2 = kShell + QStringLiteral("MuiCache");
const QString kBagMru = kShell + QStringLiteral("BagMRU");

// An item-ID list: one item per component (a 16-bit size that counts itself,
// the component in UTF-16LE), then a zero size.
QByteArray idList(const QStringList& components)
{
    QByteArray bytes;
    for (const QString& component : components) {
        const QByteArray text = sz(component).chopped(2);
        bytes += dword(quint32(2 + text.size())).left(2) + text;
    }
    return bytes + QByteArray(2, '\0');
}

void putBinary(HKEY root, const QString& key, const QString& name, const QByteArray& data)
{
    ASSERT_EQ(put(root, key, name, REG_BINARY, data), ERROR_SUCCESS) << qPrintable(key + "\\" + name);
}

void putUserText(const QString& key, const QString& name, const QString& text)
{
    ASSERT_EQ(putText(HKEY_CURRENT_USER, key, name, text), ERROR_SUCCESS) << qPrintable(key + "\\" + name);
}

// HKLM\SYSTEM with two control sets and the current one, each with the
// cache value and a neighbour.
void seedControlSets()
{
    for (const char* set : {"ControlSet001", "ControlSet002", "CurrentControlSet"}) {
        const QString key = kSystem + QLatin1String(set) + kCompat;
        putBinary(HKEY_LOCAL_MACHINE, key, QStringLiteral("AppCompatCache"), QByteArray("\x01\x02", 2));
        putBinary(HKEY_LOCAL_MACHINE, key, QStringLiteral("CacheMainSdb"), QByteArray("\x03", 1));
    }
}

void expectControlSetsAfterClean(bool removed)
{
    for (const char* set : {"ControlSet001", "ControlSet002"}) {
        const QString key = kSystem + QLatin1String(set) + kCompat;
        EXPECT_EQ(valueNames(HKEY_LOCAL_MACHINE, key),
                  removed ? QStringList{"CacheMainSdb"} : (QStringList{"AppCompatCache", "CacheMainSdb"}))
            << set;
    }
    EXPECT_EQ(valueNames(HKEY_LOCAL_MACHINE, kSystem + QStringLiteral("CurrentControlSet") + kCompat),
              (QStringList{"AppCompatCache", "CacheMainSdb"}));
}

struct ItemRow
{
    const char* label;
    const char* item;
    // QOR_ELEVATED while the item is scanned and cleaned (the hive is seeded
    // elevated).
    bool elevated;
    std::function<void()> seed;
    QStringList entries;
    std::function<void()> expectAfterClean;
};

void PrintTo(const ItemRow& row, std::ostream* os)
{
    *os << row.label;
}

const ItemRow kItemRows[] = {
    {"ControlSetsElevated",
     "Application Compatibility Cache",
     true,
     seedControlSets,
     {"[R]  ControlSet001\\AppCompatCache", "[R]  ControlSet002\\AppCompatCache"},
     [] { expectControlSetsAfterClean(true); }},
    {"ControlSetsNotElevated",
     "Application Compatibility Cache",
     false,
     seedControlSets,
     {"[R]  ControlSet001\\AppCompatCache", "[R]  ControlSet002\\AppCompatCache"},
     [] { expectControlSetsAfterClean(false); }},
    {"ShellExtensionCacheByDescriptionElseClassId",
     "Shell Extension Cache",
     false,
     [] {
         putUserText(kCached, QStringLiteral("{C} {D} 0xFFFF"), QStringLiteral("c"));
         putUserText(kCached, QStringLiteral("{A} {B} 0xFFFF"), QStringLiteral("a"));
         putUserText(kCached, QStringLiteral("no class pair"), QStringLiteral("n"));
         putUserText(QStringLiteral("Software\\Classes\\CLSID\\{A}"), QString(), QStringLiteral("Foo Handler"));
         putUserText(kCached + QStringLiteral("\\Sub"), QStringLiteral("kept"), QStringLiteral("k"));
     },
     {"Foo Handler", "{C}"},
     [] {
         EXPECT_TRUE(valueNames(HKEY_CURRENT_USER, kCached).isEmpty());
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kCached + QStringLiteral("\\Sub")), QStringList{"kept"});
         EXPECT_EQ(getText(HKEY_CURRENT_USER, QStringLiteral("Software\\Classes\\CLSID\\{A}"), QString()),
                   QStringLiteral("Foo Handler"));
     }},
    {"MfuBothCountKeysNotTheirParents",
     "MFU Registry Traces",
     false,
     [] {
         putBinary(HKEY_CURRENT_USER, kCount1, QStringLiteral("HRZR_EHACNGU:P:\\Jvaqbjf\\abgrcnq.rkr"), "1");
         putBinary(HKEY_CURRENT_USER, kCount1, QStringLiteral("HRZR_PGYFRFFVBA"), "2");
         putBinary(HKEY_CURRENT_USER, kCount2, QStringLiteral("HRZR_EHACVQY"), "3");
         putBinary(HKEY_CURRENT_USER, kCount2 + QStringLiteral("\\Deeper"), QStringLiteral("x"), "4");
         putUserText(kCount1.chopped(6), QStringLiteral("Version"), QStringLiteral("5"));
     },
     {"HRZR_EHACNGU:P:/Jvaqbjf/abgrcnq.rkr", "HRZR_PGYFRFFVBA", "HRZR_EHACVQY"},
     [] {
         EXPECT_FALSE(exists(HKEY_CURRENT_USER, kCount1));
         EXPECT_FALSE(exists(HKEY_CURRENT_USER, kCount2));
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kCount1.chopped(6)), QStringList{"Version"});
         EXPECT_TRUE(exists(HKEY_CURRENT_USER, kCount2.chopped(6)));
     }},
    {"RecentlyOpenedFilesKeysStayEmpty",
     "Recently Opened Files",
     false,
     [] {
         const QString doc = kComDlg32 + QStringLiteral("OpenSavePidlMRU\\doc");
         const QString any = kComDlg32 + QStringLiteral("OpenSavePidlMRU\\*");
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("CIDSizeMRU"), QStringLiteral("0"),
                   sz(QStringLiteral("notepad.exe")) + QByteArray("\x07\x00\x08\x00", 4));
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("CIDSizeMRU"), QStringLiteral("MRUListEx"),
                   dword(0) + dword(0xFFFFFFFFu));
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("FirstFolder"), QStringLiteral("0"), "\x01");
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("FirstFolder"), QStringLiteral("MRUListEx"), dword(0));
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("LastVisitedPidlMRU"), QStringLiteral("0"),
                   sz(QStringLiteral("winword.exe")) + idList({"C:", "Users", "a.doc"}));
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("LastVisitedPidlMRU"), QStringLiteral("MRUListEx"),
                   dword(0));
         putBinary(HKEY_CURRENT_USER, doc, QStringLiteral("0"), idList({"C:", "Docs", "b.doc"}));
         putBinary(HKEY_CURRENT_USER, doc, QStringLiteral("MRUListEx"), dword(0));
         putBinary(HKEY_CURRENT_USER, any, QStringLiteral("0"), idList({"C:", "x.txt"}));
         putBinary(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("OpenSavePidlMRU"), QStringLiteral("0"),
                   idList({"C:", "direct.txt"}));
     },
     {"notepad.exe", "[R]  0", "C:\\Users\\a.doc", "C:\\x.txt", "C:\\Docs\\b.doc"},
     [] {
         for (const char* key :
              {"CIDSizeMRU", "FirstFolder", "LastVisitedPidlMRU", "OpenSavePidlMRU\\doc", "OpenSavePidlMRU\\*"}) {
             EXPECT_TRUE(exists(HKEY_CURRENT_USER, kComDlg32 + QLatin1String(key))) << key;
             EXPECT_TRUE(valueNames(HKEY_CURRENT_USER, kComDlg32 + QLatin1String(key)).isEmpty()) << key;
         }
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kComDlg32 + QStringLiteral("OpenSavePidlMRU")), QStringList{"0"});
     }},
    {"RunHistoryCutAtTheFirstBackslash",
     "Run History",
     false,
     [] {
         putUserText(kRunMru, QStringLiteral("a"), QStringLiteral("notepad\\1"));
         putUserText(kRunMru, QStringLiteral("b"), QStringLiteral("\\\\srv\\1"));
         putUserText(kRunMru, QStringLiteral("c"), QStringLiteral("\\srv\\1"));
         putUserText(kRunMru, QStringLiteral("MRUList"), QStringLiteral("cba"));
     },
     {"notepad", "\\\\srv\\1", "\\srv\\1"},
     [] {
         EXPECT_TRUE(exists(HKEY_CURRENT_USER, kRunMru));
         EXPECT_TRUE(valueNames(HKEY_CURRENT_USER, kRunMru).isEmpty());
     }},
    {"MuiCacheNamesHoldingBackslashes",
     "Application Description List",
     false,
     [] {
         const QString lang = kMui1 + QStringLiteral("\\12\\52C64B7E");
         putUserText(lang, QStringLiteral("@C:\\Windows\\system32\\shell32.dll,-21769"), QStringLiteral("Shell Text"));
         ASSERT_EQ(put(HKEY_CURRENT_USER, lang, QStringLiteral("LanguageList"), REG_MULTI_SZ, multiSz({"en-US"})),
                   ERROR_SUCCESS);
         putUserText(kMui1, QStringLiteral("@C:\\direct.dll,-1"), QStringLiteral("Direct"));
         putUserText(kMui2, QStringLiteral("C:\\Program Files\\App\\app.exe"), QStringLiteral("App Description"));
         putUserText(kMui2, QStringLiteral("C:\\empty.exe"), QString());
         putBinary(HKEY_CURRENT_USER, kMui2, QStringLiteral("LangID"), QByteArray("\x09\x04", 2));
         putUserText(kShell + QStringLiteral("Bags\\1"), QStringLiteral("kept"), QStringLiteral("k"));
     },
     {"App Description", "Direct", "Shell Text"},
     [] {
         EXPECT_TRUE(exists(HKEY_CURRENT_USER, kMui1));
         EXPECT_TRUE(RegistrySettings(QStringLiteral("HKEY_CURRENT_USER\\") + kMui1).allKeys().isEmpty());
         EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, kMui1).isEmpty());
         EXPECT_TRUE(valueNames(HKEY_CURRENT_USER, kMui2).isEmpty());
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kShell + QStringLiteral("Bags\\1")), QStringList{"kept"});
     }},
    {"BagMruFolderNames",
     "Folder's Explorer View Settings",
     false,
     [] {
         putBinary(HKEY_CURRENT_USER, kBagMru, QStringLiteral("0"), idList({"C:"}));
         putBinary(HKEY_CURRENT_USER, kBagMru, QStringLiteral("MRUListEx"), dword(0));
         putBinary(HKEY_CURRENT_USER, kBagMru + QStringLiteral("\\0"), QStringLiteral("1"),
                   idList({"C:", "Docs", "Projects"}));
         putBinary(HKEY_CURRENT_USER, kBagMru + QStringLiteral("\\0"), QStringLiteral("0"), idList({"C:", "Users"}));
         putBinary(HKEY_CURRENT_USER, kBagMru + QStringLiteral("\\0"), QStringLiteral("NodeSlot"), dword(3));
         putBinary(HKEY_CURRENT_USER, kBagMru + QStringLiteral("\\0\\0"), QStringLiteral("0"),
                   idList({"C:", "Users", "Bob"}));
         putUserText(kShell + QStringLiteral("Bags\\1"), QStringLiteral("kept"), QStringLiteral("k"));
     },
     {"Bob", "Projects", "Users"},
     [] {
         EXPECT_TRUE(RegistrySettings(QStringLiteral("HKEY_CURRENT_USER\\") + kBagMru).allKeys().isEmpty());
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kShell + QStringLiteral("Bags\\1")), QStringList{"kept"});
     }},
    // Without a GUI application there is no clipboard: nothing to list, nothing happens.
    {"ClipboardHasNoScan", "Clipboard Content", false, [] {}, {}, [] {}},
};

QByteArray hives()
{
    return qortest::readFile(platform::hkcuHivePath()) + qortest::readFile(platform::hklmHivePath());
}

class RegistryItem : public ::testing::TestWithParam<ItemRow>
{
};

TEST_P(RegistryItem, ScanListsWithoutChangingThenCleanRemovesOnlyItsTraces)
{
    const ItemRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    env.setVar("QOR_ELEVATED", QStringLiteral("1"));
    row.seed();
    env.setVar("QOR_ELEVATED", row.elevated ? QStringLiteral("1") : QStringLiteral("0"));
    const QByteArray before = hives();

    QStringList entries;
    ASSERT_TRUE(scanRegistryTraces(QString::fromLatin1(row.item), &entries));
    EXPECT_EQ(entries, row.entries);
    EXPECT_EQ(hives(), before);

    ASSERT_TRUE(cleanRegistryTraces(QString::fromLatin1(row.item), SystemTraceRun()));
    row.expectAfterClean();
    entries.clear();
    scanRegistryTraces(QString::fromLatin1(row.item), &entries);
    // What the scan listed is gone, unless rights were missing.
    const bool refused = !row.elevated && row.item == QLatin1String("Application Compatibility Cache");
    EXPECT_EQ(entries, refused ? row.entries : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Items, RegistryItem, ::testing::ValuesIn(kItemRows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RegistryTraces, OtherNamesAreNotRegistryItems)
{
    qortest::ScopedTestEnvironment env;
    QStringList entries{"kept"};
    for (const char* name : {"Recycle Bin", "run history", ""}) {
        EXPECT_FALSE(scanRegistryTraces(QString::fromLatin1(name), &entries)) << name;
        EXPECT_FALSE(cleanRegistryTraces(QString::fromLatin1(name), SystemTraceRun())) << name;
    }
    EXPECT_EQ(entries, QStringList{"kept"});
}

// Data that is cut short or runs past its end gives no entry; the clean
// still removes the value. Every read stays within the data (the sanitizer
// build watches).
struct MalformedRow
{
    const char* label;
    const char* item;
    QString key;
    QString name;
    QByteArray data;
    // What the scan lists ("" for nothing).
    QString entry;
};

void PrintTo(const MalformedRow& row, std::ostream* os)
{
    *os << row.label;
}

QByteArray unterminated(const QString& text)
{
    return sz(text).chopped(2);
}

QByteArray withSize(QByteArray list, quint16 firstSize)
{
    list[0] = char(firstSize & 0xFF);
    list[1] = char(firstSize >> 8);
    return list;
}

const MalformedRow kMalformedRows[] = {
    {"TruncatedIdList", "Recently Opened Files", kComDlg32 + "OpenSavePidlMRU\\doc", "0",
     idList({"C:", "a.doc"}).chopped(2), ""},
    {"ItemSizePastTheEnd", "Recently Opened Files", kComDlg32 + "OpenSavePidlMRU\\doc", "0",
     withSize(idList({"C:", "a.doc"}), 200), ""},
    {"ItemSizeBelowTwo", "Recently Opened Files", kComDlg32 + "OpenSavePidlMRU\\doc", "0",
     withSize(idList({"C:", "a.doc"}), 1), ""},
    {"PathTooLongForTheShell", "Recently Opened Files", kComDlg32 + "OpenSavePidlMRU\\doc", "0",
     idList({"C:", QString(257, QLatin1Char('a'))}), ""},
    {"PathJustShortEnough", "Recently Opened Files", kComDlg32 + "OpenSavePidlMRU\\doc", "0",
     idList({"C:", QString(256, QLatin1Char('a'))}), "C:\\" + QString(256, QLatin1Char('a'))},
    {"ProgramNameWithoutTerminator", "Recently Opened Files", kComDlg32 + "LastVisitedPidlMRU", "0",
     unterminated("winword.exe"), ""},
    {"ProgramNameThenTruncatedList", "Recently Opened Files", kComDlg32 + "LastVisitedPidlMRU", "0",
     sz("winword.exe") + idList({"C:", "a.doc"}).chopped(3), ""},
    {"CidProgramNameWithoutTerminator", "Recently Opened Files", kComDlg32 + "CIDSizeMRU", "0",
     unterminated("notepad.exe"), ""},
    {"CidOddLength", "Recently Opened Files", kComDlg32 + "CIDSizeMRU", "0", QByteArray("a\0b", 3), ""},
    {"MuiTextFillingTheBufferWithoutTerminator", "Application Description List", kMui2, "C:\\a.exe",
     unterminated(QString(260, QLatin1Char('x'))), ""},
    {"MuiTextFillingTheBufferWithTerminator", "Application Description List", kMui2, "C:\\a.exe",
     sz(QString(259, QLatin1Char('x'))), QString(259, QLatin1Char('x'))},
    {"MuiTextTooLongForTheBuffer", "Application Description List", kMui2, "C:\\a.exe",
     sz(QString(260, QLatin1Char('x'))), ""},
    {"MuiSubkeyTextWithoutTerminator", "Application Description List", kMui1 + "\\12", "@C:\\a.dll,-1",
     unterminated("text"), ""},
    {"BagMruTruncatedList", "Folder's Explorer View Settings", kBagMru + "\\0", "0", idList({"C:", "Users"}).chopped(1),
     ""},
    {"RunCommandWithoutTerminator", "Run History", kRunMru, "a", unterminated("notepad"), ""},
};

class MalformedValue : public ::testing::TestWithParam<MalformedRow>
{
};

TEST_P(MalformedValue, GivesNoEntryAndIsStillCleaned)
{
    const MalformedRow& row = GetParam();
    qortest::ScopedTestEnvironment env;
    putBinary(HKEY_CURRENT_USER, row.key, row.name, row.data);

    QStringList entries;
    ASSERT_TRUE(scanRegistryTraces(QString::fromLatin1(row.item), &entries));
    EXPECT_EQ(entries, row.entry.isEmpty() ? QStringList() : QStringList{row.entry});

    cleanRegistryTraces(QString::fromLatin1(row.item), SystemTraceRun());
    DWORD type = 0;
    QByteArray data;
    EXPECT_EQ(get(HKEY_CURRENT_USER, row.key, row.name, &type, &data), ERROR_FILE_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Rows, MalformedValue, ::testing::ValuesIn(kMalformedRows),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
