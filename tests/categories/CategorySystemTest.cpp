// The system items category: its rows as discovery gives them, with and
// without administrator rights, the saved ticks over the real rows, the entry
// counts after a run, and the run's own log lines, a stop included.

#include "CategoryRunRecorder.h"
#include "CategoryTestSupport.h"
#include "GuiThreadTaskRun.h"
#include "SystemCategoryFixture.h"

#include "categories/Task.h"
#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/LogView.h"
#include "core/ProgressController.h"
#include "core/RunSnapshot.h"
#include "core/WipingThread.h"
#include "engine/CoreController.h"
#include "engine/SystemInfo.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeTestSupport.h"
#include "platform/KnownFolders.h"
#include "support/HostileTrees.h"

#include <QBrush>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardItemModel>

#include <functional>
#include <memory>
#include <vector>

namespace {

using systemtest::kAdminItems;
using systemtest::kClipboard;
using systemtest::SystemCategoryFixture;

// ---------------------------------------------------------------- the model

TEST_F(SystemCategoryFixture, RowsShowEveryItemAndTheRightsItLacks)
{
    // Each pass builds the model afresh: without rights it carries a fourth column for the rights
    // note, and with rights it has three columns.
    for (const bool elevated : {false, true}) {
        SCOPED_TRACE(elevated ? "elevated" : "not elevated");
        QStandardItemModel* model = build(elevated);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->objectName(), QStringLiteral("CategorySystemModel"));
        EXPECT_EQ(model->columnCount(), elevated ? 3 : 4);
        // The items' own order, unsorted.
        EXPECT_EQ(qortest::describeRows(model), rowsWith(elevated, {}));

        // Row r is compared with the core's systemInfo(r), so row order must equal item number
        // order.
        const CoreController* core = CoreController::instance();
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString name = model->item(r, 0)->text();
            SCOPED_TRACE(name.toStdString());
            // A row lacks rights only when the run is not elevated and its name is an
            // administrator item; every cell of such a row gets a light grey background.
            const bool lacksRights = !elevated && kAdminItems.contains(name);
            for (int c = 0; c < model->columnCount(); ++c) {
                const QStandardItem* cell = model->item(r, c);
                ASSERT_NE(cell, nullptr) << c;
                EXPECT_FALSE(cell->isEditable()) << c;
                EXPECT_EQ(cell->background(), lacksRights ? QBrush(Qt::lightGray) : QBrush()) << c;
            }
            EXPECT_FALSE(model->item(r, 0)->icon().isNull());
            if (!elevated) {
                const QStandardItem* note = model->item(r, 3);
                // Rows that have their rights get an empty note, so the fourth column is filled on
                // every row.
                EXPECT_EQ(note->text(), lacksRights ? QStringLiteral("Run as Administrator required") : QString());
                if (lacksRights) {
                    EXPECT_EQ(note->foreground(), QBrush(Qt::red));
                }
            }

            const QStandardItem* count = model->item(r, 1);
            const QStandardItem* details = model->item(r, 2);
            // The clipboard row has no count text and no details data, so continue skips the count
            // checks for it.
            if (name == kClipboard) {
                EXPECT_EQ(count->text(), QString());
                EXPECT_FALSE(details->data(Qt::UserRole + 1).isValid());
                EXPECT_FALSE(details->data(Qt::UserRole + 2).isValid());
                continue;
            }
            // Nothing to find in an empty world.
            EXPECT_EQ(count->text(), QStringLiteral("No entries"));
            // UserRole + 1 holds true, and UserRole + 2 holds a pointer that equals the address of
            // the core's listed entries for the item, so the model points at that list instead of
            // holding its own.
            EXPECT_EQ(details->data(Qt::UserRole + 1), QVariant(true));
            EXPECT_FALSE(details->data(Qt::DecorationRole).isNull());
            EXPECT_EQ(details->data(Qt::UserRole + 2).value<const QStringList*>(),
                      &core->systemInfo(r)->listedEntries());
        }
    }
}

TEST(SystemCategoryCounts, TextsByNumber)
{
    const std::pair<int, const char*> rows[] = {
        {0, "No entries"}, {1, "1 entry"}, {2, "2 entries"}, {21, "21 entries"}};
    for (const auto& [count, text] : rows)
        EXPECT_EQ(CategorySystemModel::entryCountText(count), QString::fromLatin1(text)) << count;
}

TEST_F(SystemCategoryFixture, BuiltModelIsKeptWithItsTicks)
{
    QStandardItemModel* model = build(true);
    model->item(3, 0)->setCheckState(Qt::Checked);
    // Building again after a tick gives back the same model object with the tick still set, so
    // buildModel keeps a model that exists.
    category->buildModel();
    EXPECT_EQ(category->model, model);
    EXPECT_EQ(model->item(3, 0)->checkState(), Qt::Checked);
}

// ---------------------------------------------------------------- saved ticks

struct MaskRow
{
    const char* name;
    quint32 mask;
    bool elevated;
    QStringList ticked;
    int state;
};

TEST_F(SystemCategoryFixture, SavedMaskTicksOnlyWhatTheRightsAllow)
{
    QStringList everyItem;
    for (int i = 0; i < SystemInfo::itemCount(); ++i)
        everyItem << SystemInfo::itemName(i);
    QStringList withoutAdminItems = everyItem;
    for (const QString& name : kAdminItems)
        withoutAdminItems.removeAll(name);

    // Bit n stands for item n: bit 5 is WPF Font Cache and bit 1 is Font Cache. Without rights,
    // bit 5 and bit 0 tick nothing and the switch stays 0. Every bit without rights ticks all but
    // the administrator items with the switch at 2, and bits 20 to 31 name none of the twenty
    // items.
    const MaskRow rows[] = {
        {"BitFiveTicksWpfFontCacheWhenElevated", 1u << 5, true, {"WPF Font Cache"}, 1},
        {"BitFiveTicksNothingWithoutRights", 1u << 5, false, {}, 0},
        {"BitOneTicksFontCacheAlone", 1u << 1, true, {"Font Cache"}, 1},
        {"BitZeroLeavesCompatibilityCachePartlyChecked", 1u, false, {}, 0},
        {"EveryBitWithoutRightsTicksTheOthersAndTheSwitchIsOn", 0xFFFFFFFFu, false, withoutAdminItems, 2},
        {"EveryBitWithRightsTicksAllTwenty", 0xFFFFFFFFu, true, everyItem, 2},
        {"BitsAboveNineteenTickNothing", 0xFFF00000u, true, {}, 0},
    };
    for (const MaskRow& row : rows) {
        SCOPED_TRACE(row.name);
        switchLog.clear();
        // The mask is written under Task0StateSys and saved before the build, so loadStates(0)
        // reads it back from storage.
        SettingsStore::writeTasksValue(QStringLiteral("Task0StateSys"), row.mask);
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        QStandardItemModel* model = build(row.elevated);
        category->loadStates(0);
        EXPECT_EQ(qortest::describeRows(model), rowsWith(row.elevated, row.ticked));
        // switchLog must hold one entry, the state set on switch 2 of task 0, the system category,
        // for what was ticked.
        EXPECT_EQ(switchLog, QStringList{QStringLiteral("t0 c2=%1").arg(row.state)});
    }
}

TEST_F(SystemCategoryFixture, EachRowSavesTheBitOfItsItemNumber)
{
    QStandardItemModel* model = build(true);
    for (int r = 0; r < model->rowCount(); ++r) {
        SCOPED_TRACE(r);
        for (int other = 0; other < model->rowCount(); ++other)
            model->item(other, 0)->setCheckState(other == r ? Qt::Checked : Qt::Unchecked);
        category->saveStates(QStringLiteral("Task0"));
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        // With only row r ticked the stored text is the decimal of 1u << r; row 3, for example,
        // saves 8.
        EXPECT_EQ(storedText(QStringLiteral("Task0StateSys")), QString::number(1u << r));
    }
}

// ---------------------------------------------------------------- the run

using qortest::LogLines;
using qortest::RecordedWorker;

// A run takes its ticks from checkedRows[2], the system category's slot, by text alone, and the
// QVariant of each row is left empty.
RunSnapshot snapshotTicking(const QStringList& texts)
{
    RunSnapshot snapshot;
    snapshot.taskIndex = 0;
    for (const QString& text : texts)
        snapshot.checkedRows[2].append({text, QVariant()});
    return snapshot;
}

// Out of item order, with rows that name no item: "Icon" is only the start
// of an item's name.
const QStringList kTicked = {"Run History", "Unknown item", "Icon Cache", "Recycle Bin", "Icon"};

// Whatever the tick order, the lines follow item order: Icon Cache, then Recycle Bin, then Run
// History. The unknown name and the bare prefix Icon give no line.
TEST_F(SystemCategoryFixture, RunThroughWorkerCleansTickedItemsInItemOrder)
{
    for (const bool wipe : {true, false}) {
        SCOPED_TRACE(wipe ? "wipe before delete" : "delete only");
        // The wipe setting changes only the Icon Cache line, while Recycle Bin is wiped and Run
        // History cleaned either way.
        wipetest::ScopedWipeSwitch setting(wipe);
        CategorySystem system;
        RecordedWorker worker(snapshotTicking(kTicked));
        EXPECT_TRUE(system.run(&worker.thread, worker.thread.snapshot()));
        EXPECT_EQ(worker.lines, QStringList({
                                    "bar shown 1",
                                    "bar 0 1 Process: System",
                                    "NL",
                                    "1|System cleaning: started",
                                    wipe ? "2|Wiping Icon Cache" : "2|Deleting Icon Cache",
                                    "2|Wiping Recycle Bin",
                                    "2|Cleaning Run History",
                                    "1|System cleaning finished successfully",
                                }));
        // The run works from its snapshot alone.
        EXPECT_EQ(system.model, nullptr);
    }
}

TEST_F(SystemCategoryFixture, RunWithoutWorkerWritesStraightToTheLog)
{
    wipetest::ScopedWipeSwitch setting(false);
    // Building LogLines attaches it to the progress controller, so a run with no worker writes
    // here: level 1 is indented by two spaces, level 2 by four, and the new-line report becomes an
    // empty line.
    LogLines log;
    CategorySystem system;
    // Without a worker there is no progress bar, so no bar line reaches the log.
    EXPECT_TRUE(system.run(nullptr, snapshotTicking(kTicked)));
    EXPECT_EQ(log.lines, QStringList({
                             "",
                             "  System cleaning: started",
                             "    Deleting Icon Cache",
                             "    Wiping Recycle Bin",
                             "    Cleaning Run History",
                             "  System cleaning finished successfully",
                         }));
    EXPECT_EQ(system.model, nullptr);
}

TEST_F(SystemCategoryFixture, RunWithNothingTickedOnlyShowsTheBar)
{
    // A ticked model is no tick: only the snapshot counts.
    QStandardItemModel* model = build(true);
    // The ticked model row is ignored and the snapshot names only an unknown item, so nothing is
    // cleaned and not even the start line is written.
    model->item(3, 0)->setCheckState(Qt::Checked);
    RecordedWorker worker(snapshotTicking({"Unknown item"}));
    EXPECT_TRUE(category->run(&worker.thread, worker.thread.snapshot()));
    EXPECT_EQ(worker.lines, QStringList({"bar shown 1", "bar 0 1 Process: System"}));
}

struct StopRow
{
    const char* name;
    // The item line after which the stop is asked.
    const char* stopAfter;
    QStringList lines;
};

TEST_F(SystemCategoryFixture, StopEndsTheRunAfterTheCurrentItem)
{
    wipetest::ScopedWipeSwitch setting(false);
    const StopRow rows[] = {
        {"AfterTheFirstItemNoFurtherClean",
         "Deleting Icon Cache",
         {"NL", "1|System cleaning: started", "2|Deleting Icon Cache", "1|System cleaning stopped"}},
        // The loop ends anyway, but with the stop set: still no success.
        {"DuringTheLastItemStillStopped",
         "Cleaning Run History",
         {"NL", "1|System cleaning: started", "2|Deleting Icon Cache", "2|Wiping Recycle Bin", "2|Cleaning Run History",
          "1|System cleaning stopped"}},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        CategorySystem system;
        RecordedWorker worker(snapshotTicking(kTicked));
        // The hook runs inside the log report itself, so the stop is set while the run is still
        // handling that item.
        worker.onSimpleLine = [&worker, &row](const QString& text) {
            if (text == QLatin1String(row.stopAfter))
                worker.thread.setStopRequested(true);
        };
        // A stopped run still returns true; only its closing line shows that it stopped.
        EXPECT_TRUE(system.run(&worker.thread, worker.thread.snapshot()));
        // mid(2) drops the two progress bar lines that open the run.
        EXPECT_EQ(worker.lines.mid(2), row.lines);
    }
}

// The session-end run: a task on the GUI thread, without a worker, takes its
// ticks from its own model and reports to the window and the log directly.
TEST(SystemCategoryInTask, RunOnTheGuiThreadCleansTheModelsTickedRows)
{
    qortest::ScopedTestEnvironment world;
    world.setVar("QOR_ELEVATED", QStringLiteral("0"));
    qortest::GuiThreadTaskRun program;
    Task* task = program.start();
    ASSERT_NE(task, nullptr);
    QStandardItemModel* model = task->categoryModel(2);
    ASSERT_NE(model, nullptr);
    // This run takes no snapshot from the test, so the ticks are set on the task's own model for
    // category 2.
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->item(r, 0)->text();
        if (name == QLatin1String("Run History") || name == QLatin1String("Icon Cache"))
            model->item(r, 0)->setCheckState(Qt::Checked);
    }

    // The window fake records bar set-up as bar init and log text with a log: prefix, indented as
    // in the log pane; Icon Cache comes before Run History in item order.
    EXPECT_EQ(program.runFromBar(task, QStringLiteral("Process: System"), 7),
              QStringList({
                  "bar shown 1",
                  "bar init 0 1 Process: System",
                  "log:",
                  "log:  System cleaning: started",
                  "log:    Deleting Icon Cache",
                  "log:    Cleaning Run History",
                  "log:  System cleaning finished successfully",
              }));
}

// A file whose overwrite fails (an I/O error) is told, the other items are
// still cleaned, and neither the category nor the task finished
// successfully, through a worker or on the GUI thread.
TEST(SystemCategoryInTask, AFileThatCouldNotBeOverwrittenMeansNotSuccessfully)
{
    qortest::ScopedTestEnvironment world;
    world.setVar("QOR_ELEVATED", QStringLiteral("0"));
    wipetest::ScopedWipeSwitch setting(true);
    qortest::GuiThreadTaskRun program;
    Task* task = program.start();
    ASSERT_NE(task, nullptr);
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    QStandardItemModel* model = task->categoryModel(2);
    ASSERT_NE(model, nullptr);
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->item(r, 0)->text();
        if (name == QLatin1String("User's Temporary Files") || name == QLatin1String("Run History"))
            model->item(r, 0)->setCheckState(Qt::Checked);
    }

    for (const bool viaWorker : {true, false}) {
        SCOPED_TRACE(viaWorker ? "through a worker" : "on the GUI thread");
        // The run removes the file: each round makes its own.
        ASSERT_TRUE(wipetest::makeFile(temp + QStringLiteral("/bad.bin"), wipetest::sampleData(100)));
        // The faulty file system fails every write to exactly that path with EIO, so only that
        // file's overwrite fails and the other items are handled as usual.
        wipetest::ScopedFaultyFileSystem faulty;
        faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::Write,
                       platform::FaultInjectingFileSystem::exactly(temp + QStringLiteral("/bad.bin")),
                       platform::FsStatus::fromErrno(EIO));
        QStringList lines;
        if (viaWorker) {
            RecordedWorker worker(snapshotTicking({"User's Temporary Files", "Run History"}));
            CategorySystem system;
            EXPECT_TRUE(system.run(&worker.thread, worker.thread.snapshot()));
            lines = worker.lines;
        } else {
            // The window fake's checkbox for wiping before deletion in the manual task is ticked,
            // and its event list is cleared so that only this run's lines are read.
            program.ui.window.checked[QStringLiteral("checkBox_WipeBeforeDeleteManualTask")] = true;
            program.ui.window.events.clear();
            // A null worker makes the task run on this thread and report through the window fake.
            task->run(nullptr);
            lines = program.ui.window.events;
        }
        const QString all = lines.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(QStringLiteral("not overwritten: ") + temp + QStringLiteral("/bad.bin")))
            << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("Cleaning Run History"))) << all.toStdString();
        EXPECT_TRUE(all.contains(QStringLiteral("System cleaning finished not successfully"))) << all.toStdString();
        // The negative check cannot match "finished not successfully", since the word not splits
        // that phrase.
        EXPECT_FALSE(all.contains(QStringLiteral("finished successfully"))) << all.toStdString();
        if (!viaWorker) {
            EXPECT_TRUE(all.contains(QStringLiteral("Task \"Manual task\" finished not successfully")))
                << all.toStdString();
        }
    }
}

// ---------------------------------------------------------------- counts

TEST_F(SystemCategoryFixture, CountsAreRewrittenFromAFreshScanAfterARun)
{
    // The user's temp folder holds traces for the run to clean.
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    // Two files, one of them in a subfolder, give the temporary files item something to remove.
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/a.txt"), "a"));
    ASSERT_TRUE(qortest::writeFile(temp + QStringLiteral("/sub/b.txt"), "b"));
    QStandardItemModel* model = build(false);
    // Every count but the clipboard's becomes stale, so the later check proves that each one was
    // rewritten.
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->item(r, 0)->text() != kClipboard)
            model->item(r, 1)->setText(QStringLiteral("stale"));
    }

    {
        // LogLines lives only for the run, and its destructor deletes the progress controller
        // before the rescan.
        LogLines log;
        category->run(nullptr, snapshotTicking({"User's Temporary Files"}));
    }
    // What the task controller does after a run.
    category->rescan();
    category->updateEntryCounts();
    // The counts are read only once waitForSystemCounts reports that they have arrived.
    ASSERT_TRUE(qortest::waitForSystemCounts());

    for (int r = 0; r < model->rowCount(); ++r) {
        const QString name = model->item(r, 0)->text();
        // Once the run has removed the files, every item but the clipboard counts No entries, and
        // the clipboard's count stays empty.
        EXPECT_EQ(model->item(r, 1)->text(), name == kClipboard ? QString() : QStringLiteral("No entries"))
            << name.toStdString();
        // The light grey of an item without rights stays.
        EXPECT_EQ(model->item(r, 1)->background(), kAdminItems.contains(name) ? QBrush(Qt::lightGray) : QBrush());
    }
}

TEST_F(SystemCategoryFixture, WithoutModelCountsAreLeftAlone)
{
    CategorySystem system;
    system.updateEntryCounts();
    // With no model built, updateEntryCounts returns without creating one.
    EXPECT_EQ(system.model, nullptr);
}

// ---------------------------------------------------------------- a deep tree

// A temporary folder 30,000 levels deep ("d/d/...", a file at depths 1 and
// 20,000), under a descriptor limit that a walk holding one descriptor per
// level reaches within some 60 levels: the model builds (start-up does not
// crash), counting what lies within the path limit (the folders down to
// depth 2048 and the first file), and the clean wipes that file and ends
// with one line for what lies too deep.
TEST_F(SystemCategoryFixture, ADeepTemporaryFolderBuildsAndCleansWithOneLineForWhatIsTooDeep)
{
    const QString temp = platform::ensureKnownFolder(platform::KnownFolder::Temp);
    ASSERT_FALSE(temp.isEmpty());
    qortest::ScopedMounts mounts;
    // The chain is made on a tmpfs mounted over the temporary folder, and the test is skipped
    // where that mount fails.
    if (!mounts.tmpfs(temp, 256))
        GTEST_SKIP() << "30,000 levels are made and removed in memory: " << mounts.error.toStdString();
    ASSERT_TRUE(qortest::makeFolderChain(temp, 30000, "d", {1, 20000}));
    // The guard removes the chain even when an assertion ends the test early.
    const auto removeChain = qScopeGuard([&temp] { qortest::removeTreeOfAnyDepth(temp + "/d"); });
    QStringList cut;
    // cut is 2048 folder names, the path to the deepest folder the walk reaches, which the log
    // line reports as not removed.
    for (int depth = 1; depth <= 2048; ++depth)
        cut << QStringLiteral("d");
    wipetest::ScopedWipeSwitch wipe(true);
    LogLines log;
    {
        // Both the model build and the run happen inside this block under the limit of 64
        // descriptors; the limit ends with the block.
        qortest::ScopedDescriptorLimit limit(64);
        ASSERT_TRUE(limit.ok());
        QStandardItemModel* model = build(false);
        const QList<QStandardItem*> rows = model->findItems(QStringLiteral("User's Temporary Files"));
        ASSERT_EQ(rows.size(), 1);
        // 2048 folders plus the file at depth 1 give 2049 entries, and the file at depth 20,000
        // lies too deep to be counted.
        EXPECT_EQ(model->item(rows.first()->row(), 1)->text(), QStringLiteral("2049 entries"));
        EXPECT_TRUE(category->run(nullptr, snapshotTicking({"User's Temporary Files"})));
    }
    // The folder at depth 2048 is left behind with one line, and the run still finishes
    // successfully.
    EXPECT_EQ(log.lines, QStringList({
                             "",
                             "  System cleaning: started",
                             "    Wiping User's Temporary Files",
                             "    not removed: " + temp + "/" + cut.join('/') +
                                 " (too deep: some of what it holds lies more than 4095 bytes below " + temp + ")",
                             "  System cleaning finished successfully",
                         }));
    // d/file is the file at depth 1, which the clean must have removed.
    EXPECT_FALSE(QFileInfo::exists(temp + "/d/file"));
}

}  // namespace
