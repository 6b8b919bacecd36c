// The item categories' ticks in the INI file: which bit each row writes,
// which rows a stored mask ticks, the switch state given to the panel, and
// the once-only loading.

#include "CategoryTestSupport.h"

#include <QStandardItemModel>

#include <vector>

namespace {

using qortest::CategoryFixture;

// Copies a table's UTF-8 texts into a QStringList, keeping their order.
QStringList toList(const std::vector<const char*>& texts)
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Turns a table row's name into the name of the generated test case.
QString testName(const char* name)
{
    return QString::fromLatin1(name);
}

// Key suffixes in makeCategory's index order. A task's key is "Task<n>" followed by one of these;
// applications also use "StateApp2" for their second word of bits.
const char* const kSuffix[] = {"StateDrv", "StateInet", "StateSys", "StateApp"};

// ---------------------------------------------------------------- saving

struct SaveRow
{
    const char* name;
    int category;
    const char* prefix;
    std::vector<const char*> rows;
    // "key=text" as the file holds it.
    std::vector<const char*> keys;
};

// Worked bits: 2147483649 = 2^31 for B plus 2^0 for C, and the partly ticked E adds nothing.
// 1082130432 = 2^30 for A plus 2^23 for Z. Browsers get six bits per name: Chrome starts at 0,
// Firefox at 12 and Opera at 18. So a checked first child of Chrome (1), the fifth child of
// Firefox (2^16) and the second child of Opera (2^19) give 589825. A name that is not recognised
// takes the base of the row before it, or Chrome's base when it comes first.
const SaveRow kSaveRows[] = {
    {"DriveBInBitThirtyOneAsTenDigits",
     0,
     "Task0",
     {"+C:  (Local Disk)", "D:  (Data)", "+B:  (Floppy)", "~E:  (Backup)"},
     {"Task0StateDrv=2147483649"}},
    {"DriveAInBitThirtyZInBitTwentyThree", 0, "Task1", {"+A:  (Floppy)", "+Z:  (Net)"}, {"Task1StateDrv=1082130432"}},
    {"NothingTickedStillWritesZero", 0, "Task0", {"C:  (Local Disk)", "~D:  (Data)"}, {"Task0StateDrv=0"}},
    {"EmptyModelWritesZero", 2, "Task0", {}, {"Task0StateSys=0"}},
    {"EmptyApplicationModelWritesBothKeys", 3, "Task0", {}, {"Task0StateApp=0", "Task0StateApp2=0"}},
    {"TraceBitsBySixPerBrowserName",
     1,
     "Task0",
     {"Google Chrome:200000", "Mozilla Firefox:000000", "Mozilla Firefox:000020", "Opera:020000"},
     {"Task0StateInet=589825"}},
    {"UnknownBrowserTakesNumberOfRowBefore", 1, "Task0", {"Opera:000000", "Brave:200000"}, {"Task0StateInet=262144"}},
    {"UnknownFirstBrowserCountsAsChrome", 1, "Task0", {"Brave:020000", "Opera:000000"}, {"Task0StateInet=2"}},
    {"PartlyTickedTraceWritesNothing", 1, "Task0", {"+Safari:111111"}, {"Task0StateInet=0"}},
    {"SystemItemsByExactName",
     2,
     "Task0",
     {"+Icon Cache", "+Thumbnail Cache", "+Icon", "+Unknown item"},
     {"Task0StateSys=524296"}},
    {"ApplicationsSpreadOverTwoKeys",
     3,
     "Task0",
     {"+PowerISO", "+UltraISO", "Microsoft Word"},
     {"Task0StateApp=2147483648", "Task0StateApp2=1"}},
    {"WordViewerIsNotWord",
     3,
     "Task0",
     {"+Microsoft Word Viewer", "Microsoft Word"},
     {"Task0StateApp=1", "Task0StateApp2=0"}},
};

void PrintTo(const SaveRow& row, std::ostream* os)
{
    *os << row.name;
}

class TickMaskSave : public CategoryFixture, public ::testing::WithParamInterface<SaveRow>
{
};

// Discovered rows are removed first, so only the table's rows can set bits. saveStates is followed
// by saveTasksEdits, which writes the file that is then read back.
TEST_P(TickMaskSave, WritesTheBitsOfCheckedRows)
{
    const SaveRow& row = GetParam();
    auto category = qortest::makeCategory(row.category);
    category->buildEmptyModel();
    qortest::addRows(category->model(), toList(row.rows));
    category->saveStates(QString::fromLatin1(row.prefix));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    for (const QString& expected : toList(row.keys)) {
        // The key is the text before the first '='. storedText gives "-" for a missing key, so an
        // absent key fails the comparison instead of matching an empty value.
        const QString key = expected.section(QLatin1Char('='), 0, 0);
        EXPECT_EQ(key + QLatin1Char('=') + storedText(key), expected);
    }
    // Written as plain unsigned decimal text, never a signed or quoted form.
    const QByteArray file = qortest::readFile(iniFilePath());
    for (const QString& expected : toList(row.keys))
        EXPECT_TRUE(file.contains(expected.toUtf8())) << file.toStdString();
}

// Each table row's name becomes its test case name.
INSTANTIATE_TEST_SUITE_P(Categories, TickMaskSave, ::testing::ValuesIn(kSaveRows),
                         [](const ::testing::TestParamInfo<SaveRow>& info) {
                             return testName(info.param.name).toStdString();
                         });

// ---------------------------------------------------------------- loading

struct LoadRow
{
    const char* name;
    int category;
    int task;
    bool elevated;
    // "key=text" written into the file first.
    std::vector<const char*> keys;
    std::vector<const char*> rows;
    std::vector<const char*> after;
    int state;
};

// In these rows the switch state is 2 when every counted row is ticked or none is counted, 1 when
// only some are ticked, and 0 when none are ticked. Loading only adds ticks: a clear bit never
// removes an existing tick. For example, Task0StateDrv=2 ticks D (bit 1), and with C already
// ticked the state is 2.
const LoadRow kLoadRows[] = {
    {"BitThirtyOneTicksDriveB",
     0,
     0,
     false,
     {"Task0StateDrv=2147483649"},
     {"C:  (Local Disk)", "D:  (Data)", "B:  (Floppy)"},
     {"+C:  (Local Disk)", "D:  (Data)", "+B:  (Floppy)"},
     1},
    {"LoadingOnlyAddsTicks",
     0,
     0,
     false,
     {"Task0StateDrv=2"},
     {"+C:  (Local Disk)", "D:  (Data)"},
     {"+C:  (Local Disk)", "+D:  (Data)"},
     2},
    {"ClearBitKeepsTick",
     0,
     0,
     false,
     {"Task0StateDrv=0"},
     {"+C:  (Local Disk)", "D:  (Data)"},
     {"+C:  (Local Disk)", "D:  (Data)"},
     1},
    {"NoTickGivesStateZero",
     0,
     0,
     false,
     {},
     {"C:  (Local Disk)", "D:  (Data)"},
     {"C:  (Local Disk)", "D:  (Data)"},
     0},
    {"TaskOneReadsItsOwnKey",
     0,
     1,
     false,
     {"Task0StateDrv=2", "Task1StateDrv=1"},
     {"C:  (Local Disk)", "D:  (Data)"},
     {"+C:  (Local Disk)", "D:  (Data)"},
     1},
    {"EmptyDriveModelGivesStateTwo", 0, 0, false, {"Task0StateDrv=4294967295"}, {}, {}, 2},
    {"EmptyBrowserModelGivesStateTwo", 1, 0, false, {"Task0StateInet=4294967295"}, {}, {}, 2},
    {"EmptySystemModelGivesStateTwo", 2, 0, false, {"Task0StateSys=4294967295"}, {}, {}, 2},
    {"EmptyApplicationModelGivesStateTwo", 3, 0, false, {"Task0StateApp=4294967295"}, {}, {}, 2},
    {"BitThirteenTicksDownloadHistoryOfEveryFirefox",
     1,
     0,
     false,
     {"Task0StateInet=8192"},
     {"Google Chrome:000000", "Mozilla Firefox:000000", "Mozilla Firefox:000000"},
     {"Google Chrome:000000", "+Mozilla Firefox:020000", "+Mozilla Firefox:020000"},
     1},
    {"OnlyTraceRowsCount", 1, 0, false, {}, {"Google Chrome:222222"}, {"Google Chrome:222222"}, 2},
    {"UnknownBrowserLoadsBitsOfRowBefore",
     1,
     0,
     false,
     {"Task0StateInet=262144"},
     {"Opera:000000", "Brave:000000"},
     {"+Opera:200000", "+Brave:200000"},
     1},
    {"AdminItemsStayUntickedWithoutRights",
     2,
     0,
     false,
     {"Task0StateSys=11"},
     {"~!Application Compatibility Cache", "~!Font Cache", "Icon Cache", "Recycle Bin"},
     {"~!Application Compatibility Cache", "~!Font Cache", "+Icon Cache", "Recycle Bin"},
     1},
    {"AdminItemsDoNotCountWithoutRights",
     2,
     0,
     false,
     {"Task0StateSys=8"},
     {"~!Font Cache", "Icon Cache"},
     {"~!Font Cache", "+Icon Cache"},
     2},
    {"AdminItemsLoadWithRights",
     2,
     0,
     true,
     {"Task0StateSys=32"},
     {"WPF Font Cache", "Font Cache"},
     {"+WPF Font Cache", "Font Cache"},
     1},
    {"ItemWithoutBitStillCounts", 2, 0, false, {"Task0StateSys=8"}, {"Icon Cache", "Icon"}, {"+Icon Cache", "Icon"}, 1},
    {"BitFourTicksPaintShopPro",
     3,
     0,
     false,
     {"Task0StateApp=16"},
     {"Adobe Reader", "Corel Paint Shop Pro"},
     {"Adobe Reader", "+Corel Paint Shop Pro"},
     1},
    {"ApplicationsFromBothKeys",
     3,
     0,
     false,
     {"Task0StateApp=2147483648", "Task0StateApp2=1"},
     {"Microsoft Word", "PowerISO", "UltraISO"},
     {"Microsoft Word", "+PowerISO", "+UltraISO"},
     1},
    // Only a plug-in left with neither program nor traces is not counted
    // (the applications' own tests); a row naming none counts.
    {"ApplicationRowWithoutPluginCounts",
     3,
     0,
     false,
     {"Task0StateApp=16"},
     {"~!Adobe Reader", "Corel Paint Shop Pro"},
     {"~!Adobe Reader", "+Corel Paint Shop Pro"},
     1},
    {"SavedBitTicksUnavailableApplication", 3, 0, false, {"Task0StateApp=8"}, {"!Adobe Reader"}, {"+!Adobe Reader"}, 2},
};

void PrintTo(const LoadRow& row, std::ostream* os)
{
    *os << row.name;
}

class TickMaskLoad : public CategoryFixture, public ::testing::WithParamInterface<LoadRow>
{
};

TEST_P(TickMaskLoad, TicksRowsAndGivesSwitchState)
{
    const LoadRow& row = GetParam();
    // Elevation is set before loading because the system rows that need rights are only ticked
    // when it is "1".
    world.setVar("QOR_ELEVATED", QString::number(row.elevated));
    {
        // The inner scope destroys QSettings, which writes the keys to the file before loadStates
        // reads them.
        QSettings ini(iniFilePath(), QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Tasks"));
        for (const QString& key : toList(row.keys))
            ini.setValue(key.section(QLatin1Char('='), 0, 0), key.section(QLatin1Char('='), 1));
    }
    auto category = qortest::makeCategory(row.category);
    category->buildEmptyModel();
    qortest::addRows(category->model(), toList(row.rows));

    // The task number decides which "Task<n>" keys are read, and also which panel is given the
    // switch state.
    category->loadStates(row.task);

    EXPECT_EQ(qortest::describeRows(category->model()), toList(row.after));
    EXPECT_TRUE(category->base().ticksLoaded);
    // Each load sends exactly one switch-state message, for this task and category.
    EXPECT_EQ(switchLog, QStringList{QStringLiteral("t%1 c%2=%3").arg(row.task).arg(row.category).arg(row.state)});
}

INSTANTIATE_TEST_SUITE_P(Categories, TickMaskLoad, ::testing::ValuesIn(kLoadRows),
                         [](const ::testing::TestParamInfo<LoadRow>& info) {
                             return testName(info.param.name).toStdString();
                         });

// ---------------------------------------------------------------- load rules

// A row of each category that every bit set would tick.
const char* const kOneRow[] = {"C:  (Local Disk)", "Google Chrome:000000", "Icon Cache", "PowerISO"};

// A mask with bit 31 set makes the full round trip through the file. B and C come back ticked, and
// D, whose bit was never written, stays unticked.
TEST_F(CategoryFixture, TicksSurviveTheFileWithBitThirtyOne)
{
    qortest::AnyCategoryOf<CategoryHdd> saved;
    saved.buildEmptyModel();
    qortest::addRows(saved.model(), {QStringLiteral("+B:  (Floppy)"), QStringLiteral("+C:  (Local Disk)")});
    saved.saveStates(QStringLiteral("Task0"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());

    qortest::AnyCategoryOf<CategoryHdd> loaded;
    loaded.buildEmptyModel();
    qortest::addRows(loaded.model(), {QStringLiteral("B:  (Floppy)"), QStringLiteral("C:  (Local Disk)"),
                                      QStringLiteral("D:  (Data)")});
    loaded.loadStates(0);
    EXPECT_EQ(qortest::describeRows(loaded.model()),
              QStringList({QStringLiteral("+B:  (Floppy)"), QStringLiteral("+C:  (Local Disk)"),
                           QStringLiteral("D:  (Data)")}));
}

TEST_F(CategoryFixture, SecondLoadReadsNothing)
{
    // Once a category has loaded, a second load returns without ticking rows or telling the panel
    // anything, even though the file now holds a different mask.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        switchLog.clear();
        auto category = qortest::makeCategory(index);
        category->buildEmptyModel();
        qortest::addRows(category->model(), {QString::fromUtf8(kOneRow[index])});
        category->loadStates(0);
        const QStringList first = qortest::describeRows(category->model());

        // Another mask in the file and the tick taken away: the next load
        // neither ticks again nor tells the panel anything.
        const QString key = QStringLiteral("Task0") + QString::fromLatin1(kSuffix[index]);
        // Sets all 32 bits, so any row the second load read would come back ticked.
        SettingsStore::writeTasksValue(key, 0xFFFFFFFFu);
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        category->model()->item(0, 0)->setCheckState(Qt::Unchecked);
        // A browser's tick sits on its first trace child, so that child is cleared too.
        if (category->model()->item(0, 0)->rowCount() > 0)
            category->model()->item(0, 0)->child(0, 0)->setCheckState(Qt::Unchecked);
        const QStringList cleared = qortest::describeRows(category->model());
        category->loadStates(0);

        EXPECT_EQ(qortest::describeRows(category->model()), cleared) << first.join(QLatin1Char('|')).toStdString();
        // Only the first load's message is in the log.
        EXPECT_EQ(switchLog.size(), 1);
    }
}

TEST_F(CategoryFixture, TaskAboveOneTicksNothingAndCanStillLoadLater)
{
    // The Task2 keys hold every bit, yet loadStates(2) leaves the rows, ticksLoaded and the panel
    // untouched. Task 0 can still load afterwards, ticking the single row and reporting state 2.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        switchLog.clear();
        for (const char* task : {"Task0", "Task2"}) {
            SettingsStore::writeTasksValue(QString::fromLatin1(task) + QString::fromLatin1(kSuffix[index]),
                                           0xFFFFFFFFu);
            // StateApp2 is written for every category, but among these four only applications read
            // it.
            SettingsStore::writeTasksValue(QString::fromLatin1(task) + QStringLiteral("StateApp2"), 0xFFFFFFFFu);
            ASSERT_TRUE(SettingsStore::saveTasksEdits());
        }
        auto category = qortest::makeCategory(index);
        category->buildEmptyModel();
        qortest::addRows(category->model(), {QString::fromUtf8(kOneRow[index])});
        const QStringList untouched = qortest::describeRows(category->model());

        category->loadStates(2);
        EXPECT_EQ(qortest::describeRows(category->model()), untouched);
        EXPECT_FALSE(category->base().ticksLoaded);
        EXPECT_TRUE(switchLog.isEmpty());

        category->loadStates(0);
        EXPECT_TRUE(category->base().ticksLoaded);
        EXPECT_TRUE(qortest::describeRows(category->model()).first().startsWith(QLatin1Char('+')));
        EXPECT_EQ(switchLog, QStringList{QStringLiteral("t0 c%1=2").arg(index)});
    }
}

TEST_F(CategoryFixture, WithoutModelNothingIsWrittenOrLoaded)
{
    // An unrelated key is saved first, so the file exists and is not empty.
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateWL"), 1);
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        // These categories never build a model. saveStates adds no key and loadStates leaves
        // ticksLoaded false.
        auto category = qortest::makeCategory(index);
        category->saveStates(QStringLiteral("Task0"));
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        EXPECT_EQ(storedText(QStringLiteral("Task0") + QString::fromLatin1(kSuffix[index])), QStringLiteral("-"));
        category->loadStates(0);
        EXPECT_FALSE(category->base().ticksLoaded);
    }
    // The second application key is not written either, and no panel hears anything.
    EXPECT_EQ(storedText(QStringLiteral("Task0StateApp2")), QStringLiteral("-"));
    EXPECT_TRUE(switchLog.isEmpty());
}

}  // namespace
