// The application plug-ins category over plug-ins of the test's making: its
// rows and their notes, the saved ticks by name over both keys, the entry
// counts after a rescan, and the run from the snapshot's ticked names, a stop
// included. The plug-ins' own cleaners write their lines, which show which
// application was cleaned.

#include "CategoryRunRecorder.h"
#include "CategoryTestSupport.h"
#include "FakeAppPlugins.h"
#include "GuiThreadTaskRun.h"

#include "categories/Task.h"
#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "engine/CoreController.h"
#include "platform/RegistrySettings.h"

#include <QBrush>
#include <QStandardItemModel>

#include <memory>

using qortest::FakeApps;
using qortest::LogLines;
using qortest::RecordedWorker;

namespace {

// PowerISO's traces without its program give the model its "Notes" column.
const FakeApps kApps = {
    {"Adobe Reader", {1, false}},  {"Corel Paint Shop Pro", {0, true}},
    {"Microsoft Word", {3, true}}, {"Microsoft Word Viewer", {1, true}},
    {"PowerISO", {2, false}},      {"UltraISO", {0, true}},
};

// The line each fake plug-in's cleaner writes, so recorded lines show which plug-ins ran and in
// what order.
QString cleanLine(const QString& name)
{
    return QStringLiteral("Deleting links to %1 Recent Files").arg(name);
}

// Each test gets a discovery of its own, over its own plug-ins, and gives
// both back.
class AppCategoryFixture : public qortest::CategoryFixture
{
protected:
    // Each test starts with no discovery controller, and points the plug-in source at this
    // fixture's fakes and load counter.
    void SetUp() override
    {
        CategoryFixture::SetUp();
        CoreController::destroyForTest();
        qortest::useFakeApps(&fakes, &loads);
    }
    // The category goes first, while the controller whose application entries its rows point at
    // still exists.
    void TearDown() override
    {
        category.reset();
        CoreController::destroyForTest();
        // Clears the source so later tests do not reach this fixture's fakes, which are gone with
        // it.
        CoreController::setApplicationSourceForTest(nullptr, nullptr);
        CategoryFixture::TearDown();
    }

    // The plug-in, kept for its traces, detects again and finds none: its
    // program is gone and so are they.
    void loseTraces(const QString& name)
    {
        CoreController* core = CoreController::instance();
        // The plug-ins are loaded first, so the rescan works on the kept plug-in and finds its
        // entries set to 0.
        core->loadApplications();
        fakes[name].entries = 0;
        core->rescan(3);
    }

    // Each call replaces the previous category with a new one and builds a fresh model.
    QStandardItemModel* build()
    {
        category = std::make_unique<CategoryApp>();
        category->buildModel();
        return category->model;
    }

    // A per-test copy of kApps that tests change to alter what the plug-ins report.
    FakeApps fakes = kApps;
    // Counts plug-in loads, so tests can tell whether discovery ran again.
    int loads = 0;
    std::unique_ptr<CategoryApp> category;
};

// ---------------------------------------------------------------- the model

// What a row's cells show besides its check box.
struct CellsRow
{
    const char* count;
    // Column 3, in a four-column model.
    const char* note;
    Qt::GlobalColor noteColour;
    // Every cell of the row has a light grey background; otherwise each has the default brush.
    bool grey;
};

struct ModelCase
{
    const char* name;
    FakeApps fakes;
    // Plug-ins that lost their traces before the model was built.
    QStringList gone;
    QStringList headers;
    QStringList rows;
    QList<CellsRow> cells;
};

TEST_F(AppCategoryFixture, RowsShowEachPluginAndANoteOnlyForTracesWithoutTheirProgram)
{
    const ModelCase cases[] = {
        {"EachInstalledOrWithoutEntriesGivesThreeColumns",
         {{"Wordpad", {0, true}}, {"WinZip", {2, true}}, {"Adobe Reader", {1, false}}},
         {"Adobe Reader"},
         {"Name", "Entries", "Details"},
         {"~!Adobe Reader", "WinZip", "Wordpad"},
         {{"No entries", "", Qt::black, true},
          {"2 entries", "", Qt::black, false},
          {"No entries", "", Qt::black, false}}},
        {"TracesWithoutTheirProgramGiveFourColumns",
         {{"Windows Journal", {21, true}},
          {"WinRAR", {0, true}},
          {"Microsoft Word", {1, false}},
          {"Adobe Reader", {1, false}}},
         {"Adobe Reader"},
         {"Name", "Entries", "Details", "Notes"},
         // Capitals before small letters: "WinRAR" before "Windows Journal".
         {"~!Adobe Reader", "Microsoft Word", "WinRAR", "Windows Journal"},
         {{"No entries", "Application not detected", Qt::yellow, true},
          {"1 entry", "Application not detected, traces remain", Qt::blue, false},
          {"No entries", "", Qt::black, false},
          {"21 entries", "", Qt::black, false}}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new discovery, so its own fakes are loaded.
        CoreController::destroyForTest();
        fakes = c.fakes;
        for (const QString& name : c.gone)
            loseTraces(name);
        QStandardItemModel* model = build();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->objectName(), QStringLiteral("CategoryAppModel"));
        QStringList headers;
        // Headers are read from every column the model has, so a three-column model cannot pass as
        // four.
        for (int col = 0; col < model->columnCount(); ++col)
            headers << model->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(headers, c.headers);
        EXPECT_EQ(qortest::describeRows(model), c.rows);
        // Each row has exactly one CellsRow, in model order.
        ASSERT_EQ(model->rowCount(), c.cells.size());

        for (int r = 0; r < model->rowCount(); ++r) {
            const QStandardItem* nameItem = model->item(r, 0);
            const QString name = nameItem->text();
            SCOPED_TRACE(name.toStdString());
            const CellsRow& expected = c.cells.at(r);
            for (int col = 0; col < model->columnCount(); ++col) {
                const QStandardItem* cell = model->item(r, col);
                ASSERT_NE(cell, nullptr) << col;
                // No cell in any column may be edited.
                EXPECT_FALSE(cell->isEditable()) << col;
                EXPECT_EQ(cell->background(), expected.grey ? QBrush(Qt::lightGray) : QBrush()) << col;
            }
            EXPECT_EQ(nameItem->data(Qt::UserRole + 2), QVariant(name));
            EXPECT_FALSE(nameItem->icon().isNull());
            EXPECT_EQ(model->item(r, 1)->text(), QString::fromLatin1(expected.count));

            const QStandardItem* details = model->item(r, 2);
            EXPECT_FALSE(details->icon().isNull());
            // The details cell holds a pointer to the application's own entries list; the pointer
            // comparison shows it is that list and not a copy.
            EXPECT_EQ(details->data(Qt::UserRole + 1), QVariant(true));
            EXPECT_EQ(details->data(Qt::UserRole + 2).value<const QStringList*>(),
                      CoreController::instance()->applicationByName(name)->entries());

            // The note column is checked only in the four-column case.
            if (model->columnCount() == 4) {
                const QStandardItem* note = model->item(r, 3);
                EXPECT_EQ(note->text(), QString::fromLatin1(expected.note));
                // The colour is checked only where a note is shown.
                if (!note->text().isEmpty()) {
                    EXPECT_EQ(note->foreground(), QBrush(expected.noteColour));
                }
            }
        }
    }
}

TEST(AppCategoryCounts, TextsByNumber)
{
    const std::pair<int, const char*> rows[] = {
        {0, "No entries"}, {1, "1 entry"}, {2, "2 entries"}, {21, "21 entries"}};
    // 0 gives "No entries", 1 the singular, and any other count "N entries".
    for (const auto& [count, text] : rows)
        EXPECT_EQ(CategoryAppModel::entryCountText(count), QString::fromLatin1(text)) << count;
}

TEST_F(AppCategoryFixture, BuiltModelIsKeptWithItsTicks)
{
    QStandardItemModel* model = build();
    model->item(2, 0)->setCheckState(Qt::Checked);
    // A second build keeps the same model and its ticks.
    category->buildModel();
    EXPECT_EQ(category->model, model);
    EXPECT_EQ(model->item(2, 0)->checkState(), Qt::Checked);
    // Each of the six plug-ins was loaded once, so the second build did not rediscover them.
    EXPECT_EQ(loads, int(kApps.size()));
}

TEST_F(AppCategoryFixture, CountsFollowEachRowsPluginAfterARescan)
{
    QStandardItemModel* model = build();
    for (int r = 0; r < model->rowCount(); ++r)
        model->item(r, 1)->setText(QStringLiteral("stale"));
    fakes["Microsoft Word"].entries = 0;
    fakes["PowerISO"].entries = 1;
    fakes["Corel Paint Shop Pro"].entries = 5;

    // What the task controller does after a run.
    category->rescan();
    category->updateEntryCounts();

    const std::map<QString, QString> expected = {
        {"Adobe Reader", "1 entry"},      {"Corel Paint Shop Pro", "5 entries"},
        {"Microsoft Word", "No entries"}, {"Microsoft Word Viewer", "1 entry"},
        {"PowerISO", "1 entry"},          {"UltraISO", "No entries"},
    };
    ASSERT_EQ(model->rowCount(), int(expected.size()));
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->item(r, 0)->text();
        EXPECT_EQ(model->item(r, 1)->text(), expected.at(name)) << name.toStdString();
    }
}

TEST_F(AppCategoryFixture, WithoutModelCountsAreLeftAlone)
{
    // With no model built, updating the counts does nothing and builds none.
    CategoryApp app;
    app.updateEntryCounts();
    EXPECT_EQ(app.model, nullptr);
}

// ---------------------------------------------------------------- saved ticks

struct SaveRow
{
    const char* name;
    QStringList ticked;
    const char* stateApp;
    const char* stateApp2;
};

// The bit follows the plug-in's name, not the row. Word Viewer, fourth in the rows, is bit 0
// ("1"). Word is bit 17 (2^17 = 131072). PowerISO is bit 31, written unsigned as 2147483648.
// UltraISO is bit 0 of the second key.
TEST_F(AppCategoryFixture, TicksSaveTheBitsOfTheirNamesAndReadBack)
{
    const SaveRow rows[] = {
        {"WordViewerAloneSavesBitZero", {"Microsoft Word Viewer"}, "1", "0"},
        {"WordAloneSavesBitSeventeen", {"Microsoft Word"}, "131072", "0"},
        {"PowerIsoSavesBitThirtyOneUnsigned", {"PowerISO"}, "2147483648", "0"},
        {"UltraIsoSavesTheSecondKey", {"UltraISO"}, "0", "1"},
        {"NothingTickedSavesZeros", {}, "0", "0"},
    };
    QStringList untickedRows;
    // Taken in kApps order, which the describeRows comparison requires to match the model's row
    // order.
    for (const auto& [name, fake] : kApps)
        untickedRows << name;
    for (const SaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        QStandardItemModel* model = build();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (row.ticked.contains(model->item(r, 0)->text()))
                model->item(r, 0)->setCheckState(Qt::Checked);
        }
        category->saveStates(QStringLiteral("Task0"));
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        EXPECT_EQ(storedText(QStringLiteral("Task0StateApp")), QString::fromLatin1(row.stateApp));
        EXPECT_EQ(storedText(QStringLiteral("Task0StateApp2")), QString::fromLatin1(row.stateApp2));

        // A fresh model reads back the same ticks.
        QStandardItemModel* loaded = build();
        category->loadStates(0);
        QStringList expected = untickedRows;
        for (QString& text : expected) {
            if (row.ticked.contains(text))
                text.prepend(QLatin1Char('+'));
        }
        EXPECT_EQ(qortest::describeRows(loaded), expected);
    }
}

struct LoadRow
{
    const char* name;
    quint32 stateApp;
    quint32 stateApp2;
    QStringList rows;
    int state;
};

// Adobe Reader's plug-in lost its traces before the model was built; it
// cannot be ticked and does not count in the switch state.
TEST_F(AppCategoryFixture, SavedBitsTickTheirNamesAndTheSwitchLeavesOutPluginsWithNothing)
{
    // Bit 4 (16) is Corel Paint Shop Pro and bit 3 (8) is Adobe Reader. The switch reports 0 when
    // no counted row is ticked, 1 when some are, and 2 when all are. With 8 alone only Adobe
    // Reader is ticked, and it is not counted, so the state is 0. ~8u with the second key at 1
    // ticks every counted row and gives 2. A second key of ~1u ticks nothing, since only its bit 0
    // is read.
    const LoadRow rows[] = {
        {"BitFourTicksOnlyPaintShopPro",
         16,
         0,
         {"~!Adobe Reader", "+Corel Paint Shop Pro", "Microsoft Word", "Microsoft Word Viewer", "PowerISO", "UltraISO"},
         1},
        {"OtherBitsLeavePaintShopProUnticked",
         ~16u,
         0,
         {"+!Adobe Reader", "Corel Paint Shop Pro", "+Microsoft Word", "+Microsoft Word Viewer", "+PowerISO",
          "UltraISO"},
         1},
        {"BitThirtyOneAndTheSecondKey",
         2147483648u,
         1,
         {"~!Adobe Reader", "Corel Paint Shop Pro", "Microsoft Word", "Microsoft Word Viewer", "+PowerISO",
          "+UltraISO"},
         1},
        {"SetBitTicksARowTheUserCannot",
         8,
         0,
         {"+!Adobe Reader", "Corel Paint Shop Pro", "Microsoft Word", "Microsoft Word Viewer", "PowerISO", "UltraISO"},
         0},
        {"EveryCountedRowTickedGivesStateTwo",
         ~8u,
         1,
         {"~!Adobe Reader", "+Corel Paint Shop Pro", "+Microsoft Word", "+Microsoft Word Viewer", "+PowerISO",
          "+UltraISO"},
         2},
        {"SecondKeyHasOnlyBitZero",
         0,
         ~1u,
         {"~!Adobe Reader", "Corel Paint Shop Pro", "Microsoft Word", "Microsoft Word Viewer", "PowerISO", "UltraISO"},
         0},
    };
    // Done once; each row builds its model after this loss.
    loseTraces(QStringLiteral("Adobe Reader"));
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared so each row's loadStates report is checked alone.
        switchLog.clear();
        SettingsStore::writeTasksValue(QStringLiteral("Task0StateApp"), row.stateApp);
        SettingsStore::writeTasksValue(QStringLiteral("Task0StateApp2"), row.stateApp2);
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        QStandardItemModel* model = build();
        category->loadStates(0);
        EXPECT_EQ(qortest::describeRows(model), row.rows);
        // One report per load: task 0, category 3, with the row's state.
        EXPECT_EQ(switchLog, QStringList{QStringLiteral("t0 c3=%1").arg(row.state)});
    }
}

TEST_F(AppCategoryFixture, PluginLeftWithNothingSinceTheBuildNoLongerCounts)
{
    // Every bit but bit 3, so Adobe Reader stays unticked and every other row is ticked.
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateApp"), ~8u);
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateApp2"), 1);
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    QStandardItemModel* model = build();
    // A run cleaned Adobe Reader's traces; its row stays as it was built.
    loseTraces(QStringLiteral("Adobe Reader"));
    category->loadStates(0);
    EXPECT_EQ(qortest::describeRows(model).first(), QStringLiteral("Adobe Reader"));
    // State 2 although Adobe Reader is unticked: a plug-in with nothing left when the load runs is
    // not counted, even if its row was built earlier.
    EXPECT_EQ(switchLog, QStringList{QStringLiteral("t0 c3=2")});
}

// ---------------------------------------------------------------- the run

RunSnapshot snapshotTicking(const QStringList& texts)
{
    // Each ticked name goes into category 3's checked rows, as both text and data.
    RunSnapshot snapshot;
    snapshot.taskIndex = 0;
    for (const QString& text : texts)
        snapshot.checkedRows[3].append({text, QVariant(text)});
    return snapshot;
}

// What every worker run records first, even when nothing gets cleaned.
const QStringList kBar = {"bar shown 1", "bar 0 1 Process: Application plugins"};

struct RunRow
{
    const char* name;
    QStringList ticked;
    QStringList cleaned;
};

// Plug-ins are cleaned in their own order, whatever the tick order. A name must match a plug-in's
// whole name, case included: "Microsoft", "microsoft word", "PowerISO " and an unknown "Wordpad"
// clean nothing.
TEST_F(AppCategoryFixture, RunCleansThePluginsWhoseNamesAreTickedInPluginOrder)
{
    const RunRow rows[] = {
        {"WordViewerAloneCleansNotWord", {"Microsoft Word Viewer"}, {"Microsoft Word Viewer"}},
        {"WordAloneCleansNotWordViewer", {"Microsoft Word"}, {"Microsoft Word"}},
        {"PluginOrderNotTickOrder",
         {"UltraISO", "Adobe Reader", "Corel Paint Shop Pro"},
         {"Adobe Reader", "Corel Paint Shop Pro", "UltraISO"}},
        {"PartsOfNamesTickNothing", {"Microsoft", "Word Viewer", "microsoft word", "PowerISO ", "Wordpad"}, {}},
    };
    // Loaded once; every row's run uses these same plug-ins.
    CoreController::instance()->loadApplications();
    for (const RunRow& row : rows) {
        SCOPED_TRACE(row.name);
        CategoryApp app;
        RecordedWorker worker(snapshotTicking(row.ticked));
        EXPECT_TRUE(app.run(&worker.thread, worker.thread.snapshot()));
        QStringList expected = kBar;
        // With nothing cleaned, the run records only the bar lines: no start or finish lines.
        if (!row.cleaned.isEmpty()) {
            // "1|" and "2|" lines appear in the log with two and four spaces of indent, as the
            // worker-less test shows.
            expected << "NL"
                     << "1|Application plugins cleaning: started";
            for (const QString& name : row.cleaned)
                expected << "2|" + cleanLine(name);
            expected << "1|Application plugins cleaning finished successfully";
        }
        EXPECT_EQ(worker.lines, expected);
        // The run works from its snapshot alone.
        EXPECT_EQ(app.model, nullptr);
    }
}

TEST_F(AppCategoryFixture, RunNeverLoadsAPlugin)
{
    CategoryApp app;
    RecordedWorker worker(snapshotTicking({"Microsoft Word"}));
    // With no plug-ins loaded, the run finds none to clean, loads none itself, and still returns
    // true.
    EXPECT_TRUE(app.run(&worker.thread, worker.thread.snapshot()));
    EXPECT_EQ(worker.lines, kBar);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(CoreController::instance()->applicationCount(), 0);
    EXPECT_EQ(app.model, nullptr);
}

TEST_F(AppCategoryFixture, RunWithoutWorkerWritesStraightToTheLog)
{
    CoreController::instance()->loadApplications();
    // Collects the lines the run writes to the log while no worker is given.
    LogLines log;
    CategoryApp app;
    EXPECT_TRUE(app.run(nullptr, snapshotTicking({"Microsoft Word Viewer"})));
    // The empty first line stands where a worker run records "NL".
    EXPECT_EQ(log.lines, QStringList({
                             "",
                             "  Application plugins cleaning: started",
                             "    " + cleanLine("Microsoft Word Viewer"),
                             "  Application plugins cleaning finished successfully",
                         }));
}

struct StopRow
{
    const char* name;
    // The cleaner's line after which the stop is asked; null: before the run.
    const char* stopAfter;
    QStringList lines;
};

// The plug-in being cleaned when the stop is asked still finishes; none after it runs, and the run
// ends with "stopped" instead of "finished successfully". The run returns true in every case.
TEST_F(AppCategoryFixture, StopEndsTheRunAfterThePluginBeingCleaned)
{
    const StopRow rows[] = {
        {"AfterTheFirstNoFurtherClean",
         "Adobe Reader",
         {"NL", "1|Application plugins cleaning: started", "2|" + cleanLine("Adobe Reader"),
          "1|Application plugins cleaning stopped"}},
        // The loop ends anyway, but with the stop set: still no success.
        {"DuringTheLastStillStopped",
         "UltraISO",
         {"NL", "1|Application plugins cleaning: started", "2|" + cleanLine("Adobe Reader"),
          "2|" + cleanLine("Microsoft Word"), "2|" + cleanLine("UltraISO"), "1|Application plugins cleaning stopped"}},
        // Adobe Reader, first in line, is not ticked: the loop ends after it.
        {"BeforeTheRunNothingCleaned", nullptr, {}},
    };
    CoreController::instance()->loadApplications();
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Without a stop-after line, Adobe Reader is left out of the ticks.
        const QStringList ticked = row.stopAfter ? QStringList{"Adobe Reader", "Microsoft Word", "UltraISO"}
                                                 : QStringList{"Microsoft Word", "UltraISO"};
        CategoryApp app;
        RecordedWorker worker(snapshotTicking(ticked));
        if (row.stopAfter) {
            // Asks for the stop as soon as the named plug-in's clean line is recorded, which is
            // while that plug-in is being cleaned.
            worker.onSimpleLine = [&worker, &row](const QString& text) {
                if (text == cleanLine(QString::fromLatin1(row.stopAfter)))
                    worker.thread.setStopRequested(true);
            };
        } else {
            worker.thread.setStopRequested(true);
        }
        EXPECT_TRUE(app.run(&worker.thread, worker.thread.snapshot()));
        // Only the lines after the bar are compared.
        EXPECT_EQ(worker.lines.mid(kBar.size()), row.lines);
    }
}

// The discovery controller's own plug-ins over a registry holding the recent
// files of two applications: the run cleans the ticked one's values only,
// and the counts after the rescan say so.
class KnownAppsCategoryFixture : public qortest::CategoryFixture
{
protected:
    void SetUp() override
    {
        CategoryFixture::SetUp();
        // The discovery here uses the controller's own plug-ins, not fakes, so it starts fresh.
        CoreController::destroyForTest();
    }
    void TearDown() override
    {
        CoreController::destroyForTest();
        CategoryFixture::TearDown();
    }

    // The names of the values under the key.
    static QStringList valuesOf(const QString& key) { return platform::RegistrySettings(key).childKeys(); }

    const QString paintKey = QStringLiteral(
        "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List");
    const QString rarKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\WinRAR\\ArcHistory");
};

TEST_F(KnownAppsCategoryFixture, RunCleansOnlyTheTickedApplicationsValues)
{
    {
        // The registry objects are scoped, so they are gone before discovery reads the keys.
        platform::RegistrySettings paint(paintKey);
        paint.setValue(QStringLiteral("File1"), QStringLiteral("C:\\a.bmp"));
        paint.setValue(QStringLiteral("File2"), QStringLiteral("C:\\b.bmp"));
        platform::RegistrySettings rar(rarKey);
        rar.setValue(QStringLiteral("0"), QStringLiteral("C:\\a.rar"));
    }
    CategoryApp app;
    app.buildModel();
    QStandardItemModel* model = app.model;
    ASSERT_NE(model, nullptr);
    // Neither program is there: their traces remain.
    EXPECT_EQ(qortest::describeRows(model), QStringList({"MS Paint", "WinRAR"}));
    ASSERT_EQ(model->columnCount(), 4);
    QStringList counts;
    for (int r = 0; r < model->rowCount(); ++r)
        counts << model->item(r, 1)->text() + " / " + model->item(r, 3)->text();
    EXPECT_EQ(counts, QStringList({"2 entries / Application not detected, traces remain",
                                   "1 entry / Application not detected, traces remain"}));

    // Row 1 is WinRAR.
    model->item(1, 0)->setCheckState(Qt::Checked);
    // The ticked names are gathered from the model, as a task does before it fills a snapshot.
    QStringList ticked;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->item(r, 0)->checkState() == Qt::Checked)
            ticked << model->item(r, 0)->text();
    }
    RecordedWorker worker(snapshotTicking(ticked));
    EXPECT_TRUE(app.run(&worker.thread, worker.thread.snapshot()));
    EXPECT_EQ(worker.lines.mid(kBar.size()), QStringList({
                                                 "NL",
                                                 "1|Application plugins cleaning: started",
                                                 "2|" + cleanLine("WinRAR"),
                                                 "1|Application plugins cleaning finished successfully",
                                             }));
    // WinRAR's value is deleted; Paint's two values, not ticked, are kept.
    EXPECT_EQ(valuesOf(rarKey), QStringList());
    EXPECT_EQ(valuesOf(paintKey), QStringList({"File1", "File2"}));

    // What the task controller does after a run.
    app.rescan();
    // Counts are set again from the rescan: Paint still has 2, WinRAR now none.
    app.updateEntryCounts();
    EXPECT_EQ(model->item(0, 1)->text(), QStringLiteral("2 entries"));
    EXPECT_EQ(model->item(1, 1)->text(), QStringLiteral("No entries"));
}

// The session-end run: a task on the GUI thread, without a worker, takes its
// ticks from its own model and reports to the window and the log directly.
TEST(AppCategoryInTask, RunOnTheGuiThreadCleansTheModelsTickedRows)
{
    qortest::ScopedTestEnvironment world;
    // The fake plug-ins' source outlives the program that uses them.
    struct SourceReset
    {
        // Declared before the program, so it is destroyed after the program, and the source is
        // cleared on every way out of the test, early ASSERT returns included.
        ~SourceReset() { CoreController::setApplicationSourceForTest(nullptr, nullptr); }
    } sourceReset;
    qortest::GuiThreadTaskRun program;
    FakeApps fakes = kApps;
    int loads = 0;
    // Set before the program starts, so the task's discovery loads these fakes.
    qortest::useFakeApps(&fakes, &loads);
    Task* task = program.start();
    ASSERT_NE(task, nullptr);
    // The task's own application model, whose ticks the run uses in place of a snapshot.
    QStandardItemModel* model = task->categoryModel(3);
    ASSERT_NE(model, nullptr);
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->item(r, 0)->text();
        if (name == QLatin1String("Microsoft Word Viewer") || name == QLatin1String("PowerISO"))
            model->item(r, 0)->setCheckState(Qt::Checked);
    }

    // With no worker, the bar is shown and initialised directly, and the cleaning lines go
    // straight to the log, in plug-in order.
    EXPECT_EQ(program.runFromBar(task, QStringLiteral("Process: Application plugins"), 7),
              QStringList({
                  "bar shown 1",
                  "bar init 0 1 Process: Application plugins",
                  "log:",
                  "log:  Application plugins cleaning: started",
                  "log:    " + cleanLine("Microsoft Word Viewer"),
                  "log:    " + cleanLine("PowerISO"),
                  "log:  Application plugins cleaning finished successfully",
              }));
}

}  // namespace
