/*
 * Tests a task's record in the settings store, the clamping of stored schedule numbers on load,
 * the task's title and header texts, its logging with and without a worker, its wipe-before-delete
 * choice and the run snapshot it builds from its category models. The fixture starts the
 * controller as an autorun does, with a factory that makes real Task objects and a fake user
 * interface whose window records log events, page titles, labels, tool tips and checkbox states.
 * The clock is pinned to the fixture's instant, so when() can rebuild every timestamp a log line
 * carries. Read-back tests swap g_settingsStore for a fresh store loaded from the file and swap
 * the original back before checking.
 */
#include "categories/Task.h"

#include "WipeTestSupport.h"
#include "categories/Categories.h"
#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/IniFilePath.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "engine/wipe/FileRemoval.h"
#include "platform/SystemFacts.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardItem>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using qortest::FakeUserInterface;

namespace {

// A row of 39 asterisks, which opens each logged task start between the detail's first newline and
// the "Task ... started" line.
const QString kStars = QString(39, QLatin1Char('*'));

// The program started as "-autorun" does, with the real tasks; the window
// is the controller's fake.
class TaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the controller starts, so every timestamp equals when(); the lambda reads now
        // at each call, so changing now moves the clock too.
        platform::setClock([this] { return now; });
        // Set before createInstance so the controller builds Task objects; task() below downcasts
        // and would give null for any other task type.
        TaskController::setTaskFactory([](int i, const QString& name) -> AbstractTask* { return new Task(name, i); });
        controller = Controller::createInstance(nullptr, &ui);
        // A failed start ends the test here instead of letting the body run against a controller
        // that did not start.
        ASSERT_TRUE(controller->start(true));
        // The start applied the first privacy level to both tasks; the tests
        // begin with nothing ticked.
        for (int i = 0; i < 2; ++i)
            task(i)->categories()->clearAllTicks();
        // Drops start-up's events so logLines() and the tool-tip checks see only what the test
        // itself causes.
        ui.window.events.clear();
    }
    void TearDown() override
    {
        // The controller goes before the factory is cleared and before the global store is
        // deleted; the store pointer is nulled so nothing later sees a freed object.
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        platform::resetSystemFactOverrides();
    }
    Task* task(int i) { return dynamic_cast<Task*>(TaskController::instance()->task(i)); }
    // Uses the system locale's short format, so the expected lines match the logged ones on any
    // locale.
    QString when() const { return QLocale::system().toString(now, QLocale::ShortFormat); }
    // The lines that reached the log view, without the "log:" mark.
    QStringList logLines() const
    {
        QStringList lines;
        // Keeps only events marked "log:", and mid(4) strips those four characters.
        for (const QString& e : ui.window.events) {
            if (e.startsWith(QLatin1String("log:")))
                lines << e.mid(4);
        }
        return lines;
    }

    qortest::ScopedTestEnvironment env;
    FakeUserInterface ui;
    Controller* controller = nullptr;
    QDateTime now{QDate(2025, 3, 1), QTime(9, 30, 0)};
};

// What a worker's run reports, caught on the test's own thread.
struct WorkerLines
{
    // A connection with no context object is called directly on the emitting thread and lasts as
    // long as the worker, so lines are appended in the order they are emitted.
    explicit WorkerLines(WipingThread* worker)
    {
        QObject::connect(worker, &WipingThread::signalWriteToLog, [this](const QString& s, const QString& d, int l) {
            lines.append({s, d, l});
        });
    }
    // Each entry is the subject, detail and level, as emitted.
    QList<std::tuple<QString, QString, int>> lines;
};

}  // namespace

TEST_F(TaskTest, RecordRoundTripsThroughTheSettingsFile)
{
    // Each flag gets its own pattern over the rows, so that two fields that
    // trade places show.
    struct Flags
    {
        bool scheduled, atStartup, day, week, month;
    };
    for (const Flags& f : {Flags{true, true, false, false, true}, Flags{true, false, true, false, true},
                           Flags{false, false, false, true, false}}) {
        Task* t = task(1);
        // "%2" in the name shows that it is stored as text and not passed through argument
        // substitution.
        t->setName(QStringLiteral("Nightly %2"));
        t->setSliderPos(3);
        t->setSliderMode(true);
        t->setLastClean(QStringLiteral("Sunday night"), QDate(2025, 2, 28), QTime(23, 59, 58));
        t->setScheduled(f.scheduled);
        t->setAtStartup(f.atStartup);
        t->setAtTime(QTime(7, 15, 30));
        t->setAtDate(QDate(2026, 12, 31));
        t->setStartType(2);
        t->setEventType(1);
        t->setBrowserType(0x15);
        t->setPeriodTimeInterval(QTime(1, 30));
        t->setPeriodDayTime(QTime(10, 0, 1));
        t->setPeriodDayAtStartup(f.day);
        t->setPeriodWeekTime(QTime(11, 11, 11));
        t->setPeriodWeekAtStartup(f.week);
        t->setPeriodWeekMask(0x41);
        t->setPeriodMonthDay(31);
        t->setPeriodMonthTime(QTime(12, 34, 56));
        t->setPeriodicallyType(3);
        t->setPeriodMonthAtStartup(f.month);
        // save(1) fills the in-memory store; the store's own save() writes the file that the fresh
        // store reads.
        t->save(1);
        ASSERT_TRUE(g_settingsStore->save());

        // loadLastClean and loadSchedule read g_settingsStore, so the store loaded from the file
        // is swapped in; the original is restored before the checks so TearDown deletes it and not
        // this stack object.
        SettingsStore fresh;
        fresh.load();
        SettingsStore* const kept = g_settingsStore;
        g_settingsStore = &fresh;
        // A separate Task, so every value checked below comes from the file and not from the task
        // that wrote it.
        Task copy(QStringLiteral("copy"), 1);
        copy.loadLastClean(1);
        copy.loadSchedule(1);
        g_settingsStore = kept;

        EXPECT_EQ(fresh.taskName(QStringLiteral("Task1")), QStringLiteral("Nightly %2"));
        EXPECT_EQ(fresh.taskNumber(QStringLiteral("Task1"), TaskField::SliderPos), 5);
        // Dates and times are kept in their text form, which older files hold.
        EXPECT_EQ(fresh.taskText(QStringLiteral("Task1"), TaskField::LastCleanDate), "Fri Feb 28 2025");
        EXPECT_EQ(fresh.taskText(QStringLiteral("Task1"), TaskField::AtTime), "07:15:30");
        EXPECT_EQ(copy.lastClean(), QStringLiteral("Sunday night"));
        EXPECT_EQ(copy.lastCleanDate(), QDate(2025, 2, 28));
        EXPECT_EQ(copy.lastCleanTime(), QTime(23, 59, 58));
        // Qualified so that the scheduler base's flag is read, not another isScheduled that Task
        // may declare.
        EXPECT_EQ(copy.TaskScheduler::isScheduled(), f.scheduled);
        EXPECT_EQ(copy.atStartup(), f.atStartup);
        EXPECT_EQ(copy.atTime(), QTime(7, 15, 30));
        EXPECT_EQ(copy.atDate(), QDate(2026, 12, 31));
        EXPECT_EQ(copy.startType(), 2);
        EXPECT_EQ(copy.eventType(), 1);
        EXPECT_EQ(copy.browserType(), 0x15);
        EXPECT_EQ(copy.periodTimeInterval(), QTime(1, 30));
        EXPECT_EQ(copy.periodDayTime(), QTime(10, 0, 1));
        EXPECT_EQ(copy.periodDayAtStartup(), f.day);
        EXPECT_EQ(copy.periodWeekTime(), QTime(11, 11, 11));
        EXPECT_EQ(copy.periodWeekAtStartup(), f.week);
        EXPECT_EQ(copy.periodWeekMask(), 0x41);
        EXPECT_EQ(copy.periodMonthDay(), 31);
        EXPECT_EQ(copy.periodMonthTime(), QTime(12, 34, 56));
        EXPECT_EQ(copy.periodicallyType(), 3);
        EXPECT_EQ(copy.periodMonthAtStartup(), f.month);
    }
    // The scheduled task's ticks are the schedule dialog's to write.
    QSettings ini(iniFilePath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Tasks"));
    for (const QString& key : ini.childKeys())
        EXPECT_FALSE(key.startsWith(QLatin1String("Task1State"))) << key.toStdString();
}

TEST_F(TaskTest, NullDatesAndTimesStayNull)
{
    task(1)->save(1);  // nothing set: every date and time is null
    const QString key = QStringLiteral("Task1");
    // A null date or time is written as empty text, not as a formatted default.
    EXPECT_EQ(g_settingsStore->taskText(key, TaskField::LastCleanDate), QString());
    EXPECT_EQ(g_settingsStore->taskText(key, TaskField::AtTime), QString());
    Task copy(QStringLiteral("copy"), 1);
    // A time is set first, so loadSchedule must overwrite it with the stored null instead of
    // keeping the old value.
    copy.setAtTime(QTime(1, 2, 3));
    copy.loadSchedule(1);
    EXPECT_TRUE(copy.atTime().isNull());
    EXPECT_TRUE(copy.lastCleanDate().isNull());
}

TEST_F(TaskTest, SliderPosIsTheLevelPlusTwoOrOneForManualMode)
{
    struct Row
    {
        bool sliderMode;
        int position;
        int stored;
    };
    // Slider mode stores position + 2 (3 to 5, 0 to 2, 4 to 6); manual mode stores 1 whatever the
    // position.
    for (const Row& row : {Row{true, 3, 5}, Row{false, 3, 1}, Row{true, 0, 2}, Row{true, 4, 6}, Row{false, 0, 1}}) {
        task(0)->setSliderMode(row.sliderMode);
        task(0)->setSliderPos(row.position);
        // Each row overwrites the same Task0 record, so only the current row's values are read.
        task(0)->save(0);
        EXPECT_EQ(g_settingsStore->taskNumber(QStringLiteral("Task0"), TaskField::SliderPos), row.stored)
            << row.sliderMode << row.position;
    }
}

TEST_F(TaskTest, EmptyOrMissingLastRunLoadsAsNone)
{
    struct Row
    {
        const char* stored;  // null: no record
        const char* loaded;
    };
    // A missing record and an empty one both load as "none"; non-empty text loads as it is stored.
    for (const Row& row : {Row{nullptr, "none"}, Row{"", "none"}, Row{"Monday, 3 March 2025 10:00", nullptr}}) {
        // A fresh empty store for each row, so that the first row really has no Task0 record.
        delete g_settingsStore;
        g_settingsStore = new SettingsStore();
        if (row.stored)
            g_settingsStore->setTaskField(QStringLiteral("Task0"), TaskField::LastClean, QLatin1String(row.stored), 0);
        // "before" is preset so that a load which left the field alone would fail the check.
        task(0)->setLastClean(QStringLiteral("before"), QDate(), QTime());
        task(0)->loadLastClean(0);
        // A null loaded value means the stored text itself is expected.
        EXPECT_EQ(task(0)->lastClean(), QLatin1String(row.loaded ? row.loaded : row.stored));
    }
}

TEST_F(TaskTest, StoredScheduleNumbersOutOfRangeTakeTheDefaults)
{
    // D16.
    struct Row
    {
        TaskField field;
        int stored;
        int loaded;
        std::function<int(const Task&)> get;
    };
    const auto startType = [](const Task& t) { return t.startType(); };
    const auto eventType = [](const Task& t) { return t.eventType(); };
    const auto periodically = [](const Task& t) { return t.periodicallyType(); };
    const auto monthDay = [](const Task& t) { return t.periodMonthDay(); };
    const auto weekMask = [](const Task& t) { return t.periodWeekMask(); };
    const auto browsers = [](const Task& t) { return t.browserType(); };
    // For example, start type 4 or -1 loads as 0, but an event type out of range loads as 3; month
    // day 0 stays 0 while 32 and -1 load as 1; week mask 0x80 and browser type 0x20 or -8 load as
    // 0.
    const Row rows[] = {
        {TaskField::StartType, 3, 3, startType},           {TaskField::StartType, 4, 0, startType},
        {TaskField::StartType, -1, 0, startType},          {TaskField::EventType, 2, 2, eventType},
        {TaskField::EventType, 0, 0, eventType},           {TaskField::EventType, 4, 3, eventType},
        {TaskField::EventType, -1, 3, eventType},          {TaskField::PeriodicallyType, 3, 3, periodically},
        {TaskField::PeriodicallyType, 4, 0, periodically}, {TaskField::PeriodMonthDay, 31, 31, monthDay},
        {TaskField::PeriodMonthDay, 0, 0, monthDay},       {TaskField::PeriodMonthDay, 32, 1, monthDay},
        {TaskField::PeriodMonthDay, -1, 1, monthDay},      {TaskField::PeriodWeekMask, 0x7F, 0x7F, weekMask},
        {TaskField::PeriodWeekMask, 0x80, 0, weekMask},    {TaskField::PeriodWeekMask, -1, 0, weekMask},
        {TaskField::BrowserType, 0x1F, 0x1F, browsers},    {TaskField::BrowserType, 0x20, 0, browsers},
        {TaskField::BrowserType, -8, 0, browsers},
    };
    for (const Row& row : rows) {
        // Only the number is written, with empty text; the rows share one record, so the fields
        // written by earlier rows keep their last values.
        g_settingsStore->setTaskField(QStringLiteral("Task1"), row.field, QString(), row.stored);
        task(1)->loadSchedule(1);
        EXPECT_EQ(row.get(*task(1)), row.loaded) << int(row.field) << " stored " << row.stored;
    }
}

TEST_F(TaskTest, ScheduleTextAndTitlesFollowNameAndSchedule)
{
    // At start-up the scheduled task's record (none) titled its page.
    EXPECT_EQ(ui.window.pageTitles.value(1), QStringLiteral("Scheduled task (not scheduled)"));
    EXPECT_EQ(ui.window.labels.value("label_HeaderTaskInfo"), QStringLiteral("\"Scheduled task\": not scheduled"));
    struct Row
    {
        int task;
        const char* name;
        bool scheduled;
        int startType;
        const char* text;
        const char* title;
        const char* info;
    };
    // The bare title and header of task 0 appear only under its default name and unscheduled;
    // renamed "Mine", it gets "(not scheduled)" like the scheduled task. The last row shows
    // placeholders passing through unchanged.
    const Row rows[] = {
        {0, "Manual task", false, 0, "", "Manual task", "\"Manual task\""},
        {1, "Scheduled task", false, 3, "", "Scheduled task (not scheduled)", "\"Scheduled task\": not scheduled"},
        {1, "Scheduled task", true, 3, "start periodically", "Scheduled task (start periodically)",
         "\"Scheduled task\": start periodically"},
        {1, "Nightly", true, 0, "start by date", "Nightly (start by date)", "\"Nightly\": start by date"},
        {1, "Nightly", true, 1, "start by system event", "Nightly (start by system event)",
         "\"Nightly\": start by system event"},
        {1, "Nightly", true, 2, "start by browser exit", "Nightly (start by browser exit)",
         "\"Nightly\": start by browser exit"},
        // The schedule wins over the manual task's bare title; its header
        // line stays bare.
        {0, "Manual task", true, 2, "start by browser exit", "Manual task (start by browser exit)", "\"Manual task\""},
        {0, "Mine", false, 0, "", "Mine (not scheduled)", "\"Mine\": not scheduled"},
        {1, "%2 at %1", true, 3, "start periodically", "%2 at %1 (start periodically)",
         "\"%2 at %1\": start periodically"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        Task* t = task(row.task);
        t->setName(QLatin1String(row.name));
        t->setScheduled(row.scheduled);
        t->setStartType(row.startType);
        // Cleared so keys() proves that updateTitle set only the task's own page.
        ui.window.pageTitles.clear();
        t->updateTitle();
        EXPECT_EQ(t->scheduleText(), QLatin1String(row.text));
        EXPECT_EQ(ui.window.pageTitles.keys(), QList<int>({row.task}));
        EXPECT_EQ(ui.window.pageTitles.value(row.task), QLatin1String(row.title));
        EXPECT_EQ(ui.window.labels.value("label_HeaderTaskInfo"), QLatin1String(row.info));
    }
}

TEST_F(TaskTest, RunWithoutWorkerLogsStartAndEndStraightToTheLog)
{
    // With no worker, the run happens on the calling thread and both its lines go straight to the
    // window's log.
    EXPECT_TRUE(task(0)->run(nullptr));
    // Each log line is when(), then ": ", then the detail, which begins with a newline.
    EXPECT_EQ(logLines(), QStringList({when() + ": \n" + kStars + "\nTask \"Manual task\" started",
                                       when() + ": \nTask \"Manual task\" finished successfully"}));
    // The run set the tray tool tip twice, ending with "Idle".
    EXPECT_EQ(ui.window.trayToolTips(), QStringList({"Velthane", "Idle"}));
}

TEST_F(TaskTest, WorkerRunLogsThroughTheWorkerAndAStopLeavesOnlyTheAbortedLine)
{
    using Line = std::tuple<QString, QString, int>;
    // The start line goes out through the worker at level -1, detail only, with the time as its
    // subject.
    const Line started{when(), "\n" + kStars + "\nTask \"Scheduled task\" started", -1};
    for (const bool stopped : {false, true}) {
        RunSnapshot snapshot;
        snapshot.taskIndex = 1;
        WipingThread worker(TaskController::instance(), snapshot);
        WorkerLines caught(&worker);
        // A stop requested before the run still lets run() return true; only the end line changes.
        worker.setStopRequested(stopped);
        EXPECT_TRUE(task(1)->run(&worker));
        // The controller ends the run; only a stopped one is logged aborted.
        TaskController::instance()->finishRun(&worker, true);
        const Line end = stopped ? Line{when(), "\nTask \"Scheduled task\" aborted", -1}
                                 : Line{when(), "\nTask \"Scheduled task\" finished successfully", -1};
        // Exactly two lines: the task's start, then the controller's end.
        EXPECT_EQ(caught.lines, QList<Line>({started, end})) << stopped;
        EXPECT_TRUE(logLines().isEmpty()) << "a worker's lines go through its signals only";
    }
}

// A run tells once what it tells once per run (a volume whose journal keeps
// file contents, D61), however many of its files lead to it; the next run
// tells it again. It is no failure: the files were overwritten.
TEST_F(TaskTest, ARunTellsAJournalledVolumeOnce)
{
    // Every file is reported as placed on a journalled volume at "/volume".
    wipetest::ScopedFaultyFileSystem faulty;
    platform::DataPlacement journalled;
    journalled.journal = QStringLiteral("/volume");
    faulty.fs.setPlacement(platform::FaultInjectingFileSystem::any(), journalled);
    // Two runs, so the note must be repeated for the second run, not kept from the first.
    for (int run = 0; run < 2; ++run) {
        RunSnapshot snapshot;
        snapshot.taskIndex = 1;
        snapshot.switchStates[4] = 2;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            // Three files on the same volume, so once per run means one note for three causes.
            snapshot.wipeListFiles << env.path() + "/list/" + name;
            ASSERT_TRUE(qortest::writeFile(snapshot.wipeListFiles.last(), "secret"));
        }
        WipingThread worker(TaskController::instance(), snapshot);
        WorkerLines caught(&worker);
        EXPECT_TRUE(task(1)->run(&worker));
        TaskController::instance()->finishRun(&worker, true);
        int told = 0;
        for (const auto& [subject, detail, level] : caught.lines) {
            if (subject == QLatin1String("journal keeps copies")) {
                ++told;
                // The detail begins with the volume path and then an opening parenthesis.
                EXPECT_TRUE(detail.startsWith(QLatin1String("/volume ("))) << detail.toStdString();
            }
        }
        EXPECT_EQ(told, 1);
        // Every file is gone after the run, so the note came with no failure.
        for (const QString& path : snapshot.wipeListFiles)
            EXPECT_FALSE(QFileInfo::exists(path));
    }
}

TEST_F(TaskTest, PlaceholdersInTheNameAreLoggedLiterally)
{
    // A placeholder and a bare trailing percent, either of which a formatted log line would alter.
    task(0)->setName(QStringLiteral("%2 50%"));
    task(0)->run(nullptr);
    // run gave the first two lines; this extra logEnd call adds the third, aborted line.
    task(0)->logEnd(nullptr);
    EXPECT_EQ(logLines(), QStringList({when() + ": \n" + kStars + "\nTask \"%2 50%\" started",
                                       when() + ": \nTask \"%2 50%\" finished successfully",
                                       when() + ": \nTask \"%2 50%\" aborted"}));
}

TEST_F(TaskTest, WipeBeforeDeleteComesFromTheSnapshotOrTheTasksOwnBox)
{
    struct Row
    {
        int task;
        bool worker;
        bool snapshotBox;  // with a worker
        bool manualBox;
        bool scheduledBox;
        bool expected;
    };
    const Row rows[] = {
        // A worker reads its snapshot, never the widgets (D18).
        {0, true, true, false, false, true},
        {0, true, false, true, true, false},
        {1, true, true, false, false, true},
        {1, true, false, true, true, false},
        // Without one, the task's own box as it stands.
        {0, false, false, true, false, true},
        {0, false, false, false, true, false},
        {1, false, false, true, false, false},
        {1, false, false, false, true, true},
        {1, false, false, true, true, true},
        {0, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        // Both boxes are set in every row, so each row can show which box a task reads.
        ui.window.checked[QStringLiteral("checkBox_WipeBeforeDeleteManualTask")] = row.manualBox;
        ui.window.checked[QStringLiteral("checkBox_WipeBeforeDeleteScheduledTask")] = row.scheduledBox;
        // Preset to the opposite of the expected value, so a run that never writes the global
        // fails.
        wipeBeforeDelete = !row.expected;
        if (row.worker) {
            RunSnapshot snapshot;
            snapshot.taskIndex = row.task;
            snapshot.wipeBeforeDelete = row.snapshotBox;
            WipingThread worker(TaskController::instance(), snapshot);
            // A worker's run takes the snapshot's flag: in the rows with the snapshot flag true
            // and both boxes false, the result is still true.
            task(row.task)->run(&worker);
        } else {
            // With no worker, task 0 follows the manual box and task 1 the scheduled box.
            task(row.task)->run(nullptr);
        }
        EXPECT_EQ(wipeBeforeDelete.load(), row.expected)
            << "task " << row.task << " worker " << row.worker << " boxes " << row.manualBox << row.scheduledBox;
    }
    // Leaves the global true for the tests that follow.
    wipeBeforeDelete = true;
}

TEST_F(TaskTest, SnapshotHoldsTheTickedRowsAndEveryBrowsersTraceStates)
{
    Task* t = task(1);
    const auto addRow = [](QStandardItemModel* model, const QString& text, Qt::CheckState state,
                           const QVariant& data = QVariant()) {
        // Each row is checkable and carries its data under Qt::UserRole + 2, where the snapshot
        // reads it.
        auto* item = new QStandardItem(text);
        item->setCheckable(true);
        item->setCheckState(state);
        item->setData(data, Qt::UserRole + 2);
        model->appendRow(item);
        return item;
    };
    addRow(t->categoryModel(0), "C:", Qt::Checked, "drive C");
    // Unchecked and partially checked rows stay out of checkedRows; only "C:", "Clipboard Content"
    // and "Player" get in.
    addRow(t->categoryModel(0), "D:", Qt::Unchecked, "drive D");
    addRow(t->categoryModel(2), "Clipboard Content", Qt::Checked, QStringList({"entry"}));
    addRow(t->categoryModel(3), "Not installed", Qt::PartiallyChecked, "App0");
    addRow(t->categoryModel(3), "Player", Qt::Checked, "App1");
    // Browser rows have no data, and each child's state is copied into childStates.
    QStandardItem* firefox = addRow(t->categoryModel(1), "Mozilla Firefox", Qt::Checked);
    // As Qt::CheckState numbers, these six states read 2, 0, 2, 0, 1, 2.
    for (const Qt::CheckState s :
         {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked}) {
        auto* child = new QStandardItem(QStringLiteral("trace"));
        child->setCheckState(s);
        firefox->appendRow(child);
    }
    // Opera is unchecked yet still in browsers; its one child gives {2, 0, 0, 0, 0, 0}, the
    // missing children reading as 0.
    QStandardItem* opera = addRow(t->categoryModel(1), "Opera", Qt::Unchecked);
    auto* only = new QStandardItem(QStringLiteral("trace"));
    only->setCheckState(Qt::Checked);
    opera->appendRow(only);

    RunSnapshot snapshot;
    t->fillRunSnapshot(&snapshot);
    EXPECT_EQ(snapshot.taskName, QStringLiteral("Scheduled task"));
    // toStringList() turns a single-string value into a one-element list, so "drive C" joins to
    // itself.
    const auto texts = [&](int c) {
        QStringList out;
        for (const RunSnapshot::CheckedRow& r : snapshot.checkedRows[size_t(c)])
            out << r.text + "=" + r.data.toStringList().join(",");
        return out;
    };
    EXPECT_EQ(texts(0), QStringList({"C:=drive C"}));
    EXPECT_EQ(texts(2), QStringList({"Clipboard Content=entry"}));
    EXPECT_EQ(texts(3), QStringList({"Player=App1"}));
    ASSERT_EQ(snapshot.browsers.size(), 2);
    EXPECT_EQ(snapshot.browsers[0].text, QStringLiteral("Mozilla Firefox"));
    EXPECT_EQ(snapshot.browsers[0].childStates, (std::array<int, 6>{2, 0, 2, 0, 1, 2}));
    EXPECT_EQ(snapshot.browsers[1].text, QStringLiteral("Opera"));
    EXPECT_EQ(snapshot.browsers[1].childStates, (std::array<int, 6>{2, 0, 0, 0, 0, 0}));
}
