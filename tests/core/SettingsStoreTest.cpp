// The settings store: its fields, the task records, and the INI file read
// and written back. Over our usual length because the cases share the
// settings-file fixture and its helpers.

#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileIni.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using qortest::ScopedTestEnvironment;

namespace {

// Returns the permission bits of the path, masked with 07777 so the file-type bits drop out, or 0
// when stat fails, so a missing path never matches a real mode such as 0600.
mode_t pathMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The 22 field keys of record n as the file names them, in id order, with
// whether the field is a text.
struct FieldKey
{
    // The TaskField the store uses for this field; the tests pass it straight to setTaskField,
    // taskText and taskNumber.
    TaskField id;
    // The part of the file key after "Task<n>": with n = 2, "SliderPos" gives "Task2SliderPos", as
    // the round-trip test builds its keys.
    const char* suffix;
    // True for fields the store keeps as text and false for those kept as numbers; it picks which
    // of setTaskField's two value arguments matters and which reader should see the value.
    bool isText;
};
// Ten entries are text and twelve are numbers; the slot test below checks the same split through
// taskFieldInfo, independently of this table.
const FieldKey kFieldKeys[22] = {
    {TaskField::Name, "Name", true},
    {TaskField::SliderPos, "SliderPos", false},
    {TaskField::LastClean, "LastClean", true},
    {TaskField::LastCleanDate, "LastCleanDate", true},
    {TaskField::LastCleanTime, "LastCleanTime", true},
    {TaskField::IsScheduled, "IsScheduled", false},
    {TaskField::AtStartup, "AtStartup", false},
    {TaskField::AtTime, "AtTime", true},
    {TaskField::AtDate, "AtDate", true},
    {TaskField::StartType, "StartType", false},
    {TaskField::EventType, "EventType", false},
    {TaskField::BrowserType, "BrowserType", false},
    {TaskField::PeriodTimeInterval, "PeriodTimeInterval", true},
    {TaskField::PeriodDayTime, "PeriodDayTime", true},
    {TaskField::PeriodDayAtStartup, "PeriodDayAtStartup", false},
    {TaskField::PeriodWeekTime, "PeriodWeekTime", true},
    {TaskField::PeriodWeekAtStartup, "PeriodWeekAtStartup", false},
    {TaskField::PeriodWeekMask, "PeriodWeekMask", false},
    {TaskField::PeriodMonthDay, "PeriodMonthDay", false},
    {TaskField::PeriodMonthTime, "PeriodMonthTime", true},
    {TaskField::PeriodicallyType, "PeriodicallyType", false},
    {TaskField::PeriodMonthAtStartup, "PeriodMonthAtStartup", false},
};

// The INI key names of SettingId 1 to 11 in order, so kOptionKeys[id - 1] names SettingId(id);
// "WipeCluster" sits at index 4, matching SettingId::WipeCluster being id 5 in the range test.
const char* const kOptionKeys[11] = {
    "PrivacySettings", "WipingSpaceAlgorithm", "WipingFilesAlgorithm", "WipeMFT",
    "WipeCluster",     "WipeDataStream",       "WipeBeforeDeleteManualTask", "WipeBeforeDeleteScheduledTask",
    "EnableLogging",   "ExplorerContextMenu",  "RecycleBinContextMenu",
};

// A distinct value for every field of a record, so a swapped slot shows.
QString textFor(int record, const FieldKey& f) { return QString("%1-%2 x").arg(f.suffix).arg(record); }
// A record's numbers stay apart from another record's while ids stay below 100: record 2 with a
// field of id 7 gives 207.
int numberFor(int record, const FieldKey& f) { return record * 100 + int(f.id); }

// Writes all 22 fields under key, creating the record if it is new: each text field gets its
// textFor value and a 0 number, and each number field gets an empty text and its numberFor value.
void fillRecord(SettingsStore& store, const QString& key, int record)
{
    for (const FieldKey& f : kFieldKeys)
        store.setTaskField(key, f.id, f.isText ? textFor(record, f) : QString(), f.isText ? 0 : numberFor(record, f));
}

// Writes to setting ids, tip indexes and browser indexes outside their ranges must be dropped, and
// reads outside them give 0, false or untouched outputs.
TEST(SettingsStoreFields, OutOfRangeIdsAndIndexesChangeNothing)
{
    SettingsStore store;
    store.setValue(SettingId::WipeCluster, 2);
    // Ids 0 and 12 lie just outside 1..11; a write that spilled into a neighbouring setting would
    // show in the loop below.
    store.setValue(SettingId(12), 7);
    store.setValue(SettingId(0), 7);
    EXPECT_EQ(store.value(SettingId::WipeCluster), 2);
    EXPECT_EQ(store.value(SettingId(0)), 0);
    EXPECT_EQ(store.value(SettingId(12)), 0);
    // Only id 5, WipeCluster, may hold the 2 set above; every other id must still read 0.
    for (int id = 1; id <= 11; ++id)
        EXPECT_EQ(store.value(SettingId(id)), id == 5 ? 2 : 0) << id;

    // Tip flags exist only at indexes 1 and 2; 0 and 3 read false either way, so it is flags 1 and
    // 2 staying true that shows these writes hit nothing.
    store.setShowTips(3, false);
    store.setShowTips(0, false);
    EXPECT_TRUE(store.showTips(1));
    EXPECT_TRUE(store.showTips(2));
    EXPECT_FALSE(store.showTips(0));
    EXPECT_FALSE(store.showTips(3));
    store.setShowTips(2, false);
    EXPECT_TRUE(store.showTips(1));
    EXPECT_FALSE(store.showTips(2));

    // On an empty list, browserEntry leaves both outputs as they were.
    QString name = "kept", path = "kept too";
    store.browserEntry(0, &name, &path);
    EXPECT_EQ(name, "kept");
    store.addBrowser("Opera", "C:/Program Files/Opera/opera.exe");
    // The TAB in the name is stored as it stands, so the entry reads back split at that TAB rather
    // than at the one between name and path.
    store.addBrowser("Fire\tfox", "/x");
    EXPECT_EQ(store.browserCount(), 2);
    store.browserEntry(2, &name, &path);
    // 2 equals the count and -1 is below zero; both are out of range and must leave name and path
    // alone.
    store.browserEntry(-1, &name, &path);
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(path, "kept too");
    store.browserEntry(0, &name, &path);
    EXPECT_EQ(name, "Opera");
    EXPECT_EQ(path, "C:/Program Files/Opera/opera.exe");
    store.browserEntry(1, &name, &path);  // split at the first TAB
    EXPECT_EQ(name, "Fire");
    EXPECT_EQ(path, "fox\t/x");
}

// Once MAX_BROWSERS entries are held, addBrowser reports false and the list neither grows nor
// loses an entry; the count of 150 ties MAX_BROWSERS to that number.
TEST(SettingsStoreFields, BrowserListStopsAtItsLimitKeepingTheEntriesItHas)
{
    SettingsStore store;
    for (int i = 0; i < SettingsStore::MAX_BROWSERS; ++i)
        ASSERT_TRUE(store.addBrowser(QString("Browser %1").arg(i), QString("/b%1").arg(i))) << i;
    EXPECT_FALSE(store.addBrowser("One too many", "/extra"));
    EXPECT_FALSE(store.addBrowser("Still too many", "/extra2"));
    EXPECT_EQ(store.browserCount(), 150);

    QString name, path;
    store.browserEntry(149, &name, &path);
    EXPECT_EQ(name, "Browser 149");
    EXPECT_EQ(path, "/b149");
    name = "kept";
    // A null path pointer is accepted here; with an out-of-range index, name is left as it was.
    store.browserEntry(150, &name, nullptr);
    EXPECT_EQ(name, "kept");
}

TEST(SettingsStoreFields, TaskFieldsLandInTheirOwnSlots)
{
    SettingsStore store;
    // A key with no record reads as an empty name.
    EXPECT_EQ(store.taskName("Task0"), "");
    // The text "ignored" goes with a number field; only the 4 may be kept, and the loop below
    // checks that its text reads "".
    store.setTaskField("Task0", TaskField::SliderPos, "ignored", 4);
    // A new record: every other field empty or zero.
    for (const FieldKey& f : kFieldKeys) {
        EXPECT_EQ(store.taskText("Task0", f.id), "") << f.suffix;
        EXPECT_EQ(store.taskNumber("Task0", f.id), f.id == TaskField::SliderPos ? 4 : 0) << f.suffix;
    }
    fillRecord(store, "Task0", 1);
    // Ids 0 and 23 lie outside 1..22; these writes must change no slot, which the next loop
    // re-checks against the values fillRecord wrote.
    store.setTaskField("Task0", TaskField(0), "x", 9);
    store.setTaskField("Task0", TaskField(23), "x", 9);
    for (const FieldKey& f : kFieldKeys) {
        SCOPED_TRACE(f.suffix);
        // A text id asked as a number gives 0, a number id asked as text "".
        EXPECT_EQ(store.taskText("Task0", f.id), f.isText ? textFor(1, f) : QString());
        EXPECT_EQ(store.taskNumber("Task0", f.id), f.isText ? 0 : numberFor(1, f));
    }
    // taskName gives the same value as the Name field.
    EXPECT_EQ(store.taskName("Task0"), textFor(1, kFieldKeys[0]));
    // Reading an absent record gives empty or zero, and taskKeys below shows that the read did not
    // create Task9.
    EXPECT_EQ(store.taskText("Task9", TaskField::Name), "");
    EXPECT_EQ(store.taskNumber("Task9", TaskField::SliderPos), 0);
    EXPECT_EQ(store.taskKeys(), QStringList{"Task0"});

    // Ten text slots and twelve number slots, each used once.
    QSet<int> texts, numbers;
    // Collecting each kind's slots in a set proves the layouts are dense, 0..9 for text and 0..11
    // for numbers, and that no two ids of one kind share a slot.
    for (int id = 1; id <= 22; ++id) {
        const TaskFieldInfo* info = taskFieldInfo(TaskField(id));
        ASSERT_NE(info, nullptr);
        (info->isText ? texts : numbers).insert(info->slot);
    }
    EXPECT_EQ(texts, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(numbers, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(taskFieldInfo(TaskField(0)), nullptr);
    EXPECT_EQ(taskFieldInfo(TaskField(23)), nullptr);
}

// A store loaded from a settings file of the given text, in a world of its
// own: QSettings caches a file by path, size and time, so rows of a table
// must not share one path.
SettingsStore loadFrom(const QByteArray& text)
{
    // The environment lasts only for this call; the returned store carries what load read.
    ScopedTestEnvironment env;
    // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(qortest::writeFile(iniFilePath(), text));
    SettingsStore store;
    store.load();
    return store;
}

// Each test gets its own ScopedTestEnvironment, with the three QOR_ variables fixed and the INI
// path worked out once in SetUp for the helpers to use.
class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        env.setVar("QOR_ELEVATED", "0");
        env.setVar("QOR_WINVER", "7");
        env.setVar("QOR_WOW64", "0");
        ini = iniFilePath();
        // An empty path means the file can be placed nowhere, and every test here would then check
        // nothing, so the test stops.
        ASSERT_FALSE(ini.isEmpty());
    }
    void writeIni(const QByteArray& text) { ASSERT_TRUE(qortest::writeFile(ini, text)); }
    // Reads a key through the profile functions instead of the store; "<absent>" tells a missing
    // key apart from one whose value is empty.
    QString read(const char* section, const QString& key) const
    {
        return platform::profileString(ini, section, key, "<absent>");
    }

    ScopedTestEnvironment env;
    QString ini;
};

TEST_F(SettingsFile, PathIsInRoamingAppDataAndFolderIsPrivate)
{
    const QString roaming = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    EXPECT_EQ(ini, roaming + "/QOR/Fendrel.ini");
    // The folder holding the file must be owner-only, 0700.
    EXPECT_EQ(pathMode(roaming + "/QOR"), mode_t(0700));

    // The whole path or nothing: a buffer one short gets an empty text.
    const int length = int(ini.size());
    // One unit more than the path's length, filled with '#', so a write that stops short or leaves
    // out the terminator shows.
    std::vector<char16_t> buffer(size_t(length) + 1, u'#');
    // With room for the characters but not the terminator, the call returns 0 and writes only an
    // empty string.
    EXPECT_EQ(getIniFilePath(buffer.data(), length), 0);
    EXPECT_EQ(buffer[0], u'\0');
    // With length + 1 units it returns the length without the terminator, and the buffer holds the
    // whole path.
    EXPECT_EQ(getIniFilePath(buffer.data(), length + 1), length);
    EXPECT_EQ(QString::fromUtf16(buffer.data()), ini);
    EXPECT_EQ(getIniFilePath(buffer.data(), 0), 0);
}

TEST_F(SettingsFile, RoundTripReadsBackWithTheProfileFunctions)
{
    ::umask(022);
    SettingsStore store;
    store.setShowTips(1, false);
    // The file stores a tip flag as "1" when off and "2" when on, as the reads of ShowTips1 and
    // ShowTips2 below expect.
    store.setShowTips(2, true);
    store.setPasswordRequired(true);
    store.setPassword("0a1b2c");
    for (int id = 1; id <= 11; ++id)
        store.setValue(SettingId(id), id == 3 ? 5 : id % 3);
    // 0xFE is written as the signed byte -2, so the file holds "1,-2,3".
    store.setWindowGeometry(QByteArray("\x01\xFE\x03", 3));
    fillRecord(store, "Task0", 1);
    fillRecord(store, "Task1", 2);
    // Values with colons and spaces replace two of record 2's texts; they must come back
    // unchanged.
    store.setTaskField("Task1", TaskField::PeriodMonthTime, "23:59:00", 0);
    store.setTaskField("Task1", TaskField::AtDate, "Mon Jan 1 2024", 0);
    store.addBrowser("Opera", "/opera");
    ASSERT_TRUE(store.save());

    // A new file is owner-only whatever the umask says.
    EXPECT_EQ(pathMode(ini), mode_t(0600));

    // Records are numbered in the file from 1 in taskKeys order, so store key "Task0" appears as
    // Task1KeyName, and so on.
    EXPECT_EQ(read("Settings", "ShowTips1"), "1");
    EXPECT_EQ(read("Settings", "ShowTips2"), "2");
    EXPECT_EQ(read("Settings", "PasswordRequired"), "1");
    EXPECT_EQ(read("Settings", "Password"), "0a1b2c");
    for (int id = 1; id <= 11; ++id)
        EXPECT_EQ(platform::profileInt(ini, "Settings", kOptionKeys[id - 1], -1), quint32(id == 3 ? 5 : id % 3))
            << kOptionKeys[id - 1];
    EXPECT_EQ(read("Settings", "WinGeo"), "1,-2,3");
    EXPECT_EQ(read("Tasks", "TaskCount"), "2");
    EXPECT_EQ(read("Tasks", "Task1KeyName"), "Task0");
    EXPECT_EQ(read("Tasks", "Task2KeyName"), "Task1");
    for (int n = 1; n <= 2; ++n) {
        for (const FieldKey& f : kFieldKeys) {
            const QString key = QString("Task%1%2").arg(n).arg(f.suffix);
            SCOPED_TRACE(key.toStdString());
            QString expected = f.isText ? textFor(n, f) : QString::number(numberFor(n, f));
            if (n == 2 && f.id == TaskField::PeriodMonthTime)
                expected = "23:59:00";
            if (n == 2 && f.id == TaskField::AtDate)
                expected = "Mon Jan 1 2024";
            EXPECT_EQ(read("Tasks", key), expected);
        }
    }
    // Nothing else: the browser list is not saved.
    EXPECT_FALSE(qortest::readFile(ini).contains("Opera"));

    // A second store reads the file back; every value must match what was saved, except the
    // browser list, which comes back empty.
    SettingsStore loaded;
    loaded.load();
    EXPECT_FALSE(loaded.isFirstRun());
    EXPECT_FALSE(loaded.showTips(1));
    EXPECT_TRUE(loaded.showTips(2));
    EXPECT_TRUE(loaded.passwordRequired());
    EXPECT_EQ(loaded.password(), "0a1b2c");
    for (int id = 1; id <= 11; ++id)
        EXPECT_EQ(loaded.value(SettingId(id)), store.value(SettingId(id))) << id;
    EXPECT_EQ(loaded.windowGeometry(), QByteArray("\x01\xFE\x03", 3));
    EXPECT_EQ(loaded.taskKeys(), (QStringList{"Task0", "Task1"}));
    for (const QString& key : {QString("Task0"), QString("Task1")}) {
        for (const FieldKey& f : kFieldKeys) {
            EXPECT_EQ(loaded.taskText(key, f.id), store.taskText(key, f.id)) << f.suffix;
            EXPECT_EQ(loaded.taskNumber(key, f.id), store.taskNumber(key, f.id)) << f.suffix;
        }
    }
    EXPECT_EQ(loaded.browserCount(), 0);
}

TEST_F(SettingsFile, GeometryKeepsEveryByteValue)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    SettingsStore store;
    store.setWindowGeometry(all);
    ASSERT_TRUE(store.save());
    // Bytes are written as signed chars: 0x7F gives 127 and 0x80 gives -128.
    EXPECT_TRUE(read("Settings", "WinGeo").startsWith("0,1,2,"));
    EXPECT_TRUE(read("Settings", "WinGeo").contains(",127,-128,-127,"));
    SettingsStore loaded;
    loaded.load();
    EXPECT_EQ(loaded.windowGeometry(), all);
}

TEST_F(SettingsFile, GeometryPiecesConvertLikeWcstol)
{
    // A WinGeo text and the bytes that load must produce from it.
    struct Row
    {
        const char* text;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"1,-2,3", QByteArray("\x01\xFE\x03", 3)},
        {"1,,3", QByteArray("\x01\x00\x03", 3)},           // an empty piece gives 0
        {"300,-1, 5x,+7", QByteArray("\x2C\xFF\x05\x07", 4)},  // cut to 8 bits; trailing junk ignored
        {"99999999999,-99999999999", QByteArray("\xFF\x00", 2)},  // clamped at the 32-bit limits
        {"", QByteArray("\x00", 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The value is written in quotes, as a saved file would hold it; each row loads in its own
        // environment.
        EXPECT_EQ(loadFrom(QByteArray("[Settings]\nWinGeo=\"") + row.text + "\"\n").windowGeometry(), row.bytes);
    }
}

TEST_F(SettingsFile, NoFileKeepsDefaultsAndFirstRun)
{
    SettingsStore store;
    store.load();
    EXPECT_TRUE(store.isFirstRun());
    EXPECT_TRUE(store.showTips(1));
    EXPECT_TRUE(store.showTips(2));
    EXPECT_FALSE(store.passwordRequired());
    EXPECT_EQ(store.password(), "");
    for (int id = 1; id <= 11; ++id)
        EXPECT_EQ(store.value(SettingId(id)), 0);
    EXPECT_TRUE(store.windowGeometry().isEmpty());
    EXPECT_TRUE(store.taskKeys().isEmpty());
    // load alone must not create the file.
    EXPECT_FALSE(QFileInfo::exists(ini));
}

TEST_F(SettingsFile, EmptyFileCountsAsExisting)
{
    writeIni(QByteArray());
    SettingsStore store;
    store.load();
    // A file that exists, even one with no bytes, ends the first run; every other value stays at
    // its default.
    EXPECT_FALSE(store.isFirstRun());
    EXPECT_TRUE(store.windowGeometry().isEmpty());
    EXPECT_TRUE(store.showTips(1));
    EXPECT_EQ(store.password(), "");
}

// The size that decides whether WinGeo is read is the file entry's own, as
// the system reports it: a link has none, whatever it points to.
TEST_F(SettingsFile, LinkedFileCountsAsEmptyForTheGeometry)
{
    const QString real = env.path() + "/elsewhere.ini";
    // The target holds both WinGeo and WipeCluster; through the link WipeCluster is read, so only
    // WinGeo is skipped.
    ASSERT_TRUE(qortest::writeFile(real, "[Settings]\nWinGeo=\"1,2\"\nWipeCluster=2\n"));
    ASSERT_TRUE(QFile::link(real, ini));
    SettingsStore store;
    store.load();
    EXPECT_FALSE(store.isFirstRun());
    EXPECT_EQ(store.value(SettingId::WipeCluster), 2);
    EXPECT_TRUE(store.windowGeometry().isEmpty());
}

TEST_F(SettingsFile, TipFlagsAndPasswordReadByTheirRules)
{
    struct Row
    {
        const char* file;
        bool tips1;
        bool required;
        const char* password;
    };
    // From these rows, ShowTips1 values 1 and 7 turn tips off, while 2, 0 or no key leave them on;
    // PasswordRequired 1 and 5 both turn the requirement on; keys under another section count for
    // nothing.
    const Row rows[] = {
        {"[Settings]\nShowTips1=1\n", false, false, ""},
        {"[Settings]\nShowTips1=7\n", false, false, ""},
        {"[Settings]\nShowTips1=2\n", true, false, ""},
        {"[Settings]\nShowTips1=0\n", true, false, ""},
        {"[Settings]\nPasswordRequired=1\n", true, true, ""},
        {"[Settings]\nPasswordRequired=5\nPassword=00ff\n", true, true, "00ff"},
        {"[Settings]\nPassword=\n", true, false, ""},
        // The text that stands for a missing key reads as no password.
        {"[Settings]\nPassword=QorKeyAbsent\n", true, false, ""},
        {"[Other]\nShowTips1=1\n", true, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const SettingsStore store = loadFrom(row.file);
        EXPECT_EQ(store.showTips(1), row.tips1);
        EXPECT_TRUE(store.showTips(2));
        EXPECT_EQ(store.passwordRequired(), row.required);
        EXPECT_EQ(store.password(), row.password);
    }
}

TEST_F(SettingsFile, TaskRecordsFollowTaskCountAndKeyNames)
{
    // The records hold a Name with no KeyName, a KeyName past TaskCount, and an AtTime present
    // with an empty value.
    writeIni("[Tasks]\n"
             "TaskCount=2\n"
             "Task1Name=Lost\n"
             "Task2KeyName=Task1\n"
             "Task2SliderPos=3\n"
             "Task2AtTime=\n"
             "Task3KeyName=Task7\n");
    SettingsStore store;
    store.load();
    // n = 1 has no KeyName and n = 3 lies beyond TaskCount.
    EXPECT_EQ(store.taskKeys(), QStringList{"Task1"});
    // No Name at n = 2: the default name of index 1.
    EXPECT_EQ(store.taskName("Task1"), "Scheduled task");
    EXPECT_EQ(store.taskNumber("Task1", TaskField::SliderPos), 3);
    // An AtTime present but empty reads the same as the absent AtDate.
    EXPECT_EQ(store.taskText("Task1", TaskField::AtTime), "");
    EXPECT_EQ(store.taskText("Task1", TaskField::AtDate), "");
    EXPECT_EQ(store.taskNumber("Task1", TaskField::StartType), 0);
}

TEST_F(SettingsFile, NamelessRecordsBeyondTheTwoTasksStayNameless)
{
    // Position 2 has no KeyName and is skipped; position 3 maps to Task5, which has no default
    // name.
    writeIni("[Tasks]\nTaskCount=3\nTask1KeyName=Task0\nTask3KeyName=Task5\n");
    SettingsStore store;
    store.load();
    EXPECT_EQ(store.taskName("Task0"), "Manual task");
    EXPECT_EQ(store.taskKeys(), (QStringList{"Task0", "Task5"}));
    EXPECT_EQ(store.taskName("Task5"), "");
}

// A huge or negative TaskCount must not make load walk the numbers: only the
// KeyName keys that exist are visited.
TEST_F(SettingsFile, TaskCountOnlyBoundsTheKeysThatExist)
{
    // Only "Task<n>KeyName" keys are candidates; Task2 is listed before Task1, yet the result
    // below is ascending, and Task01, Task-1, Task0, the number too big for an int, the lower-case
    // key, Task5Name and the one ending in X add no position.
    const QStringList keys{"TaskCount",        "Task2KeyName",  "Task1KeyName",      "Task01KeyName",
                           "Task-1KeyName",    "Task0KeyName",  "Task99999999999KeyName",
                           "Task2147483647KeyName", "Task5Name", "task3keyname", "Task4KeyNameX"};
    // A count of INT_MAX keeps position 2147483647 itself.
    EXPECT_EQ(SettingsStore::taskPositions(keys, 2147483647), (QList<int>{1, 2, 2147483647}));
    EXPECT_EQ(SettingsStore::taskPositions(keys, 1), QList<int>{1});
    // A count of zero or below yields no position, even with valid KeyName keys present.
    EXPECT_TRUE(SettingsStore::taskPositions(keys, -5).isEmpty());
    EXPECT_TRUE(SettingsStore::taskPositions(keys, 0).isEmpty());

    for (const char* count : {"2147483647", "-5"}) {
        SCOPED_TRACE(count);
        // Finishes at once: a walk to 2^31 would not.
        const SettingsStore store = loadFrom(QByteArray("[Tasks]\nTaskCount=") + count +
                                             "\nTask1KeyName=Task0\nTask1Name=Mine\nTask2147483647KeyName=Task1\n");
        // With TaskCount -5, the Task1KeyName present in the file loads nothing.
        if (QByteArray(count) == "-5") {
            EXPECT_TRUE(store.taskKeys().isEmpty());
        } else {
            EXPECT_EQ(store.taskKeys(), (QStringList{"Task0", "Task1"}));
            EXPECT_EQ(store.taskName("Task0"), "Mine");
            EXPECT_EQ(store.taskName("Task1"), "");
        }
    }
}

TEST_F(SettingsFile, SaveRemovesNothing)
{
    SettingsStore two;
    fillRecord(two, "Task0", 1);
    fillRecord(two, "Task1", 2);
    // "ab" is saved as the bytes 97 and 98.
    two.setWindowGeometry("ab");
    ASSERT_TRUE(two.save());
    // Keys of other owners in both groups.
    ASSERT_TRUE(platform::writeProfileString(ini, "Settings", "ieCount", "1"));
    ASSERT_TRUE(platform::writeProfileString(ini, "Tasks", "Task0StateDrv", "4294967295"));
    ASSERT_TRUE(platform::writeProfileString(ini, "Other", "x", "y"));

    SettingsStore one;
    fillRecord(one, "Task0", 3);
    // This store has one record and never set a geometry; its save must overwrite only what it
    // holds.
    ASSERT_TRUE(one.save());

    EXPECT_EQ(read("Tasks", "TaskCount"), "1");
    EXPECT_EQ(read("Tasks", "Task1Name"), textFor(3, kFieldKeys[0]));
    // The second record, the geometry and the other keys stay.
    EXPECT_EQ(read("Tasks", "Task2KeyName"), "Task1");
    EXPECT_EQ(read("Tasks", "Task2Name"), textFor(2, kFieldKeys[0]));
    EXPECT_EQ(read("Settings", "WinGeo"), "97,98");
    EXPECT_EQ(read("Settings", "ieCount"), "1");
    EXPECT_EQ(read("Tasks", "Task0StateDrv"), "4294967295");
    EXPECT_EQ(read("Other", "x"), "y");

    SettingsStore loaded;
    loaded.load();
    // The leftover Task2 entries lie beyond TaskCount=1, so load ignores them.
    EXPECT_EQ(loaded.taskKeys(), QStringList{"Task0"});
    EXPECT_EQ(loaded.windowGeometry(), QByteArray("ab"));
}

// QSettings rewrites the whole file from what it read: a file it could not
// read whole is kept byte for byte, and the save says why it did not write.
TEST_F(SettingsFile, AFileQSettingsCannotReadWholeIsNeverRewritten)
{
    struct Row
    {
        const char* name;
        QByteArray bytes;
        const char* reason;  // a part of the reason given
    };
    // The same text encoded as UTF-16 in the given byte order; the encoder adds no byte order mark
    // itself, so each row prepends the one for its order.
    const auto utf16 = [](QStringEncoder::Encoding encoding, const QByteArray& bom) {
        QStringEncoder encode(encoding, QStringEncoder::Flag::Stateless);
        return bom + QByteArray(encode(QStringLiteral("[Settings]\r\nShowTips1=1\r\n")));
    };
    const Row rows[] = {
        {"LineWithoutEquals", "[Settings]\r\nShowTips1=1\r\nNoEquals\r\n", "does not understand"},
        {"Latin1Bytes", "[Settings]\r\nShowTips1=1\r\n[Tasks]\r\nTask1Name=Z\xFCrich\r\n", "not UTF-8"},
        {"Utf16LittleEndian", utf16(QStringEncoder::Utf16LE, QByteArray("\xFF\xFE", 2)), "UTF-16"},
        {"Utf16BigEndian", utf16(QStringEncoder::Utf16BE, QByteArray("\xFE\xFF", 2)), "UTF-16"},
        {"Utf8ByteOrderMark", "\xEF\xBB\xBF[Settings]\r\nShowTips1=1\r\n", "byte order mark"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeIni(row.bytes);
        SettingsStore store;
        store.load();
        // A change gives save something to write.
        store.setValue(SettingId::WipeCluster, 2);
        QString reason;
        EXPECT_FALSE(store.save(&reason));
        EXPECT_TRUE(reason.contains(ini) && reason.contains(QLatin1String(row.reason))) << qPrintable(reason);
        // The Tasks edit path must refuse the same file; the pending edit is discarded so it does
        // not carry into the next row.
        SettingsStore::writeTasksValue("Task0StateDrv", 5);
        EXPECT_FALSE(SettingsStore::saveTasksEdits());
        SettingsStore::discardTasksEditsForTest();
        EXPECT_EQ(qortest::readFile(ini), row.bytes);
    }
    // What it reads whole it writes.
    writeIni("; a comment\n[Settings]\nName=Z\xC3\xBCrich\n");
    SettingsStore store;
    QString reason;
    EXPECT_TRUE(store.save(&reason)) << qPrintable(reason);
    EXPECT_EQ(read("Settings", "Name"), QStringLiteral("Z\u00FCrich"));
}

TEST_F(SettingsFile, ExistingFileKeepsItsMode)
{
    writeIni("[Settings]\nShowTips1=1\n");
    // A mode the store did not choose; both save paths must keep it rather than reset it to 0600.
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0640), 0);
    SettingsStore store;
    ASSERT_TRUE(store.save());
    SettingsStore::writeTasksValue("Task0StateSys", 3);
    EXPECT_TRUE(SettingsStore::saveTasksEdits());
    EXPECT_EQ(pathMode(ini), mode_t(0640));
}

TEST_F(SettingsFile, TasksValuesAreUnsignedDecimals)
{
    // With no file yet, a missing value reads 0.
    EXPECT_EQ(SettingsStore::readTasksValue("Task0StateDrv"), 0u);
    ::umask(022);
    // The largest 32-bit value must be written as 4294967295, not -1.
    SettingsStore::writeTasksValue("Task0StateDrv", 0xFFFFFFFFu);
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    // The Tasks path also creates a new file owner-only, despite umask 022.
    EXPECT_EQ(pathMode(ini), mode_t(0600));
    EXPECT_EQ(read("Tasks", "Task0StateDrv"), "4294967295");
    EXPECT_EQ(SettingsStore::readTasksValue("Task0StateDrv"), 0xFFFFFFFFu);
    // 0x80000000 is one past INT_MAX and must still be written unsigned.
    SettingsStore::writeTasksValue("Task1StateInet", 0x80000000u);
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    EXPECT_EQ(read("Tasks", "Task1StateInet"), "2147483648");
    // A second save of the Tasks edits keeps the value written by the first.
    EXPECT_EQ(SettingsStore::readTasksValue("Task0StateDrv"), 0xFFFFFFFFu);

    // Negative, non-numeric, missing values and values in another section all read 0.
    ASSERT_TRUE(platform::writeProfileString(ini, "Tasks", "Negative", "-1"));
    ASSERT_TRUE(platform::writeProfileString(ini, "Tasks", "Word", "abc"));
    ASSERT_TRUE(platform::writeProfileString(ini, "Settings", "Elsewhere", "5"));
    EXPECT_EQ(SettingsStore::readTasksValue("Negative"), 0u);
    EXPECT_EQ(SettingsStore::readTasksValue("Word"), 0u);
    EXPECT_EQ(SettingsStore::readTasksValue("Elsewhere"), 0u);
    EXPECT_EQ(SettingsStore::readTasksValue("Missing"), 0u);
}

TEST_F(SettingsFile, NoAppDataFolderReadsDefaultsAndWritesNothing)
{
    const QString roaming = platform::knownFolderPath(platform::KnownFolder::RoamingAppData);
    // With the file and folder gone and the known folder made unknown, iniFilePath has nowhere to
    // resolve to.
    QFile::remove(ini);
    QDir(roaming + "/QOR").removeRecursively();
    platform::setKnownFolderUnknown(platform::KnownFolder::RoamingAppData);

    SettingsStore store;
    store.load();
    EXPECT_TRUE(store.isFirstRun());
    EXPECT_TRUE(store.showTips(1));
    store.setValue(SettingId::WipeCluster, 2);
    // save fails instead of creating the folder, which the last check confirms is still absent.
    EXPECT_FALSE(store.save());
    SettingsStore::writeTasksValue("Task0StateDrv", 5);
    EXPECT_FALSE(SettingsStore::saveTasksEdits());
    SettingsStore::discardTasksEditsForTest();
    // The discarded edit is not seen by a later read.
    EXPECT_EQ(SettingsStore::readTasksValue("Task0StateDrv"), 0u);
    EXPECT_EQ(iniFilePath(), "");
    // Only the first unit starts as '#', the rest zero, so finding '\0' there shows the call wrote
    // to it.
    char16_t buffer[260] = {u'#'};
    EXPECT_EQ(getIniFilePath(buffer, 260), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_FALSE(QFileInfo::exists(roaming + "/QOR"));
}

// Runs body in a child process as the user "nobody" (this process must be
// root) and tells whether it passed; its failures are printed by the child.
bool passesAsNobody(const std::function<void()>& body)
{
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    // Flushing before fork stops buffered output from being printed by both parent and child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // 111 marks a failed switch of user, apart from 1 for a body that failed.
        int code = 111;
        // Groups and gid are dropped first, while still root; after setuid they could no longer be
        // changed.
        if (::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0) {
            body();
            // HasFailure sees the failures recorded in the child's copy of the test.
            code = ::testing::Test::HasFailure() ? 1 : 0;
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Only a normal exit with code 0 counts as a pass; a child killed by a signal fails.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void checkUnwritableFileStaysIntact()
{
    const QString ini = iniFilePath();
    ASSERT_FALSE(ini.isEmpty());
    SettingsStore first;
    first.setValue(SettingId::WipeCluster, 2);
    // The first save runs while the folder is still writable, so the file exists with known
    // contents.
    ASSERT_TRUE(first.save());
    const QByteArray before = qortest::readFile(ini);
    const QString folder = QFileInfo(ini).absolutePath();
    // With 0500 the owner can enter the folder but not create files in it, and the second save is
    // expected to fail for that reason.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);

    SettingsStore second;
    second.setValue(SettingId::WipeCluster, 1);
    QString reason;
    EXPECT_FALSE(second.save(&reason));
    // The folder is at fault, not the file.
    EXPECT_TRUE(reason.contains(QStringLiteral("the folder %1 cannot be written").arg(folder))) << qPrintable(reason);
    SettingsStore::writeTasksValue("Task0StateDrv", 5);
    EXPECT_FALSE(SettingsStore::saveTasksEdits());
    SettingsStore::discardTasksEditsForTest();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    EXPECT_EQ(qortest::readFile(ini), before);
}

TEST_F(SettingsFile, UnwritableFileStaysIntact)
{
    // Without root, the read-only folder already stops the save, so the check runs in this
    // process.
    if (::geteuid() != 0) {
        checkUnwritableFileStaysIntact();
        return;
    }
    // A read-only folder does not stop the superuser: the check runs as
    // "nobody", in a world of that user's own.
    EXPECT_TRUE(passesAsNobody([] {
        // Made after the user switch, so the files and folders the check creates belong to nobody.
        ScopedTestEnvironment world;
        checkUnwritableFileStaysIntact();
    }));
}

}  // namespace
