// The known applications whose traces are more than a row's key, reached
// through their rows: per application a small fixture, the entries the
// plug-in lists, and what its clean leaves (with only its own log line).

#include "engine/KnownAppPlugin.h"

#include "AppTestSupport.h"

#include "engine/EngineTestSupport.h"

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

using namespace apptest;
using enginetest::LogCapture;

namespace {

// Base key paths under the current user's hive; the trailing backslash lets a version subkey such
// as "5.0" be appended directly.
const QString kUltraIso = QStringLiteral("SOFTWARE\\EasyBoot Systems\\UltraISO\\");
const QString kRealPlayer = QStringLiteral("Software\\RealNetworks\\RealPlayer\\");
const QString kAdobe = QStringLiteral("Software\\Adobe\\Acrobat Reader\\");

// Computed on each call, inside the test body, rather than held in a static constant like the key
// paths above.
QString vlcFile()
{
    return platform::knownFolderPath(platform::KnownFolder::RoamingAppData) + "/vlc/vlc-qt-interface.ini";
}

QString journalFile()
{
    return platform::knownFolderPath(platform::KnownFolder::LocalAppData) + "/Microsoft/Journal/Cache/msnb.dat";
}

// One parameter row: label names the generated test, app is passed to KnownAppPlugin and also
// expected in the log line, seed writes the fixture, entries is the exact ordered list entries()
// must return, and expectAfterClean checks what survives the clean.
struct TracesRow
{
    const char* label;
    const char* app;
    std::function<void()> seed;
    QStringList entries;
    std::function<void()> expectAfterClean;
};

// gtest picks up this overload to print a parameter in failure messages; printing only the label
// keeps the std::function members out of the output.
void PrintTo(const TracesRow& row, std::ostream* os)
{
    *os << row.label;
}

const TracesRow kTracesRows[] = {
    // Every version listed, each list in turn; the clean takes Word's lists
    // of both versions, 9.0 included (D38), and no Excel viewer list.
    {"WordListsAndCleansEveryVersion", "Microsoft Word", seedOffice, kOfficeEntries,
     [] {
         // The fixture seeds both applications' lists, so cleaning Word must leave the Excel
         // Viewer lists in place.
         expectOfficeListsLeft("\\Word\\File MRU", false);
         expectOfficeListsLeft("\\Excel Viewer\\Viewer File MRU", true);
     }},
    {"ExcelViewerListsAndCleansEveryVersion", "Microsoft Excel Viewer", seedOffice, kOfficeEntries,
     [] {
         // The mirror case: cleaning the Excel Viewer leaves Word's lists.
         expectOfficeListsLeft("\\Excel Viewer\\Viewer File MRU", false);
         expectOfficeListsLeft("\\Word\\File MRU", true);
     }},
    {"WordViewerTwoAdjacentPathsThenTheWholeRecord",
     "Microsoft Word Viewer",
     [] {
         // A binary value made of a three-byte prefix followed by two NUL-terminated UTF-16 paths
         // back to back; both paths are listed, and the unrelated Other value beside it must
         // survive.
         const QString data = kOffice + QStringLiteral("11.0\\Wordview\\Data");
         putBinary(HKEY_CURRENT_USER, data, QStringLiteral("Settings"),
                   QByteArray("\x05\x00\x07", 3) + utf16("C:\\a.doc") + kNul + utf16("D:\\b.xls") + kNul);
         putUserText(data, QStringLiteral("Other"), QStringLiteral("kept"));
     },
     {"C:\\a.doc", "D:\\b.xls"},
     [] {
         // Only Other remains, so the clean deleted Settings as a whole value rather than
         // rewriting the paths inside it.
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kOffice + QStringLiteral("11.0\\Wordview\\Data")),
                   QStringList{"Other"});
     }},
    {"AdobeReaderOneLeadingSlashDropped",
     "Adobe Reader",
     [] {
         // Each recent file is its own subkey holding a tDIText value; exactly one leading slash
         // is dropped, so "/C/x.pdf" lists as "C/x.pdf" and "//x" as "/x".
         const QString recent = kAdobe + QStringLiteral("11.0\\AVGeneral\\cRecentFiles\\");
         putUserText(recent + QStringLiteral("c1"), QStringLiteral("tDIText"), QStringLiteral("/C/x.pdf"));
         putUserText(recent + QStringLiteral("c2"), QStringLiteral("tDIText"), QStringLiteral("//x"));
         putUserText(kAdobe + QStringLiteral("11.0\\AVGeneral"), QStringLiteral("bShow"), QStringLiteral("1"));
     },
     {"C/x.pdf", "/x"},
     [] {
         // The whole cRecentFiles key goes, while the bShow value beside it in AVGeneral is kept.
         EXPECT_FALSE(userExists(kAdobe + QStringLiteral("11.0\\AVGeneral\\cRecentFiles")));
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kAdobe + QStringLiteral("11.0\\AVGeneral")), QStringList{"bShow"});
     }},
    {"RealPlayerClipSubkeysGo",
     "RealPlayer",
     [] {
         // Each clip is a subkey whose default (unnamed) value holds the path; only the
         // MostRecentClips subkey is listed, although OtherPref has the same shape.
         const QString prefs = kRealPlayer + QStringLiteral("6.0\\Preferences\\");
         putUserText(prefs + QStringLiteral("MostRecentClips1"), QString(), QStringLiteral("C:\\a.rm"));
         putUserText(prefs + QStringLiteral("OtherPref"), QString(), QStringLiteral("kept"));
     },
     {"C:\\a.rm"},
     [] {
         EXPECT_EQ(subkeys(HKEY_CURRENT_USER, kRealPlayer + QStringLiteral("6.0\\Preferences")),
                   QStringList{"OtherPref"});
     }},
    // The default value is listed as ".", one character: it goes with the list.
    {"UltraIsoOneCharacterValuesAndReopen",
     "UltraISO",
     [] {
         // Only values with one-character names count: "1" and the default value are listed, the
         // default first, while "10" is kept; the Reopen subkey is never listed.
         const QString group = kUltraIso + QStringLiteral("5.0");
         putUserText(group, QStringLiteral("1"), QStringLiteral("C:\\a.iso"));
         putUserText(group, QString(), QStringLiteral("C:\\default.iso"));
         putUserText(group, QStringLiteral("10"), QStringLiteral("two characters"));
         putUserText(group + QStringLiteral("\\Reopen"), QStringLiteral("1"), QStringLiteral("C:\\r.iso"));
     },
     {"C:\\default.iso", "C:\\a.iso"},
     [] {
         // Only "10" survives and no subkey is left, so Reopen is removed by the clean even though
         // nothing under it was listed.
         EXPECT_EQ(valueNames(HKEY_CURRENT_USER, kUltraIso + QStringLiteral("5.0")), QStringList{"10"});
         EXPECT_TRUE(subkeys(HKEY_CURRENT_USER, kUltraIso + QStringLiteral("5.0")).isEmpty());
     }},
    {"VlcListSectionGoesLineEndsKept",
     "VLC media player",
     [] {
         ASSERT_TRUE(qortest::writeFile(
             vlcFile(),
             "[General]\r\nx=1\r\n[RecentsMRL]\r\nlist=file:///C:/a.mp3, file:///C:/b.mp4\r\n[Last]\r\nk=v\r\n"));
     },
     {"C:/a.mp3", "C:/b.mp4"},
     [] { EXPECT_EQ(qortest::readFile(vlcFile()), QByteArray("[General]\r\nx=1\r\n[Last]\r\nk=v\r\n")); }},
    {"JournalNotesEmptiedAndTheFolderSectionDropped",
     "Windows Journal",
     [] {
         // NBFolderMRU's value names another section, FolderA; the clean empties each MRU value
         // but keeps its key, drops the named section entirely, and leaves [Other] unchanged. Only
         // the note path is listed.
         ASSERT_TRUE(qortest::writeFile(journalFile(),
                                        "[NBNoteMRU]\r\n0=C:\\a.jnt\r\n[NBFolderMRU]\r\n0=FolderA\r\n"
                                        "[FolderA]\r\nx=1\r\n[Other]\r\nw=4\r\n"));
     },
     {"C:\\a.jnt"},
     [] {
         EXPECT_EQ(qortest::readFile(journalFile()),
                   QByteArray("[NBNoteMRU]\r\n0=\r\n[NBFolderMRU]\r\n0=\r\n[Other]\r\nw=4\r\n"));
     }},
};

// Empty fixture: all per-row data comes from GetParam().
class KnownAppTraces : public ::testing::TestWithParam<TracesRow>
{
};

TEST_P(KnownAppTraces, TheRowListsAndCleansItsTraces)
{
    const TracesRow& row = GetParam();
    // Created before seed() and kept alive for the whole test, so seeding, listing, cleaning and
    // the second listing all happen under the same environment.
    qortest::ScopedTestEnvironment env;
    row.seed();

    KnownAppPlugin plugin(QString::fromLatin1(row.app));
    // QStringList equality is order-sensitive, so each row's entries also fix the listing order.
    EXPECT_EQ(*plugin.entries(), row.entries);
    {
        // Scoped to the clean call alone: clean() must log exactly one line, indented by four
        // spaces and naming the application.
        LogCapture log;
        EXPECT_TRUE(plugin.clean(nullptr));
        EXPECT_EQ(log.lines,
                  QStringList{QStringLiteral("    Deleting links to %1 Recent Files").arg(QLatin1String(row.app))});
    }
    row.expectAfterClean();
    // A fresh plugin built after the clean must list nothing; on failure the leftover entries are
    // printed one per line.
    KnownAppPlugin again(QString::fromLatin1(row.app));
    EXPECT_TRUE(again.entries()->isEmpty()) << again.entries()->join(QLatin1Char('\n')).toStdString();
}

// Test names come from the labels, so each label must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, KnownAppTraces, ::testing::ValuesIn(kTracesRows),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
