// The free disk space category over drives of the test's making: its rows,
// the saved ticks by drive letter, and the run from the snapshot's ticked
// rows, a stop included. The free-space wipe itself is stood in for: these
// tests record which drive it was asked for, with which methods, and fill no
// disk.

#include "CategoryRunRecorder.h"
#include "CategoryTestSupport.h"
#include "GuiThreadTaskRun.h"

#include "categories/Task.h"
#include "core/RunSnapshot.h"
#include "engine/CoreController.h"
#include "engine/DiskInfo.h"
#include "platform/FaultInjectingFileSystem.h"
#include "platform/FileSystem.h"
#include "platform/LinuxFileSystem.h"

#include <QDir>
#include <QStandardItemModel>

#include <memory>

using qortest::LogLines;
using qortest::RecordedWorker;

namespace {

// Every drive reports this volume: a label of the test's choosing.
class ScopedVolumeLabel
{
public:
    explicit ScopedVolumeLabel(const QString& label) : m_fs(m_real)
    {
        platform::VolumeInfo volume;
        volume.label = label;
        volume.fileSystem = QStringLiteral("NTFS");
        volume.totalBytes = quint64(465) << 30;
        volume.freeBytes = quint64(100) << 30;
        m_fs.setVolume(volume);
        platform::setFileSystem(&m_fs);
    }
    ~ScopedVolumeLabel() { platform::setFileSystem(nullptr); }

private:
    platform::LinuxFileSystem m_real;
    platform::FaultInjectingFileSystem m_fs;
};

// Drives besides C:, by letter, each a folder of the world; the next
// discovery lists them afresh.
void makeDrives(qortest::ScopedTestEnvironment& world, const QString& letters)
{
    QStringList table;
    for (const QChar letter : letters) {
        const QString root = world.path() + QStringLiteral("/drive-") + letter;
        ASSERT_TRUE(QDir().mkpath(root));
        table << QStringLiteral("%1=%2").arg(letter, root);
    }
    world.setVar("QOR_DRIVES", table.join(QLatin1Char(';')));
    forgetFixedDrives();
    CoreController::destroyForTest();
}

// The free-space wipes asked for, one line each: "C: space=3 files=4 mft=1",
// the MFT box being the worker's snapshot's ("-" without a worker). No disk
// is filled.
class RecordedWipes
{
public:
    RecordedWipes()
    {
        DiskInfo::setWipeFreeSpaceStandIn(
            [this](const DiskInfo& drive, WipingThread* thread, WipeAlgorithmId spaceId, WipeAlgorithmId mftId) {
                lines << QStringLiteral("%1 space=%2 files=%3 mft=%4")
                             .arg(drive.driveLetter())
                             .arg(spaceId)
                             .arg(mftId)
                             .arg(thread ? QString::number(thread->snapshot().wipeMft) : QStringLiteral("-"));
                if (onWipe)
                    onWipe(drive.driveLetter());
                return 1;
            });
    }
    ~RecordedWipes()
    {
        DiskInfo::setWipeFreeSpaceStandIn(nullptr);
        CoreController::destroyForTest();
        forgetFixedDrives();
    }
    RecordedWipes(const RecordedWipes&) = delete;
    RecordedWipes& operator=(const RecordedWipes&) = delete;

    QStringList lines;
    std::function<void(const QString& letter)> onWipe;
};

class DriveCategoryFixture : public qortest::CategoryFixture
{
protected:
    void TearDown() override
    {
        category.reset();
        CategoryFixture::TearDown();
    }

    void makeDrives(const QString& letters) { ::makeDrives(world, letters); }

    QStandardItemModel* build()
    {
        category = std::make_unique<CategoryHdd>();
        category->buildModel();
        return category->model;
    }

    RecordedWipes wipes;
    std::unique_ptr<CategoryHdd> category;
};

// ---------------------------------------------------------------- the model

TEST_F(DriveCategoryFixture, RowPerDriveWithItsRecordsTexts)
{
    makeDrives(QStringLiteral("EA"));
    ScopedVolumeLabel volume(QStringLiteral("Data"));
    QStandardItemModel* model = build();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->objectName(), QStringLiteral("CategoryHddModel"));
    EXPECT_EQ(qortest::describeRows(model), QStringList({"A:  (Data)", "C:  (Data)", "E:  (Data)"}));

    const CoreController* core = CoreController::instance();
    ASSERT_EQ(core->diskCount(), 3);
    ASSERT_EQ(countFixedDrives(), core->diskCount());
    for (int r = 0; r < model->rowCount(); ++r) {
        SCOPED_TRACE(r);
        const DiskInfo* disk = core->diskInfo(r);
        ASSERT_NE(disk, nullptr);
        const QStandardItem* name = model->item(r, 0);
        EXPECT_EQ(name->data(Qt::UserRole + 2), QVariant(disk->id()));
        EXPECT_TRUE(name->isCheckable());
        EXPECT_EQ(name->checkState(), Qt::Unchecked);
        EXPECT_FALSE(name->icon().isNull());
        const QStringList cells = {name->text(), disk->typeText(), disk->fileSystem(), disk->totalSize(),
                                   disk->freeSize()};
        EXPECT_EQ(cells.mid(1), QStringList({"Local Disk", "NTFS", "465 Gb", "100.000 Gb"}));
        for (int c = 0; c < model->columnCount(); ++c) {
            ASSERT_NE(model->item(r, c), nullptr) << c;
            EXPECT_EQ(model->item(r, c)->text(), cells.at(c)) << c;
            EXPECT_FALSE(model->item(r, c)->isEditable()) << c;
        }
    }
}

// The label is the volume's own text: a "%1" in it stays as it is.
TEST_F(DriveCategoryFixture, LabelIsShownAsItStands)
{
    makeDrives(QString());
    ScopedVolumeLabel volume(QStringLiteral("100%1 %2"));
    EXPECT_EQ(qortest::describeRows(build()), QStringList({"C:  (100%1 %2)"}));
}

// ---------------------------------------------------------------- saved ticks

struct MaskRow
{
    const char* name;
    QStringList ticked;
    const char* stored;
    int state;
};

TEST_F(DriveCategoryFixture, TicksSaveByLetterAndLoadBackToTheSameRows)
{
    makeDrives(QStringLiteral("ABE"));
    const MaskRow rows[] = {
        {"CEAndAInBitThirty", {"C:", "E:", "A:"}, "1073741829", 1},
        {"BAloneInBitThirtyOneUnsigned", {"B:"}, "2147483648", 1},
        {"EveryDrive", {"A:", "B:", "C:", "E:"}, "3221225477", 2},
        {"NoneStillWritesZero", {}, "0", 0},
    };
    for (const MaskRow& row : rows) {
        SCOPED_TRACE(row.name);
        QStandardItemModel* model = build();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (row.ticked.contains(model->item(r, 0)->text().left(2)))
                model->item(r, 0)->setCheckState(Qt::Checked);
        }
        const QStringList saved = qortest::describeRows(model);
        category->saveStates(QStringLiteral("Task0"));
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        EXPECT_EQ(storedText(QStringLiteral("Task0StateDrv")), QString::fromLatin1(row.stored));

        // A new category reads them into its own rows; every row counts.
        switchLog.clear();
        build();
        category->loadStates(0);
        EXPECT_EQ(qortest::describeRows(category->model), saved);
        EXPECT_EQ(switchLog, QStringList{QStringLiteral("t0 c0=%1").arg(row.state)});
    }
}

// Codes below 'C' wrap around to the top bits, an empty text counting as
// code 0 (C++'s % would give a negative bit for both).
TEST_F(DriveCategoryFixture, TextsBelowCWrapToTheTopBits)
{
    makeDrives(QString());
    build();
    qortest::addRows(category->model, {"+", "+Z:  (Net)"});
    category->saveStates(QStringLiteral("Task1"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    EXPECT_EQ(storedText(QStringLiteral("Task1StateDrv")), QString::number((1u << 29) | (1u << 23)));
}

// A drive that is gone keeps no bit: the next save drops it.
TEST_F(DriveCategoryFixture, BitOfAGoneDriveIsDroppedAtTheNextSave)
{
    makeDrives(QStringLiteral("A"));
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateDrv"), (1u << 30) | (1u << 1));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    build();
    category->loadStates(0);
    EXPECT_EQ(qortest::describeRows(category->model), QStringList({"+A:  (Local Disk)", "C:  (Local Disk)"}));
    category->saveStates(QStringLiteral("Task0"));
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    EXPECT_EQ(storedText(QStringLiteral("Task0StateDrv")), QString::number(1u << 30));
}

// ---------------------------------------------------------------- the run

RunSnapshot snapshotTicking(const QStringList& texts)
{
    RunSnapshot snapshot;
    snapshot.taskIndex = 0;
    snapshot.spaceAlgorithm = WIPE_DOD_7;
    snapshot.wipeOptions.algorithm = WIPE_GUTMANN;
    snapshot.wipeMft = true;
    for (const QString& text : texts)
        snapshot.checkedRows[0].append({text, QVariant()});
    return snapshot;
}

// Out of drive order, with rows that name no drive: D: is not there, and
// the letter is matched as it stands.
const QStringList kTicked = {"E:  (Local Disk)", "D:  (Gone)", "c:  (Local Disk)", "C:  (Local Disk)"};

TEST_F(DriveCategoryFixture, RunWipesTickedDrivesInDriveOrder)
{
    makeDrives(QStringLiteral("EF"));
    LogLines log;
    CategoryHdd drives;
    EXPECT_TRUE(drives.run(nullptr, snapshotTicking(kTicked)));
    EXPECT_EQ(log.lines, QStringList({
                             "",
                             "  Unused space cleaning: started",
                             "    Wiping drive C: (Local Disk)",
                             "    Wiping drive E: (Local Disk)",
                             "  Unused space cleaning finished successfully",
                         }));
    // Without a worker the wipe asks the window for the MFT box itself.
    EXPECT_EQ(wipes.lines, QStringList({"C: space=3 files=4 mft=-", "E: space=3 files=4 mft=-"}));
    // The run works from its snapshot alone.
    EXPECT_EQ(drives.model, nullptr);
}

TEST_F(DriveCategoryFixture, RunThroughWorkerPassesTheSnapshotsMethods)
{
    makeDrives(QStringLiteral("E"));
    for (const bool mft : {true, false}) {
        SCOPED_TRACE(mft);
        wipes.lines.clear();
        CategoryHdd drives;
        RunSnapshot snapshot = snapshotTicking({"E:  (Local Disk)"});
        snapshot.wipeMft = mft;
        RecordedWorker worker(snapshot);
        EXPECT_TRUE(drives.run(&worker.thread, worker.thread.snapshot()));
        EXPECT_EQ(worker.lines, QStringList({
                                    "bar shown 1",
                                    "bar 0 100 Process: Unused space",
                                    "NL",
                                    "1|Unused space cleaning: started",
                                    "2|Wiping drive E: (Local Disk)",
                                    "1|Unused space cleaning finished successfully",
                                }));
        EXPECT_EQ(wipes.lines, QStringList{QStringLiteral("E: space=3 files=4 mft=%1").arg(mft)});
    }
}

TEST_F(DriveCategoryFixture, RunWithNothingTickedOnlyShowsTheBar)
{
    makeDrives(QStringLiteral("E"));
    // A ticked model is no tick: only the snapshot counts.
    build()->item(0, 0)->setCheckState(Qt::Checked);
    RecordedWorker worker(snapshotTicking({"D:  (Gone)", "c:  (Local Disk)"}));
    EXPECT_TRUE(category->run(&worker.thread, worker.thread.snapshot()));
    EXPECT_EQ(worker.lines, QStringList({"bar shown 1", "bar 0 100 Process: Unused space"}));
    EXPECT_TRUE(wipes.lines.isEmpty());
}

TEST_F(DriveCategoryFixture, LabelHoldingPlaceholdersIsLoggedAsItStands)
{
    makeDrives(QString());
    ScopedVolumeLabel volume(QStringLiteral("Backup %1 %2"));
    LogLines log;
    CategoryHdd drives;
    EXPECT_TRUE(drives.run(nullptr, snapshotTicking({"C:  (Backup %1 %2)"})));
    ASSERT_EQ(log.lines.size(), 4);
    EXPECT_EQ(log.lines.at(2), QStringLiteral("    Wiping drive C: (Backup %1 %2)"));
}

struct StopRow
{
    const char* name;
    // The drive during whose wipe the stop is asked.
    const char* stopDuring;
    QStringList lines;
    QStringList wiped;
};

TEST_F(DriveCategoryFixture, StopEndsTheRunAfterTheCurrentDrive)
{
    makeDrives(QStringLiteral("E"));
    const StopRow rows[] = {
        {"DuringTheFirstDriveTheNextIsLeft",
         "C:",
         {"NL", "1|Unused space cleaning: started", "2|Wiping drive C: (Local Disk)",
          "1|Unused space cleaning stopped"},
         {"C:"}},
        // The loop ends anyway, but with the stop set: still no success.
        {"DuringTheLastDriveStillStopped",
         "E:",
         {"NL", "1|Unused space cleaning: started", "2|Wiping drive C: (Local Disk)", "2|Wiping drive E: (Local Disk)",
          "1|Unused space cleaning stopped"},
         {"C:", "E:"}},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        wipes.lines.clear();
        CategoryHdd drives;
        RecordedWorker worker(snapshotTicking(kTicked));
        QStringList wiped;
        wipes.onWipe = [&](const QString& letter) {
            wiped << letter;
            if (letter == QLatin1String(row.stopDuring))
                worker.thread.setStopRequested(true);
        };
        EXPECT_TRUE(drives.run(&worker.thread, worker.thread.snapshot()));
        EXPECT_EQ(worker.lines.mid(2), row.lines);
        EXPECT_EQ(wiped, row.wiped);
        wipes.onWipe = nullptr;
    }
}

// The session-end run: a task on the GUI thread, without a worker, takes its
// ticks from its own model and reports to the window and the log directly.
TEST(DriveCategoryInTask, RunOnTheGuiThreadWipesTheModelsTickedDrives)
{
    qortest::ScopedTestEnvironment world;
    makeDrives(world, QStringLiteral("DE"));
    RecordedWipes wipes;
    qortest::GuiThreadTaskRun program;
    Task* task = program.start();
    ASSERT_NE(task, nullptr);
    QStandardItemModel* model = task->categoryModel(0);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 3);
    model->item(0, 0)->setCheckState(Qt::Checked);
    model->item(2, 0)->setCheckState(Qt::Checked);
    program.ui.window.setWidgetValue(QStringLiteral("comboBox_WipingSpaceAlgorithm"), SettingKindComboBox, WIPE_DOD_7);
    program.ui.window.setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox, WIPE_DOD_3);

    // The free-space bar runs from 0 to 100, where the helper looks for a bar
    // from 0 to 1: what the window was shown, from this bar on.
    program.ui.window.events.clear();
    task->run(nullptr);
    const QStringList& events = program.ui.window.events;
    const qsizetype bar = events.indexOf(QStringLiteral("bar init 0 100 Process: Unused space"));
    ASSERT_GE(bar, 1);
    EXPECT_EQ(events.mid(bar - 1, 7), QStringList({
                                          "bar shown 1",
                                          "bar init 0 100 Process: Unused space",
                                          "log:",
                                          "log:  Unused space cleaning: started",
                                          "log:    Wiping drive C: (Local Disk)",
                                          "log:    Wiping drive E: (Local Disk)",
                                          "log:  Unused space cleaning finished successfully",
                                      }));
    EXPECT_EQ(wipes.lines, QStringList({"C: space=3 files=2 mft=-", "E: space=3 files=2 mft=-"}));
}

}  // namespace
