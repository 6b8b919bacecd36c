// The internet activity category: its rows from the found browsers with
// their Tune cells, the saved ticks over those rows, and the run from the
// snapshot's ticks: one clean per found browser, the category's own lines
// and a stop.

#include "CategoryRunRecorder.h"
#include "CategoryTestSupport.h"
#include "GuiThreadTaskRun.h"

#include "categories/Task.h"
#include "core/Controller.h"
#include "core/ControllerFakes.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "engine/CoreController.h"
#include "engine/WipeInternet.h"
#include "engine/wipe/WipeTestSupport.h"
#include "platform/KnownFolders.h"
#include "support/BusyProgram.h"

#include <QStandardItemModel>

#include <functional>
#include <memory>

using qortest::LogLines;
using qortest::RecordedWorker;

namespace {

// A category whose browser cleanings are recorded as "clean <name> <mask>",
// also into `lines` when given (between the reports), and handed to the real
// cleaner only when `realClean` is set.
class RecordingInternet : public CategoryInternet
{
public:
    QStringList calls;
    QList<WipeAlgorithmId> algorithms;
    QStringList* lines = nullptr;
    bool realClean = false;
    std::function<void(const QString& call)> afterClean;

protected:
    void cleanBrowser(WipeInternet& browser, WipingThread* thread, int mask, const WipeOptions& options) override
    {
        const QString call = QStringLiteral("clean %1 %2").arg(browser.name()).arg(mask);
        calls << call;
        algorithms << options.algorithm;
        if (lines)
            *lines << call;
        if (realClean)
            CategoryInternet::cleanBrowser(browser, thread, mask, options);
        if (afterClean)
            afterClean(call);
    }
};

// In discovery order, which is not the rows' order; the last entry names no
// known browser, so its object has no name and gets no row.
const QStringList kFound = {"Opera",  "Google Chrome", "Mozilla Firefox", "Mozilla Firefox", "Internet Explorer",
                            "Safari", "Other Browser"};
const QStringList kKinds = {"Cookies", "Download History",        "Entered Site Addresses", "Form data and Passwords",
                            "History", "Temporary Internet Files"};

// Each test finds the browsers it names in a settings store of its own.
class InternetCategoryFixture : public qortest::CategoryFixture
{
protected:
    void SetUp() override
    {
        CategoryFixture::SetUp();
        delete g_settingsStore;
        g_settingsStore = new SettingsStore;
        CoreController::destroyForTest();
    }
    void TearDown() override
    {
        category.reset();
        CoreController::destroyForTest();
        delete g_settingsStore;
        g_settingsStore = nullptr;
        CategoryFixture::TearDown();
    }

    // A fresh discovery that finds these entries (and nothing else in this
    // empty world), then the category.
    void discover(const QStringList& names)
    {
        for (const QString& name : names)
            ASSERT_TRUE(g_settingsStore->addBrowser(name, QString()));
        CoreController::destroyForTest();
        ASSERT_EQ(CoreController::instance()->browserCount(), names.size());
        category = std::make_unique<RecordingInternet>();
    }

    QStandardItemModel* build()
    {
        category->buildModel();
        return category->model;
    }

    // The rows in model order as describeRows writes them ("+Mozilla
    // Firefox:020000"), "-" for an empty row.
    static QStringList rowTexts(const QStandardItemModel* model)
    {
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QStandardItem* item = model->item(r, 0);
            if (!item) {
                rows << QStringLiteral("-");
                continue;
            }
            QString text = item->checkState() == Qt::Checked            ? QStringLiteral("+")
                           : item->checkState() == Qt::PartiallyChecked ? QStringLiteral("~")
                                                                        : QString();
            text += item->text() + QLatin1Char(':');
            for (int c = 0; c < item->rowCount(); ++c)
                text += QString::number(int(item->child(c, 0)->checkState()));
            rows << text;
        }
        return rows;
    }

    std::unique_ptr<RecordingInternet> category;
};

RunSnapshot snapshotOf(const QList<RunSnapshot::BrowserRow>& rows)
{
    RunSnapshot snapshot;
    snapshot.taskIndex = 0;
    snapshot.wipeOptions.algorithm = WIPE_DOD_7;
    snapshot.browsers = rows;
    return snapshot;
}

}  // namespace

// ---------------------------------------------------------------- the model

TEST_F(InternetCategoryFixture, RowsAreTheNamedBrowsersSortedWithTheirSixKinds)
{
    discover(kFound);
    const QStandardItemModel* model = build();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->objectName(), QStringLiteral("CategoryInternetModel"));
    EXPECT_EQ(model->columnCount(), 2);
    // Sorted by name; the nameless browser's row stays empty, last.
    EXPECT_EQ(rowTexts(model),
              QStringList({"Google Chrome:000000", "Internet Explorer:000000", "Mozilla Firefox:000000",
                           "Mozilla Firefox:000000", "Opera:000000", "Safari:000000", "-"}));

    for (int r = 0; r + 1 < model->rowCount(); ++r) {
        const QStandardItem* browser = model->item(r, 0);
        SCOPED_TRACE(browser->text().toStdString());
        EXPECT_TRUE(browser->isCheckable());
        // A click turns a box on or off; partly checked is only ever shown.
        EXPECT_FALSE(browser->isUserTristate());
        EXPECT_FALSE(browser->icon().isNull());
        ASSERT_EQ(browser->rowCount(), 6);
        ASSERT_EQ(browser->columnCount(), 2);
        // No cell is editable, the browser row's empty second one included.
        for (int c = 0; c < 2; ++c)
            EXPECT_FALSE(model->flags(model->index(r, c)) & Qt::ItemIsEditable) << c;

        const bool tunable = browser->text() != QLatin1String("Opera") && browser->text() != QLatin1String("Safari");
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            const QStandardItem* kind = browser->child(k, 0);
            const QStandardItem* tune = browser->child(k, 1);
            ASSERT_NE(kind, nullptr);
            ASSERT_NE(tune, nullptr);
            EXPECT_EQ(kind->text(), kKinds.at(k));
            EXPECT_TRUE(kind->isCheckable());
            EXPECT_FALSE(kind->isUserTristate());
            EXPECT_FALSE(kind->isEditable());
            EXPECT_FALSE(kind->icon().isNull());
            EXPECT_FALSE(tune->isEditable());
            // Only a cookie list that can be tuned gets the cell.
            const bool tuneCell = tunable && k == 0;
            EXPECT_EQ(tune->data(Qt::UserRole + 1), tuneCell ? QVariant(true) : QVariant());
            EXPECT_EQ(tune->icon().isNull(), !tuneCell);
        }
    }
}

TEST_F(InternetCategoryFixture, NoBrowsersGiveAnEmptyModel)
{
    discover({});
    const QStandardItemModel* model = build();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Items to burn"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tune"));
}

// ---------------------------------------------------------------- saved ticks

namespace {

struct SaveRow
{
    const char* name;
    // Rows "<model row>/<child>" made checked ("~" in front: partially).
    QStringList ticks;
    const char* stored;
};

}  // namespace

TEST_F(InternetCategoryFixture, TicksOfTheBuiltRowsSaveSixBitsPerBrowser)
{
    discover(kFound);
    const SaveRow rows[] = {
        {"ChromeCookiesAndFirefoxHistory", {"0/0", "2/4"}, "65537"},
        // Either Firefox row gives the same bit.
        {"HistoryOfTheSecondFirefoxProfile", {"3/4"}, "65536"},
        {"SafariTemporaryFilesIsBit29", {"5/5"}, "536870912"},
        // Internet Explorer is browser 1 and Opera browser 3: bits 9 and 23.
        {"ExplorerFormDataAndOperaTemporaryFiles", {"1/3", "4/5"}, "8389120"},
        {"PartlyTickedKindSavesNothing", {"~1/0"}, "0"},
    };
    for (const SaveRow& row : rows) {
        SCOPED_TRACE(row.name);
        QStandardItemModel* model = build();
        for (QString tick : row.ticks) {
            const bool partly = tick.startsWith(QLatin1Char('~'));
            tick.remove(QLatin1Char('~'));
            const QStringList at = tick.split(QLatin1Char('/'));
            model->item(at.at(0).toInt(), 0)
                ->child(at.at(1).toInt(), 0)
                ->setCheckState(partly ? Qt::PartiallyChecked : Qt::Checked);
        }
        category->saveStates(QStringLiteral("Task0"));
        ASSERT_TRUE(SettingsStore::saveTasksEdits());
        EXPECT_EQ(storedText(QStringLiteral("Task0StateInet")), QString::fromLatin1(row.stored));
    }
}

TEST_F(InternetCategoryFixture, SavedBitThirteenTicksDownloadHistoryUnderEveryFirefoxRow)
{
    discover(kFound);
    SettingsStore::writeTasksValue(QStringLiteral("Task0StateInet"), 1u << 13);
    ASSERT_TRUE(SettingsStore::saveTasksEdits());
    const QStandardItemModel* model = build();
    category->loadStates(0);
    EXPECT_EQ(rowTexts(model),
              QStringList({"Google Chrome:000000", "Internet Explorer:000000", "+Mozilla Firefox:020000",
                           "+Mozilla Firefox:020000", "Opera:000000", "Safari:000000", "-"}));
    EXPECT_EQ(switchLog, QStringList{"t0 c1=1"});
}

// ---------------------------------------------------------------- the run

namespace {

// Children's states in the mask's bit order.
RunSnapshot::BrowserRow browserRow(const char* text, std::array<int, 6> states)
{
    return {QString::fromLatin1(text), states};
}

struct RunRow
{
    const char* name;
    QList<RunSnapshot::BrowserRow> snapshot;
    QStringList lines;
};

}  // namespace

TEST_F(InternetCategoryFixture, RunCleansEveryFoundBrowserWithTheKindsTickedUnderItsName)
{
    discover(kFound);
    const QStringList untouched = {"clean Opera 0", "clean Internet Explorer 0", "clean Safari 0", "clean  0"};
    const QStringList silent = {"bar shown 1",
                                "bar 0 1 Process: Internet",
                                "clean Opera 0",
                                "clean Google Chrome 0",
                                "clean Mozilla Firefox 0",
                                "clean Mozilla Firefox 0",
                                "clean Internet Explorer 0",
                                "clean Safari 0",
                                "clean  0"};
    const RunRow rows[] = {
        {"TwoProfilesShareTheirTicksAndPartlyTickedIsNoTick",
         {browserRow("Google Chrome", {2, 0, 0, 0, 0, 0}), browserRow("Mozilla Firefox", {0, 0, 0, 0, 2, 0}),
          browserRow("Mozilla Firefox", {0, 2, 0, 0, 0, 1}), browserRow("Opera", {1, 1, 1, 1, 1, 1}),
          browserRow("Other Browser", {2, 2, 2, 2, 2, 2})},
         {"bar shown 1", "bar 0 1 Process: Internet", "clean Opera 0", "NL", "1|Internet cleaning: started", "NL",
          "clean Google Chrome 1", "NL", "clean Mozilla Firefox 18", "NL", "clean Mozilla Firefox 18",
          "clean Internet Explorer 0", "clean Safari 0", "clean  0", "NL",
          "1|Internet cleaning finished successfully"}},
        {"NothingTickedStillCleansEachWithMaskZeroAndLogsNothing",
         {browserRow("Google Chrome", {0, 0, 0, 0, 0, 0})},
         silent},
        // The nameless browser is not the row of the name its entry has.
        {"TicksUnderNoBrowsersNameCleanNothing", {browserRow("Other Browser", {2, 2, 2, 2, 2, 2})}, silent},
    };
    for (const RunRow& row : rows) {
        SCOPED_TRACE(row.name);
        category = std::make_unique<RecordingInternet>();
        RecordedWorker worker(snapshotOf(row.snapshot));
        category->lines = &worker.lines;
        EXPECT_TRUE(category->run(&worker.thread, worker.thread.snapshot()));
        EXPECT_EQ(worker.lines, row.lines);
        // One clean per found browser, named or not, with the run's options.
        EXPECT_EQ(category->calls.size(), kFound.size());
        for (const QString& call : untouched)
            EXPECT_TRUE(category->calls.contains(call)) << call.toStdString();
        EXPECT_EQ(category->algorithms, QList<WipeAlgorithmId>(kFound.size(), WIPE_DOD_7));
        // The run reads the snapshot, never the model.
        EXPECT_EQ(category->model, nullptr);
    }
}

TEST_F(InternetCategoryFixture, RunWithoutWorkerWritesTheCleanersLinesBetweenItsOwn)
{
    wipetest::ScopedWipeSwitch setting(false);
    discover({"Opera", "Google Chrome"});
    LogLines log;
    category->realClean = true;
    EXPECT_TRUE(category->run(nullptr, snapshotOf({browserRow("Google Chrome", {0, 2, 0, 0, 0, 0}),
                                                   browserRow("Opera", {0, 0, 0, 0, 2, 0})})));
    EXPECT_EQ(log.lines, QStringList({
                             "",
                             "  Internet cleaning: started",
                             "",
                             "    " + WipeInternet::kindMessage(QStringLiteral("Opera"), 4),
                             "",
                             "    " + WipeInternet::kindMessage(QStringLiteral("Google Chrome"), 1),
                             "",
                             "  Internet cleaning finished successfully",
                         }));
}

// A browser whose program runs is told once per run, whichever number of
// entries it has (one per Firefox profile); the other browsers are cleaned.
TEST_F(InternetCategoryFixture, ARunningBrowserIsToldOncePerRunAndTheOthersAreCleaned)
{
    wipetest::ScopedWipeSwitch setting(false);
    qortest::BusyProgram firefox(world.path() + "/bin/firefox-esr");
    ASSERT_TRUE(firefox.running()) << firefox.error.toStdString();
    discover({"Mozilla Firefox", "Google Chrome", "Mozilla Firefox"});
    category->realClean = true;
    const RunSnapshot snapshot = snapshotOf(
        {browserRow("Google Chrome", {0, 0, 0, 0, 2, 0}), browserRow("Mozilla Firefox", {0, 0, 0, 0, 2, 0})});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        LogLines log;
        EXPECT_TRUE(category->run(nullptr, snapshot));
        EXPECT_EQ(log.lines, QStringList({
                                 "",
                                 "  Internet cleaning: started",
                                 "",
                                 "    not removed: Mozilla Firefox is running (close it first)",
                                 "",
                                 "    " + WipeInternet::kindMessage(QStringLiteral("Google Chrome"), 4),
                                 "",
                                 "",
                                 "  Internet cleaning finished successfully",
                             }));
    }
}

namespace {

struct StopRow
{
    const char* name;
    // The clean after which the stop is asked.
    const char* stopAfter;
    QStringList calls;
};

}  // namespace

TEST_F(InternetCategoryFixture, StopEndsTheRunAfterTheBrowserBeingCleaned)
{
    discover({"Google Chrome", "Mozilla Firefox", "Safari"});
    const StopRow rows[] = {
        {"InTheFirstOfTwoTickedTheSecondIsNotCleaned", "clean Google Chrome 1", {"clean Google Chrome 1"}},
        // The loop ends anyway, but with the stop set: still no success.
        {"DuringTheLastBrowserStillStopped",
         "clean Safari 0",
         {"clean Google Chrome 1", "clean Mozilla Firefox 16", "clean Safari 0"}},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.name);
        category = std::make_unique<RecordingInternet>();
        RecordedWorker worker(snapshotOf(
            {browserRow("Google Chrome", {2, 0, 0, 0, 0, 0}), browserRow("Mozilla Firefox", {0, 0, 0, 0, 2, 0})}));
        category->afterClean = [&worker, &row](const QString& call) {
            if (call == QLatin1String(row.stopAfter))
                worker.thread.setStopRequested(true);
        };
        EXPECT_TRUE(category->run(&worker.thread, worker.thread.snapshot()));
        EXPECT_EQ(category->calls, row.calls);
        EXPECT_EQ(worker.lines.mid(worker.lines.size() - 2), QStringList({"NL", "1|Internet cleaning stopped"}));
    }
}

// The session-end run: a task on the GUI thread, without a worker, takes the
// ticks of its own sorted model, so child k reaches the cleaner as kind k.
TEST(InternetCategoryInTask, RunOnTheGuiThreadCleansTheKindsTickedInTheModel)
{
    qortest::ScopedTestEnvironment world;
    const QString profile = platform::knownFolderPath(platform::KnownFolder::Profile);
    const QString programFiles = platform::knownFolderPath(platform::KnownFolder::ProgramFiles);
    ASSERT_TRUE(qortest::writeFile(programFiles + "/Safari/Safari.exe", "MZ"));
    ASSERT_TRUE(qortest::writeFile(profile + "/AppData/Local/Google/Chrome/Application/chrome.exe", "MZ"));
    qortest::GuiThreadTaskRun program;
    Task* task = program.start();
    ASSERT_NE(task, nullptr);
    QStandardItemModel* model = task->categoryModel(1);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 2);
    ASSERT_EQ(model->item(0, 0)->text(), QStringLiteral("Google Chrome"));
    ASSERT_EQ(model->item(1, 0)->text(), QStringLiteral("Safari"));
    model->item(0, 0)->child(4, 0)->setCheckState(Qt::Checked);
    model->item(1, 0)->child(0, 0)->setCheckState(Qt::Checked);

    EXPECT_EQ(program.runFromBar(task, QStringLiteral("Process: Internet"), 10),
              QStringList({
                  "bar shown 1",
                  "bar init 0 1 Process: Internet",
                  "log:",
                  "log:  Internet cleaning: started",
                  "log:",
                  "log:    " + WipeInternet::kindMessage(QStringLiteral("Google Chrome"), 4),
                  "log:",
                  "log:    " + WipeInternet::kindMessage(QStringLiteral("Safari"), 0),
                  "log:",
                  "log:  Internet cleaning finished successfully",
              }));
}
