// The recent-file lists kept in files of the profile: what is listed, what a
// clean leaves (every other byte as it was), and the files a clean must not
// touch (links, a write that fails).

#include "engine/AppTraces.h"
#include "engine/wipe/WipeTestSupport.h"

#include "platform/AtomicReplace.h"
#include "platform/KnownFolders.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using apptraces::AppFile;
using platform::KnownFolder;

// Tests apptraces::findFileEntries and apptraces::cleanAppFile on four per-user files: a
// LibreOffice or OpenOffice.org registrymodifications.xcu, a QuickTime session plist, a VLC ini
// and a Journal cache. Each test opens a ScopedTestEnvironment, writes its file under a known
// folder, and compares the listed entries with what the file holds. It then cleans through a
// RecordingSink, whose problems must be empty on success, and compares the bytes read back with an
// exact expected text. File stamps show a file was not rewritten, and a check for temporary files
// shows a replace left nothing beside it. Parameterized suites run one check over many rows: texts
// around an item, VLC layouts, deep nesting, and every file under failing writes, links and
// unknown folders.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString folder(KnownFolder which) { return platform::knownFolderPath(which); }

// Collects findFileEntries's output into a fresh list, so an empty result means nothing was
// listed, as every test expects after a clean or a refusal.
QStringList entriesOf(AppFile file)
{
    QStringList entries;
    apptraces::findFileEntries(file, &entries);
    return entries;
}

// Only the sink's problems come back, and an empty list means the clean reported nothing; DeepXml
// builds its own sink because it also checks the reasons.
QStringList clean(AppFile file)
{
    wipetest::RecordingSink sink;
    apptraces::cleanAppFile(file, &sink);
    return sink.problems;
}

// Inode plus modification time in nanoseconds: equal stamps before and after a clean show the file
// was neither written in place nor replaced by another inode.
struct FileStamp
{
    ino_t inode = 0;
    qint64 mtime = 0;
    bool operator==(const FileStamp& other) const { return inode == other.inode && mtime == other.mtime; }
};

// lstat stamps a link itself rather than what it leads to; a path that cannot be stat'ed gives the
// all-zero stamp.
FileStamp stampOf(const QString& path)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return {};
    // Nanoseconds since the epoch, for example 2 s and 5 ns give 2000000005.
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Permission bits, setuid, setgid and sticky included; 0 when lstat fails. Used to show a clean
// keeps the file's 0640.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Everything in a folder whose name says it is a replace's temporary file.
QStringList temporariesBeside(const QString& path)
{
    // Matches the replace's name prefix followed by any text; Hidden and System let names starting
    // with a dot be found too.
    return QDir(QFileInfo(path).absolutePath())
        .entryList({platform::atomicReplacePrefix() + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
}

// OpenOffice --------------------------------------------------------------------------------------------------------

const char kHistory[] = "/org.openoffice.Office.Histories/Histories/org.openoffice.Office.Histories:HistoryInfo";

QByteArray item(const QByteArray& path, const QByteArray& nodeName)
{
    return "<item oor:path=\"" + path + "\"><node oor:name=\"" + nodeName
           + "\" oor:op=\"replace\"><prop oor:name=\"Title\" oor:op=\"fuse\"><value>t</value></prop></node></item>";
}

QByteArray pickItem(const QByteArray& nodeName) { return item(kHistory + QByteArray("['PickList']/ItemList"), nodeName); }

// A settings file from its pieces; the pieces marked true are the ones a
// clean takes out.
struct Piece
{
    // The exact bytes of one piece, newlines and comments included.
    QByteArray text;
    // True for a piece the clean must cut; xcu(pieces, false) leaves these out to give the
    // expected cleaned text.
    bool removed = false;
};

// With keepRemoved true this is the file as written, and with false it is what the clean must
// leave, byte for byte.
QByteArray xcu(const QList<Piece>& pieces, bool keepRemoved = true)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<oor:items xmlns:oor=\"urn:example:registry\" xmlns:xs=\"urn:example:schema\">\n";
    for (const Piece& piece : pieces) {
        if (keepRemoved || !piece.removed)
            text += piece.text;
    }
    return text + "</oor:items>\n";
}

QString settingsFile(const QString& product, const QString& profile)
{
    return folder(KnownFolder::RoamingAppData) + '/' + product + '/' + profile + "/User/registrymodifications.xcu";
}

TEST(OpenOfficeTraces, ListsLibreOfficeProfilesBeforeOpenOfficeOrgOnesAndEveryProfile)
{
    qortest::ScopedTestEnvironment env;
    const QString roaming = folder(KnownFolder::RoamingAppData);
    // Listed under kHistory but not in PickList, so it never appears among the entries.
    const QByteArray urlHistory = item(kHistory + QByteArray("['URLHistory']/ItemList"), "file:///C:/url.odt");
    ASSERT_TRUE(qortest::writeFile(settingsFile("LibreOffice", "3"),
                                   xcu({{pickItem("file:///C:/a%20b/x.odt")}, {urlHistory}, {pickItem("C:\\plain.odt")}})));
    // A profile folder whose name is not valid UTF-8 is still reached (D51).
    const QByteArray rawProfile = native(roaming + "/LibreOffice/") + "\xff-4";
    // The temporary world cannot remove a name it cannot spell.
    struct RawCleanup
    {
        QByteArray folder;
        ~RawCleanup()
        {
            ::unlink((folder + "/User/registrymodifications.xcu").constData());
            ::rmdir((folder + "/User").constData());
            ::rmdir(folder.constData());
        }
    } cleanup{rawProfile};
    // The raw profile is made with mkdir on bytes, since a QString path cannot hold the invalid
    // byte.
    ASSERT_TRUE(QDir().mkpath(roaming + "/LibreOffice"));
    ASSERT_EQ(::mkdir(rawProfile.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((rawProfile + "/User").constData(), 0700), 0);
    const QByteArray rawText = xcu({{pickItem("file:///")}, {pickItem("file:///D")}});
    FILE* raw = std::fopen((rawProfile + "/User/registrymodifications.xcu").constData(), "wb");
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(std::fwrite(rawText.constData(), 1, size_t(rawText.size()), raw), size_t(rawText.size()));
    std::fclose(raw);
    // An OpenOffice.org profile, whose entry must come after every LibreOffice one.
    ASSERT_TRUE(qortest::writeFile(settingsFile("OpenOffice.org", "3"), xcu({{pickItem("file:///C:/old.sxw")}})));
    // Skipped: a name ending ".", a file among the profiles, a profile
    // without settings.
    ASSERT_TRUE(qortest::writeFile(settingsFile("LibreOffice", "skip."), xcu({{pickItem("C:\\skipped.odt")}})));
    ASSERT_TRUE(qortest::writeFile(roaming + "/LibreOffice/notes.txt", "x"));
    ASSERT_TRUE(QDir().mkpath(roaming + "/OpenOffice.org/empty/User"));

    const QStringList entries = entriesOf(AppFile::OpenOffice);
    // Five: two from LibreOffice/3 and two from the raw profile, plus one from OpenOffice.org; the
    // URLHistory item and the skipped profile add none.
    ASSERT_EQ(entries.size(), 5) << entries.join('|').toStdString();
    // Within a folder the order is the folder's own.
    QStringList libreOffice = entries.mid(0, 4);
    libreOffice.sort();
    QStringList expected = {"C:/a%20b/x.odt", "C:\\plain.odt", "file:///", "D"};
    expected.sort();
    EXPECT_EQ(libreOffice, expected);
    EXPECT_EQ(entries.at(4), "C:/old.sxw");
    // Within one profile the items keep the file's order and stay next to each other.
    const qsizetype a = entries.indexOf("C:/a%20b/x.odt");
    EXPECT_EQ(entries.at(a + 1), "C:\\plain.odt");
    EXPECT_EQ(entries.indexOf("D"), entries.indexOf("file:///") + 1);
}

TEST(OpenOfficeTraces, CleanCutsTheHistoryItemsOutOfTheTextAndKeepsEveryOtherByte)
{
    qortest::ScopedTestEnvironment env;
    const QByteArray other = "<item oor:path=\"/org.openoffice.Setup/L10N\"><prop oor:name=\"ooLocale\" "
                             "oor:op=\"fuse\"><value> </value></prop></item>";
    // PickList and URLHistory items go, both ItemList and OrderList; the Help item, the comment
    // and the quoted '>' stay.
    const QList<Piece> pieces = {
        {other + "\n"},
        {pickItem("file:///C:/a.odt"), true},
        {"\n"},
        {item(kHistory + QByteArray("['PickList']/OrderList"), "0"), true},
        {"\n<!-- a > comment -->\n"},
        {item(kHistory + QByteArray("['URLHistory']/ItemList"), "file:///C:/b.odt"), true},
        {"\n"},
        {item(kHistory + QByteArray("['URLHistory']/OrderList"), "0"), true},
        {"\n"},
        {item(kHistory + QByteArray("['Help']/ItemList"), "kept"), false},
        {"\n<item oor:path=\"/x\" a='>'><value/></item>\n"},
        {pickItem("C:\\last.odt"), true},
        {"\n"},
    };
    const QStringList profiles = {"LibreOffice/4", "OpenOffice.org/3"};
    for (const QString& profile : profiles) {
        const QString file = settingsFile(profile.section('/', 0, 0), profile.section('/', 1));
        ASSERT_TRUE(qortest::writeFile(file, xcu(pieces)));
        // A mode other than the usual default, so the check after the clean shows the replace kept
        // it.
        ASSERT_EQ(::chmod(native(file).constData(), 0640), 0);
    }
    // Four: the two PickList items in each of the two profiles; OrderList, URLHistory and Help
    // items are not listed.
    ASSERT_EQ(entriesOf(AppFile::OpenOffice).size(), 4);

    EXPECT_EQ(clean(AppFile::OpenOffice), QStringList());

    for (const QString& profile : profiles) {
        const QString file = settingsFile(profile.section('/', 0, 0), profile.section('/', 1));
        // Every separating newline and the comment stay, and only the pieces marked true are gone.
        EXPECT_EQ(qortest::readFile(file), xcu(pieces, false)) << profile.toStdString();
        EXPECT_EQ(modeOf(file), mode_t(0640));
        EXPECT_EQ(temporariesBeside(file), QStringList());
    }
    EXPECT_EQ(entriesOf(AppFile::OpenOffice), QStringList());
}

// Texts around a history item that a reader of the bytes could take for
// markup, or miss: the item goes and every other byte stays.
struct AroundRow
{
    // Also names the test case through the suite's name generator.
    const char* label;
    // Text before the history item, with the root start tag.
    QByteArray before;
    // Text after the item, closing the root.
    QByteArray after;
};

// Lets gtest print a row by its label instead of its bytes.
void PrintTo(const AroundRow& row, std::ostream* os) { *os << row.label; }

class OpenOfficeTextAround : public ::testing::TestWithParam<AroundRow>
{};

// A minimal root element declaring the oor prefix, so the item's attributes resolve.
const QByteArray kRoot = "<oor:items xmlns:oor=\"u\">";

const AroundRow kAroundRows[] = {
    {"Comment", kRoot + "<!-- <item oor:path=\"/x\"> -->", "</oor:items>"},
    {"Cdata", kRoot + "<v><![CDATA[ <item> ]] > ]]></v>", "<v><![CDATA[</v>]]></v></oor:items>"},
    {"ProcessingInstruction", kRoot + "<?pi a > '<b>' ?>", "<?pi it's?></oor:items>"},
    {"QuotedGreaterThan", kRoot + "<v a='>' b=\"'>\"/>", "<v c=\"/>\"></v></oor:items>"},
    {"Entities", kRoot + "<v>&lt;item&gt; &#60;x/&#62; &amp;</v>", "</oor:items>"},
    {"BomAndCrLf", "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n" + kRoot + "\r\n", "\r\n</oor:items>\r\n"},
    {"SelfClosingItemBefore", kRoot + "<item oor:path=\"/x\"/>", "<item oor:path=\"/y\"/></oor:items>"},
    // A processing instruction inside the document type with a quote in
    // it: read as a quoted text, it would carry the reader into the CDATA
    // below, where the same names stand in a different place.
    {"QuoteInTheDocumentType", "<!DOCTYPE oor:items [<?c it's?>]>\n" + kRoot + "<v>'</v>",
     "<v><![CDATA[ ] ] ] > <oor:items><v/><item><node><prop><value/></prop></node></item><v> ]]></v></oor:items>"},
};

TEST_P(OpenOfficeTextAround, TheCleanCutsTheItemAloneOrNothing)
{
    qortest::ScopedTestEnvironment env;
    const QString file = settingsFile("LibreOffice", "4");
    const QByteArray history = item(kHistory + QByteArray("['PickList']/ItemList"), "file:///C:/it's.odt");
    ASSERT_TRUE(qortest::writeFile(file, GetParam().before + history + GetParam().after));
    QDomDocument doc;
    // Each row is first shown to be well-formed XML, so a failure below lies in how the clean
    // reads the bytes, not in the file.
    ASSERT_TRUE(doc.setContent(qortest::readFile(file), false));
    ASSERT_EQ(entriesOf(AppFile::OpenOffice), QStringList("C:/it's.odt"));

    EXPECT_EQ(clean(AppFile::OpenOffice), QStringList());
    // Exactly the item is cut: not a byte more, not a byte less on either side.
    EXPECT_EQ(qortest::readFile(file), GetParam().before + GetParam().after);
}

// Each case is named after its row's label.
INSTANTIATE_TEST_SUITE_P(Files, OpenOfficeTextAround, ::testing::ValuesIn(kAroundRows),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OpenOfficeTraces, AFileWithoutHistoryItemsIsNotRewritten)
{
    qortest::ScopedTestEnvironment env;
    const QString file = settingsFile("LibreOffice", "4");
    // Holds an item, but none under the history path.
    ASSERT_TRUE(qortest::writeFile(file, xcu({{item("/org.openoffice.Setup/L10N", "x")}})));
    const QString broken = settingsFile("LibreOffice", "5");
    // An unclosed document naming the history path: the clean must leave it and report no problem.
    ASSERT_TRUE(qortest::writeFile(broken, "<oor:items><item oor:path=\"" + QByteArray(kHistory) + "\">"));
    // Neither is a plain file among the profiles, nor a profile without
    // its folder of settings.
    ASSERT_TRUE(qortest::writeFile(folder(KnownFolder::RoamingAppData) + "/LibreOffice/notes.txt", "x"));
    ASSERT_TRUE(QDir().mkpath(folder(KnownFolder::RoamingAppData) + "/OpenOffice.org/3"));
    // Stamped before the clean so that any write or replace shows as a changed inode or time.
    const FileStamp before = stampOf(file);
    const FileStamp brokenBefore = stampOf(broken);

    EXPECT_EQ(clean(AppFile::OpenOffice), QStringList());
    EXPECT_EQ(stampOf(file), before);
    EXPECT_EQ(stampOf(broken), brokenBefore);
}

// QuickTime ---------------------------------------------------------------------------------------------------------

const char kSessionFile[] = "/Apple Computer/QuickTime/QTPlayerSession.xml";

const QByteArray kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"urn:example:plist>\">\n"
                              "<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>Before</key>\n\t<string> </string>";
// Three strings, of which only the two starting with a drive are listed; the URL is not.
const QByteArray kPlistList = "\n\t<key>MRUListNameWithURLs</key>\n\t<array>\n"
                              "\t\t<string>C:\\Movies\\a.mov</string>\n"
                              "\t\t<string>http://example.com/b.mov</string>\n"
                              "\t\t<string>D:\\c.mp4</string>\n\t</array>";
// Kept whole by the clean, together with the head.
const QByteArray kPlistTail = "\n\t<key>After</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";

TEST(QuickTimeTraces, ListsDrivePathsAndTheCleanTakesTheKeyWithTheWholeArray)
{
    qortest::ScopedTestEnvironment env;
    const QString file = folder(KnownFolder::LocalAppData) + kSessionFile;
    ASSERT_TRUE(qortest::writeFile(file, kPlistHead + kPlistList + kPlistTail));

    EXPECT_EQ(entriesOf(AppFile::QuickTime), QStringList({"C:\\Movies\\a.mov", "D:\\c.mp4"}));
    EXPECT_EQ(clean(AppFile::QuickTime), QStringList());

    const QByteArray cleaned = qortest::readFile(file);
    // The clean cuts from the newline and tab before the key through the closing array, leaving
    // head and tail joined.
    EXPECT_EQ(cleaned, kPlistHead + kPlistTail);
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(cleaned, false));
    EXPECT_FALSE(cleaned.contains("MRUListNameWithURLs"));
    EXPECT_FALSE(cleaned.contains("http://example.com"));
    EXPECT_EQ(entriesOf(AppFile::QuickTime), QStringList());
}

TEST(QuickTimeTraces, AKeyWhoseValueIsNoArrayStaysAndTheFileIsNotRewritten)
{
    qortest::ScopedTestEnvironment env;
    const QString file = folder(KnownFolder::LocalAppData) + kSessionFile;
    // The key's value is a string, not an array, so nothing is listed or cut.
    ASSERT_TRUE(qortest::writeFile(file, kPlistHead + "\n\t<key>MRUListNameWithURLs</key>\n\t<string>C:\\a</string>"
                                             + kPlistTail));
    const FileStamp before = stampOf(file);
    EXPECT_EQ(entriesOf(AppFile::QuickTime), QStringList());
    EXPECT_EQ(clean(AppFile::QuickTime), QStringList());
    EXPECT_EQ(stampOf(file), before);
}

// VLC ---------------------------------------------------------------------------------------------------------------

const char kVlcFile[] = "/vlc/vlc-qt-interface.ini";

struct VlcRow
{
    // Names the test case.
    const char* label;
    // The whole ini as written.
    QByteArray text;
    // What findFileEntries must list.
    QStringList entries;
    // The file's bytes expected after the clean.
    QByteArray cleaned;
};

void PrintTo(const VlcRow& row, std::ostream* os) { *os << row.label; }

class VlcTraces : public ::testing::TestWithParam<VlcRow>
{};

TEST_P(VlcTraces, ListsOnlyAListLineRightAfterTheHeaderAndTheCleanTakesTheSectionAlone)
{
    qortest::ScopedTestEnvironment env;
    const QString file = folder(KnownFolder::RoamingAppData) + kVlcFile;
    ASSERT_TRUE(qortest::writeFile(file, GetParam().text));

    EXPECT_EQ(entriesOf(AppFile::Vlc), GetParam().entries);
    const FileStamp before = stampOf(file);
    EXPECT_EQ(clean(AppFile::Vlc), QStringList());
    EXPECT_EQ(qortest::readFile(file), GetParam().cleaned);
    // Only a row left unchanged must keep its stamp, so a clean with nothing to cut does not
    // rewrite the file.
    if (GetParam().cleaned == GetParam().text) {
        EXPECT_EQ(stampOf(file), before);
    }
    EXPECT_EQ(entriesOf(AppFile::Vlc), QStringList());
}

// CR LF lines and a blank line, which must survive the clean.
const QByteArray kVlcOthers = "[General]\r\ngeometry=@ByteArray(\\x1)\r\n\r\n";
// netMRL in another section is not listed, and the later section mixes LF and CR LF lines.
const QByteArray kVlcLater = "[OpenDialog]\nnetMRL=http://x/a, http://x/b\n\n[Last]\r\nk=v";

// The rows show listing needs a list line straight after the header, ended by CR LF. With LF only,
// a list second, an empty list or no line end, nothing is listed, yet the whole section up to the
// next header or the end is still cut.
const VlcRow kVlcRows[] = {
    {"CrLf",
     kVlcOthers + "[RecentsMRL]\r\nlist=file:///C:/a.mp3, file:///C:/b%20c.mp4,, http://x/y\r\ntimes=0, 0\r\n\r\n"
         + kVlcLater,
     {"C:/a.mp3", "C:/b%20c.mp4", "", " http://x/y"},
     kVlcOthers + kVlcLater},
    {"LfOnly", "[General]\nx=1\n[RecentsMRL]\nlist=file:///C:/a.mp3\ntimes=0\n[Other]\ny=2\n", {},
     "[General]\nx=1\n[Other]\ny=2\n"},
    {"ListNotFirst", kVlcOthers + "[RecentsMRL]\r\ntimes=0\r\nlist=file:///C:/a.mp3\r\n", {}, kVlcOthers},
    {"EmptyList", "[RecentsMRL]\r\nlist=\r\n[After]\r\n", {}, "[After]\r\n"},
    {"ListWithoutLineEnd", "[RecentsMRL]\r\nlist=C:/a.mp3", {}, ""},
    {"NoSection", kVlcOthers + kVlcLater, {}, kVlcOthers + kVlcLater},
};

INSTANTIATE_TEST_SUITE_P(Files, VlcTraces, ::testing::ValuesIn(kVlcRows),
                         [](const auto& info) { return std::string(info.param.label); });

// Windows Journal ---------------------------------------------------------------------------------------------------

const char kJournalFile[] = "/Microsoft/Journal/Cache/msnb.dat";

TEST(JournalTraces, ListsUpToTheFirstGapAndTheCleanEmptiesThoseKeysAndDropsTheSectionsNamed)
{
    // A fresh environment, rerooted below to make the paths long.
    qortest::ScopedTestEnvironment env;
    // A profile deep enough that the file's path passes 260 characters: it
    // is used whole (D5).
    env.setVar("QOR_ROOT", env.path() + '/' + QString(120, 'r') + '/' + QString(120, 'o'));
    const QString file = folder(KnownFolder::LocalAppData) + kJournalFile;
    // Fails the test if the lengthened root did not reach the file's path.
    ASSERT_GT(file.size(), 260);
    // The note list runs from key 0 until the key holding qornoentry, while the folder list stops
    // at key 3's empty value. The folders named before the stop, FolderA and folderb, lose their
    // sections, matched without regard to case.
    const QByteArray text = "[NBNoteMRU]\r\n0=C:\\Notes\\a.jnt\r\n1=C:\\Notes\\b.jnt\r\n2=D:\\c.jnt\r\n"
                            "3=qornoentry\r\n5=C:\\Notes\\later.jnt\r\n"
                            "[NBFolderMRU]\r\n0=FolderA\r\n1=x]y\r\n2=folderb\r\n3=\r\n4=FolderC\r\n"
                            "[FolderA]\r\nx=1\r\n[FolderB]\r\ny=2\r\n[FolderC]\r\nz=3\r\n[Other]\r\nw=4\r\n";
    ASSERT_TRUE(qortest::writeFile(file, text));

    EXPECT_EQ(entriesOf(AppFile::Journal), QStringList({"C:\\Notes\\a.jnt", "C:\\Notes\\b.jnt", "D:\\c.jnt"}));
    EXPECT_EQ(clean(AppFile::Journal), QStringList());

    // Keys before each stop are emptied, not removed; key 5 and FolderC, beyond the stops, are
    // kept, and so is the section FolderC.
    EXPECT_EQ(qortest::readFile(file), QByteArray("[NBNoteMRU]\r\n0=\r\n1=\r\n2=\r\n"
                                                  "3=qornoentry\r\n5=C:\\Notes\\later.jnt\r\n"
                                                  "[NBFolderMRU]\r\n0=\r\n1=\r\n2=\r\n3=\r\n4=FolderC\r\n"
                                                  "[FolderC]\r\nz=3\r\n[Other]\r\nw=4\r\n"));
    EXPECT_EQ(entriesOf(AppFile::Journal), QStringList());
}

// Deeply nested XML ------------------------------------------------------------------------------------------------

// The list wrapped in `levels` elements, so that its deepest element lies
// that much deeper than in the plain file.
QByteArray wrapped(const QByteArray& inner, int levels)
{
    // Each level adds one <n> before and one </n> after, so levels added to deepest gives the new
    // depth.
    return QByteArray("<n>").repeated(levels) + inner + QByteArray("</n>").repeated(levels);
}

struct DeepXmlRow
{
    const char* label;
    // The file under test, chosen through the AppFile value.
    AppFile app;
    // Functions rather than strings, since the known folders are read only once the fixture's
    // environment exists.
    QString (*path)();
    // Builds the file's text with the list wrapped that many levels deeper.
    QByteArray (*text)(int levels);
    int deepest;  // how deep the plain file's deepest element lies
    int entries;  // what it lists
};

void PrintTo(const DeepXmlRow& row, std::ostream* os)
{
    *os << row.label;
}

// Depths: oor:items, item, node, prop and value make 5; plist, dict, array and string make 4.
const DeepXmlRow kDeepXmlRows[] = {
    {"OpenOffice", AppFile::OpenOffice, [] { return settingsFile("LibreOffice", "4"); },
     [](int levels) { return xcu({{wrapped(pickItem("file:///C:/a.odt"), levels)}}); }, 5, 1},
    {"QuickTime", AppFile::QuickTime, [] { return folder(KnownFolder::LocalAppData) + kSessionFile; },
     [](int levels) { return kPlistHead + wrapped(kPlistList, levels) + kPlistTail; }, 4, 2},
};

class DeepXml : public ::testing::TestWithParam<DeepXmlRow>
{
protected:
    // Constructed before the test body, so row.path() resolves under this environment.
    qortest::ScopedTestEnvironment env;
};

// Nested 256 elements deep a file is read and cleaned; deeper, it is told
// and left byte for byte, before any document is built (a document of
// 100,000 levels once exhausted the stack).
TEST_P(DeepXml, AFileNestedBeyond256LevelsIsToldAndLeftAsItIs)
{
    const DeepXmlRow& row = GetParam();
    const QString file = row.path();
    // Puts the deepest element at exactly 256, for example 251 wrappers plus 5 for OpenOffice.
    const QByteArray within = row.text(256 - row.deepest);
    ASSERT_TRUE(qortest::writeFile(file, within));
    EXPECT_EQ(entriesOf(row.app).size(), row.entries);
    EXPECT_EQ(clean(row.app), QStringList());
    // A changed file proves the one at the limit was cleaned, not refused.
    EXPECT_NE(qortest::readFile(file), within);

    // One level past the limit, and a depth large enough that building a document of it would
    // exhaust the stack.
    for (const int levels : {257 - row.deepest, 100000}) {
        SCOPED_TRACE(levels);
        const QByteArray deep = row.text(levels);
        ASSERT_TRUE(qortest::writeFile(file, deep));
        EXPECT_EQ(entriesOf(row.app), QStringList());
        wipetest::RecordingSink sink;
        apptraces::cleanAppFile(row.app, &sink);
        // The problem names the file and the reason gives the cause, while the bytes stay as
        // written.
        EXPECT_EQ(sink.problems, QStringList("not removed: " + file));
        EXPECT_EQ(sink.reasons, QStringList("the file nests its elements deeper than 256 levels"));
        EXPECT_EQ(qortest::readFile(file), deep);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DeepXml, ::testing::ValuesIn(kDeepXmlRows),
                         [](const auto& info) { return std::string(info.param.label); });

// Every file --------------------------------------------------------------------------------------------------------

struct FileRow
{
    // Names the test case.
    const char* label;
    // The file under test.
    AppFile app;
    // The known folder the file lies under.
    KnownFolder folder;
    // The path below the known folder, split at '/' by the link test.
    const char* relative;
    // Text that lists at least one entry, so the clean has something to write.
    QByteArray text;
    int linkedFolderDepth;  // the component made a link when a folder on the way is one
};

void PrintTo(const FileRow& row, std::ostream* os) { *os << row.label; }

// linkedFolderDepth indexes the split path: 2 is "User" for OpenOffice, 1 is "QuickTime" or
// "Journal", and 0 is "vlc".
const FileRow kFiles[] = {
    {"OpenOffice", AppFile::OpenOffice, KnownFolder::RoamingAppData, "LibreOffice/4/User/registrymodifications.xcu",
     xcu({{pickItem("file:///C:/a.odt")}}), 2},
    {"QuickTime", AppFile::QuickTime, KnownFolder::LocalAppData, "Apple Computer/QuickTime/QTPlayerSession.xml",
     kPlistHead + kPlistList + kPlistTail, 1},
    {"Vlc", AppFile::Vlc, KnownFolder::RoamingAppData, "vlc/vlc-qt-interface.ini",
     "[General]\r\nx=1\r\n[RecentsMRL]\r\nlist=file:///C:/a.mp3\r\n", 0},
    {"Journal", AppFile::Journal, KnownFolder::LocalAppData, "Microsoft/Journal/Cache/msnb.dat",
     "[NBNoteMRU]\r\n0=C:\\a.jnt\r\n", 1},
};

class EveryFile : public ::testing::TestWithParam<FileRow>
{
protected:
    // Resolved on each call, so it follows the environment in force.
    QString path() const { return folder(GetParam().folder) + '/' + GetParam().relative; }
    qortest::ScopedTestEnvironment env;
};

TEST_P(EveryFile, AWriteFailingHalfWayLeavesTheOriginalAndIsReported)
{
    ASSERT_TRUE(qortest::writeFile(path(), GetParam().text));
    ASSERT_FALSE(entriesOf(GetParam().app).isEmpty());
    // The atomic replace fails after 3 bytes of the new text are written.
    platform::setAtomicReplaceFailAfterBytesForTest(3);
    const QStringList problems = clean(GetParam().app);
    // Reset straight after the clean, so no later clean meets the failure.
    platform::setAtomicReplaceFailAfterBytesForTest(-1);

    // The failed write is reported once, naming the file.
    EXPECT_EQ(problems, QStringList("not removed: " + path()));
    EXPECT_EQ(qortest::readFile(path()), GetParam().text);
    // A failed replace leaves no temporary beside the file.
    EXPECT_EQ(temporariesBeside(path()), QStringList());
}

// A link in the file's place, in a folder's on the way, or in the known
// folder's own place, is neither read nor replaced: whatever it leads to
// stays as it was, and the clean says so.
TEST_P(EveryFile, ALinkedFileOrFolderOnTheWayIsNotReadNorChangedAndIsReported)
{
    const QStringList components = QString::fromLatin1(GetParam().relative).split('/');
    // -1: the known folder itself.
    for (int depth : {int(components.size()) - 1, GetParam().linkedFolderDepth, -1}) {
        // A fresh environment for each depth, so one link never leaks into the next case.
        qortest::ScopedTestEnvironment world;
        const QString base = folder(GetParam().folder);
        // For Vlc at depth 0 this is base + "/vlc"; at -1 the known folder itself becomes the
        // link.
        const QString linkPath = depth < 0 ? base : base + '/' + components.mid(0, depth + 1).join('/');
        // For QuickTime at depth 1 the link leads to elsewhere/QuickTime, and the file sits at
        // elsewhere/QuickTime/QTPlayerSession.xml.
        const QString linkTarget =
            world.path() + "/elsewhere/" + (depth < 0 ? QFileInfo(base).fileName() : components.at(depth));
        const QStringList below = components.mid(depth + 1);
        const QString target = below.isEmpty() ? linkTarget : linkTarget + '/' + below.join('/');
        ASSERT_TRUE(qortest::writeFile(target, GetParam().text));
        // The link's own parent must exist; at -1 that is the known folder's parent.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(linkPath).absolutePath()));
        ASSERT_EQ(::symlink(native(linkTarget).constData(), native(linkPath).constData()), 0);
        // The file is reachable through the link, so an empty listing below comes from refusing
        // the link, not from a missing file.
        ASSERT_EQ(qortest::readFile(path()), GetParam().text);

        EXPECT_EQ(entriesOf(GetParam().app), QStringList()) << depth;
        const QStringList problems = clean(GetParam().app);
        // A linked known folder is told for each folder looked for in it.
        if (depth >= 0) {
            ASSERT_EQ(problems.size(), 1) << depth;
        } else {
            ASSERT_FALSE(problems.isEmpty());
        }
        // Each problem names a path inside the known folder, not the link's target.
        for (const QString& problem : problems)
            EXPECT_TRUE(problem.startsWith("not removed: " + base + '/')) << problem.toStdString();
        // The target keeps its bytes and the link stays a link.
        EXPECT_EQ(qortest::readFile(target), GetParam().text);
        EXPECT_TRUE(QFileInfo(linkPath).isSymLink());
    }
}

TEST_P(EveryFile, AnUnknownFolderGivesNoEntriesAndTheCleanDoesNothing)
{
    ASSERT_TRUE(qortest::writeFile(path(), GetParam().text));
    const QString file = path();
    const FileStamp before = stampOf(file);
    // Reported as unknown while the file still exists where the folder used to point.
    platform::setKnownFolderUnknown(GetParam().folder);
    EXPECT_EQ(entriesOf(GetParam().app), QStringList());
    EXPECT_EQ(clean(GetParam().app), QStringList());
    // Reset before the stamp check, so later tests see the known folders again.
    platform::resetKnownFolders();
    // The clean neither wrote nor replaced a file it could not find.
    EXPECT_EQ(stampOf(file), before);
}

// Each case is named after its file's label.
INSTANTIATE_TEST_SUITE_P(Apps, EveryFile, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
