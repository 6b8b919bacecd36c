// The privacy-level presets over one machine (two browsers, the twenty system
// items, three applications of which one can no longer be ticked, two
// drives), with and without administrator rights: every model's ticks and
// the five switches, and whose switches they are. Then the manual ticks a
// task keeps aside while a preset is in force, and puts back.

#include "CategoryTestSupport.h"
#include "FakeAppPlugins.h"

#include "categories/Categories.h"
#include "categories/Task.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"

#include <QStandardItemModel>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

using qortest::describeRows;

namespace {

constexpr int kDrives = 0;
constexpr int kInternet = 1;
constexpr int kSystem = 2;
constexpr int kApps = 3;

const QStringList kAdminItems = {"Application Compatibility Cache", "Font Cache", "WPF Font Cache",
                                 ".NET Framework Logs", "System Temporary Files"};

// The row of column 0 (or, with `child`, that browser's child) whose text is
// `text`; null when there is none.
QStandardItem* rowNamed(QStandardItemModel* model, const QString& text, const QString& child = QString())
{
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* item = model->item(r, 0);
        if (!item || item->text() != text)
            continue;
        if (child.isEmpty())
            return item;
        for (int c = 0; c < item->rowCount(); ++c) {
            if (item->child(c, 0)->text() == child)
                return item->child(c, 0);
        }
    }
    return nullptr;
}

// Two browsers, found in this empty world; three applications, Adobe Reader
// found with traces that are gone since, so that the user can no longer
// tick it; the drives are added to the task's own model.
class PresetsFixture : public qortest::CategoryFixture
{
protected:
    void SetUp() override
    {
        CategoryFixture::SetUp();
        delete g_settingsStore;
        g_settingsStore = new SettingsStore;
        for (const char* name : {"Opera", "Mozilla Firefox"})
            ASSERT_TRUE(g_settingsStore->addBrowser(QString::fromLatin1(name), QString()));
        CoreController::destroyForTest();
        qortest::useFakeApps(&fakes, &loads);
        CoreController* core = CoreController::instance();
        ASSERT_EQ(core->loadApplications(), 3);
        fakes["Adobe Reader"].entries = 0;
        core->rescan(3);
    }
    void TearDown() override
    {
        task.reset();
        CoreController::destroyForTest();
        CoreController::setApplicationSourceForTest(nullptr, nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        CategoryFixture::TearDown();
    }

    // Task 0 with its four models under the rights given, and ticks of the
    // user's own that no preset keeps: a cookie list, an item no level names,
    // one that needs administrator rights, an application and a drive.
    void makeTask(bool elevated)
    {
        world.setVar("QOR_ELEVATED", elevated ? QStringLiteral("1") : QStringLiteral("0"));
        task.reset();
        task = std::make_unique<Task>(QStringLiteral("Manual task"), 0);
        // The test world's own drive is replaced by the fixture's two.
        model(kDrives)->removeRows(0, model(kDrives)->rowCount());
        qortest::addRows(model(kDrives), {QStringLiteral("C:  (Local Disk)"), QStringLiteral("+E:  (Data)")});
        rowNamed(model(kInternet), QStringLiteral("Mozilla Firefox"))->setCheckState(Qt::Checked);
        rowNamed(model(kInternet), QStringLiteral("Mozilla Firefox"), QStringLiteral("Cookies"))
            ->setCheckState(Qt::Checked);
        for (const char* name : {"Shell Extension Cache", "Font Cache"})
            rowNamed(model(kSystem), QString::fromLatin1(name))->setCheckState(Qt::Checked);
        rowNamed(model(kApps), QStringLiteral("WinZip"))->setCheckState(Qt::Checked);
        switchLog.clear();
    }

    QStandardItemModel* model(int category) { return task->categories()->model(category); }

    // The four models as describeRows gives them, by CategoryIndex.
    std::array<QStringList, 4> allRows()
    {
        return {describeRows(model(0)), describeRows(model(1)), describeRows(model(2)), describeRows(model(3))};
    }

    qortest::FakeApps fakes = {{"Adobe Reader", {1, false}}, {"PowerISO", {2, false}}, {"WinZip", {0, true}}};
    int loads = 0;
    std::unique_ptr<Task> task;
};

// ---------------------------------------------------------------- presets

struct PresetRow
{
    int level;
    // The browsers' children in the model's order: Cookies, Download
    // History, Entered Site Addresses, Form data and Passwords, History,
    // Temporary Internet Files.
    const char* children;
    // Every system row the process may tick, or these.
    bool everySystemRow;
    QStringList systemTicked;
    bool appsTicked;
    bool drivesTicked;
    QStringList switches;
};

const QStringList kLevel0System = {"Clipboard Content", "Invalid Desktop Shortcuts", "User's Temporary Files",
                                   "System Temporary Files"};
const QStringList kLevel1System = kLevel0System + QStringList{"Recently Opened Files", "Recent Documents"};
const QStringList kLevel2System = kLevel1System + QStringList{"Run History", "Thumbnail Cache", "MFU Registry Traces",
                                                              "Lists of Taskbar/Start menu files"};
const QStringList kLevel3System = kLevel2System + QStringList{"Recycle Bin", "Icon Cache"};

const PresetRow kPresetRows[] = {
    {0, "000002", false, kLevel0System, false, false, {"0", "1", "1", "0", "0"}},
    {1, "002022", false, kLevel1System, true, false, {"0", "1", "1", "2", "0"}},
    {2, "222222", false, kLevel2System, true, false, {"0", "2", "1", "2", "0"}},
    {3, "222222", false, kLevel3System, true, false, {"0", "2", "1", "2", "2"}},
    {4, "222222", true, {}, true, true, {"2", "2", "2", "2", "2"}},
};

void PrintTo(const PresetRow& row, std::ostream* os)
{
    *os << "level " << row.level;
}

// The system rows after a preset: a row the process lacks the rights for
// keeps what it had (Font Cache ticked by the user, the others partly
// checked as the model shows them); level 4 does not clear, but ticks every
// other row anyway.
QStringList systemRowsAfter(const PresetRow& row, bool elevated)
{
    QStringList rows;
    for (int i = 0; i < SystemInfo::itemCount(); ++i) {
        const QString name = SystemInfo::itemName(i);
        if (!elevated && kAdminItems.contains(name))
            rows << (name == QLatin1String("Font Cache") ? QStringLiteral("+!") : QStringLiteral("~!")) + name;
        else
            rows << ((row.everySystemRow || row.systemTicked.contains(name)) ? QStringLiteral("+") : QString()) + name;
    }
    return rows;
}

class PresetLevels : public PresetsFixture, public ::testing::WithParamInterface<std::tuple<PresetRow, bool>>
{
};

TEST_P(PresetLevels, TickTheLevelsRowsAndSetTheSwitches)
{
    const auto& [row, elevated] = GetParam();
    makeTask(elevated);
    task->applyPrivacyLevel(row.level, 0);

    const QString children = QString::fromLatin1(row.children);
    EXPECT_EQ(describeRows(model(kInternet)), QStringList({"+Mozilla Firefox:" + children, "+Opera:" + children}));
    EXPECT_EQ(describeRows(model(kSystem)), systemRowsAfter(row, elevated));
    // Adobe Reader is found but neither installed nor holding traces: it
    // keeps its state through the clearing and every level.
    const QString app = row.appsTicked ? QStringLiteral("+") : QString();
    EXPECT_EQ(describeRows(model(kApps)), QStringList({"~!Adobe Reader", app + "PowerISO", app + "WinZip"}));
    const QString drive = row.drivesTicked ? QStringLiteral("+") : QString();
    EXPECT_EQ(describeRows(model(kDrives)), QStringList({drive + "C:  (Local Disk)", drive + "E:  (Data)"}));

    QStringList switches;
    for (int category = 0; category < 5; ++category)
        switches << QStringLiteral("t0 c%1=%2").arg(category).arg(row.switches.at(category));
    EXPECT_EQ(switchLog, switches);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetLevels, ::testing::Combine(::testing::ValuesIn(kPresetRows), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<PresetRow, bool>>& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) +
                                    (std::get<1>(info.param) ? "Elevated" : "NotElevated");
                         });

TEST_F(PresetsFixture, LevelsOutsideTheSliderChangeNothing)
{
    makeTask(false);
    const auto before = allRows();
    for (int level : {-1, 5}) {
        task->applyPrivacyLevel(level, 0);
        EXPECT_EQ(allRows(), before) << level;
    }
    EXPECT_TRUE(switchLog.isEmpty()) << switchLog.join(QLatin1Char(' ')).toStdString();
}

TEST_F(PresetsFixture, ModelsNotYetBuiltAreBuiltFirst)
{
    world.setVar("QOR_ELEVATED", QStringLiteral("1"));
    Categories categories(0);
    categories.presetCasualSnooping(0);
    EXPECT_EQ(describeRows(categories.model(kInternet)), QStringList({"+Mozilla Firefox:002022", "+Opera:002022"}));
    EXPECT_EQ(describeRows(categories.model(kApps)), QStringList({"~!Adobe Reader", "+PowerISO", "+WinZip"}));
    EXPECT_TRUE(rowNamed(categories.model(kSystem), QStringLiteral("System Temporary Files"))->checkState() ==
                Qt::Checked);
}

// Whose switches a preset sets: a target names the task; without one, the
// task whose page is on show (none on the Tools page). The ticks are those
// of the task that runs the preset, whatever the target.
TEST_F(PresetsFixture, SwitchesAreTheTargetsOrThoseOfTheTaskOnShow)
{
    struct Row
    {
        int page;
        int target;
        const char* panel;  // "t<n>", or empty for none
    };
    const Row rows[] = {
        {0, -1, "t0"}, {1, -1, "t1"}, {2, -1, ""}, {0, 1, "t1"}, {1, 1, "t1"}, {2, 1, "t1"}, {1, 0, "t0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "page " << row.page << " target " << row.target);
        makeTask(false);
        TaskController::instance()->slotTaskSwitched(row.page);
        task->applyPrivacyLevel(3, row.target);
        QStringList expected;
        if (*row.panel) {
            for (const char* state : {"c0=0", "c1=2", "c2=1", "c3=2", "c4=2"})
                expected << QStringLiteral("%1 %2").arg(QString::fromLatin1(row.panel), QString::fromLatin1(state));
        }
        EXPECT_EQ(switchLog, expected);
        EXPECT_EQ(describeRows(model(kDrives)), QStringList({"C:  (Local Disk)", "E:  (Data)"}));
        EXPECT_EQ(describeRows(model(kApps)), QStringList({"~!Adobe Reader", "+PowerISO", "+WinZip"}));
    }
}

// ---------------------------------------------------------------- manual ticks

TEST_F(PresetsFixture, SavedManualTicksHoldEachRowAndEachBrowsersChildren)
{
    makeTask(false);
    rowNamed(model(kInternet), QStringLiteral("Mozilla Firefox"), QStringLiteral("History"))
        ->setCheckState(Qt::Checked);
    // Partly checked is not checked.
    rowNamed(model(kInternet), QStringLiteral("Opera"))->setCheckState(Qt::PartiallyChecked);
    rowNamed(model(kInternet), QStringLiteral("Opera"), QStringLiteral("Download History"))
        ->setCheckState(Qt::PartiallyChecked);
    rowNamed(model(kInternet), QStringLiteral("Opera"), QStringLiteral("Temporary Internet Files"))
        ->setCheckState(Qt::Checked);
    task->saveManualTicks();

    const QList<bool> internet = {true,  true,  false, false, false, true,  false,  // Mozilla Firefox
                                  false, false, false, false, false, false, true};  // Opera
    EXPECT_EQ(task->manualTicks(kInternet), internet);
    EXPECT_EQ(task->manualTicks(kDrives), QList<bool>({false, true}));
    EXPECT_EQ(task->manualTicks(kApps), QList<bool>({false, false, true}));
    // Font Cache is beyond this process's rights, but ticked all the same.
    QList<bool> system;
    for (int i = 0; i < SystemInfo::itemCount(); ++i)
        system << QStringList({"Shell Extension Cache", "Font Cache"}).contains(SystemInfo::itemName(i));
    EXPECT_EQ(task->manualTicks(kSystem), system);
    EXPECT_TRUE(task->manualTicks(4).isEmpty());

    // Saving again starts afresh.
    task->categories()->clearAllTicks();
    task->saveManualTicks();
    EXPECT_EQ(task->manualTicks(kInternet), QList<bool>(14, false));
}

TEST_F(PresetsFixture, RestoringAfterAPresetBringsBackTheUsersTicks)
{
    makeTask(false);
    const auto before = allRows();
    // Nothing kept yet: nothing changes.
    task->restoreManualTicks();
    EXPECT_EQ(allRows(), before);

    task->saveManualTicks();
    task->applyPrivacyLevel(4, 0);
    ASSERT_NE(allRows(), before);
    task->restoreManualTicks();
    EXPECT_EQ(allRows(), before);
}

// The kept entries go to the rows by position while both last: a browser
// gone leaves entries no row takes, a browser found since keeps its state.
TEST_F(PresetsFixture, RestoringWithABrowserFewerOrMoreSetsTheRowsThatMatch)
{
    for (const bool more : {false, true}) {
        SCOPED_TRACE(more ? "one more" : "one fewer");
        makeTask(false);
        rowNamed(model(kInternet), QStringLiteral("Opera"), QStringLiteral("History"))->setCheckState(Qt::Checked);
        task->saveManualTicks();
        task->categories()->clearAllTicks();
        if (more)
            qortest::addRows(model(kInternet), {QStringLiteral("+Safari:020000")});
        else
            model(kInternet)->removeRow(1);

        task->restoreManualTicks();
        QStringList expected = {QStringLiteral("+Mozilla Firefox:200000")};
        if (more)
            expected << QStringLiteral("Opera:000020") << QStringLiteral("+Safari:020000");
        EXPECT_EQ(describeRows(model(kInternet)), expected);
    }
}

// A false entry unticks a row, but leaves a partly checked one as it is (a
// row the user cannot tick shows so); a browser's child has no such
// exception, and a true entry ticks a partly checked row.
TEST_F(PresetsFixture, FalseEntryLeavesAPartlyCheckedRowPartlyChecked)
{
    struct Row
    {
        int category;
        const char* row;
        const char* child;
        Qt::CheckState saved;
        Qt::CheckState restored;
    };
    const Row rows[] = {
        {kDrives, "C:  (Local Disk)", "", Qt::Unchecked, Qt::PartiallyChecked},
        {kDrives, "E:  (Data)", "", Qt::Checked, Qt::Checked},
        {kInternet, "Opera", "", Qt::Unchecked, Qt::PartiallyChecked},
        {kInternet, "Mozilla Firefox", "", Qt::Checked, Qt::Checked},
        {kInternet, "Opera", "History", Qt::Unchecked, Qt::Unchecked},
        {kSystem, "Recycle Bin", "", Qt::Unchecked, Qt::PartiallyChecked},
        {kSystem, "Shell Extension Cache", "", Qt::Checked, Qt::Checked},
        {kSystem, "WPF Font Cache", "", Qt::PartiallyChecked, Qt::PartiallyChecked},
        {kApps, "PowerISO", "", Qt::Unchecked, Qt::PartiallyChecked},
        {kApps, "WinZip", "", Qt::Checked, Qt::Checked},
    };
    makeTask(false);
    const auto item = [this](const Row& row) {
        return rowNamed(model(row.category), QString::fromLatin1(row.row), QString::fromLatin1(row.child));
    };
    for (const Row& row : rows) {
        ASSERT_NE(item(row), nullptr) << row.row << " " << row.child;
        EXPECT_EQ(item(row)->checkState(), row.saved) << row.row << " " << row.child;
    }
    task->saveManualTicks();
    for (const Row& row : rows)
        item(row)->setCheckState(Qt::PartiallyChecked);
    task->restoreManualTicks();
    for (const Row& row : rows)
        EXPECT_EQ(item(row)->checkState(), row.restored) << row.row << " " << row.child;
}

}  // namespace
