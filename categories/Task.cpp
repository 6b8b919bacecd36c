/*
 * Keeps one cleaning task's state and bridges it to its Categories object, which the constructor
 * creates and the destructor deletes. A run gets its ticks from a RunSnapshot: the worker's own,
 * or one taken here on the GUI thread. It wraps the categories' run in a start line and an end
 * line in the log, and returns false when the categories fail or the not-overwritten mark rose.
 * Schedule and last-clean fields are read from and written to the settings store under
 * "Task<number>". Manual ticks are flattened into one bool list per category by saveManualTicks
 * and read back in the same order by restoreManualTicks.
 */
#include "categories/Task.h"

#include "categories/Categories.h"
#include "categories/CategoryWipelist.h"
#include "core/Controller.h"
#include "core/MainWindowView.h"
#include "core/NotOverwrittenTally.h"
#include "core/ProgressController.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "core/TakeRunSnapshot.h"
#include "core/TaskController.h"
#include "core/TaskField.h"
#include "core/WipingThread.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeRun.h"
#include "platform/SystemFacts.h"
#include "platform/com/Apartment.h"

#include <QLocale>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {

// The Internet model's trace kinds under each browser row.
constexpr int kBrowserChildren = 6;
// Category index of the Internet model, the only model whose child rows are kept in the manual
// tick lists.
constexpr int kInternet = 1;
// Number of asterisks in the separator line written before "Task ... started".
constexpr int kStarLineLength = 39;

// A stored number outside [low, high] becomes `fallback` (D16).
int inRange(int value, int low, int high, int fallback)
{
    // Both bounds are inclusive: inRange(31, 0, 31, 1) keeps 31, while inRange(40, 0, 31, 1) and
    // inRange(-1, 0, 31, 1) give 1.
    return value < low || value > high ? fallback : value;
}

}  // namespace

// The Categories object is owned by this task and deleted in the destructor.
Task::Task(const QString& name, int taskNumber)
    : m_taskNumber(taskNumber), m_name(name), m_categories(new Categories(taskNumber))
{}

Task::~Task()
{
    delete m_categories;
}

MainWindowView* Task::window()
{
    // There is no controller before it is made, so callers must handle a null window.
    Controller* controller = Controller::instance();
    return controller ? controller->mainWindow() : nullptr;
}

void Task::writeLine(WipingThread* thread, const QString& detail)
{
    const QString when = QLocale::system().toString(platform::currentDateTime(), QLocale::ShortFormat);
    if (thread)
        thread->writeToLog(when, detail, -1);
    else
        ProgressController::instance()->writeToLog(when, detail, 0);
}

QStandardItemModel* Task::categoryModel(int category)
{
    return m_categories->model(category);
}

int Task::categoryItemStates(int category, QList<bool>* out, bool* flag)
{
    return m_categories->itemStates(category, out, flag);
}

void Task::setCategoryItemStates(int category, const QList<bool>* states)
{
    m_categories->setItemStates(category, states);
}

void Task::saveManualTicks()
{
    // The internet rows' children follow their browser's entry.
    const auto isChecked = [](const QStandardItem* item) { return item && item->checkState() == Qt::Checked; };
    // m_manualTicks has four lists, so only categories 0 to 3 are saved; category 4 never is.
    for (int category = 0; category < int(m_manualTicks.size()); ++category) {
        QList<bool>& ticks = m_manualTicks[size_t(category)];
        // Each save replaces the list; a category without a model keeps an empty list.
        ticks.clear();
        const QStandardItemModel* model = m_categories->model(category);
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QStandardItem* item = model->item(row, 0);
            ticks.append(isChecked(item));
            // Example: two browser rows with six children each give 14 entries: row, its six
            // children, then row, its six children.
            for (int child = 0; item && category == kInternet && child < item->rowCount(); ++child)
                ticks.append(isChecked(item->child(child, 0)));
        }
    }
}

QList<bool> Task::manualTicks(int category) const
{
    // An index outside 0 to 3 returns an empty list rather than reading past the array.
    return category >= 0 && category < int(m_manualTicks.size()) ? m_manualTicks[size_t(category)] : QList<bool>();
}

void Task::restoreManualTicks()
{
    // Rows the list does not reach (a browser found since) keep their state,
    // entries no row takes (a browser gone) are dropped. A row the user
    // cannot tick shows partly checked and stays so.
    for (int category = 0; category < int(m_manualTicks.size()); ++category) {
        const QList<bool>& ticks = m_manualTicks[size_t(category)];
        QStandardItemModel* model = m_categories->model(category);
        // A single cursor runs over rows and children together, so this walk must visit them in
        // exactly the order saveManualTicks appended them.
        qsizetype next = 0;
        // The loop ends when either the rows or the list run out, so a short list leaves the later
        // rows untouched.
        for (int row = 0; model && row < model->rowCount() && next < ticks.size(); ++row) {
            QStandardItem* item = model->item(row, 0);
            const bool tick = ticks.at(next++);
            if (item && tick)
                item->setCheckState(Qt::Checked);
            else if (item && item->checkState() != Qt::PartiallyChecked)
                item->setCheckState(Qt::Unchecked);
            for (int child = 0; item && category == kInternet && child < item->rowCount() && next < ticks.size();
                 ++child) {
                QStandardItem* trace = item->child(child, 0);
                const bool traceTick = ticks.at(next++);
                // Children take only checked or unchecked; a partly checked child does not survive
                // a restore.
                if (trace)
                    trace->setCheckState(traceTick ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
}

bool Task::run(WipingThread* thread)
{
    // COM is initialised only on a worker thread and uninitialised before the single return, so
    // the pair stays balanced.
    if (thread)
        com::CoInitialize(nullptr);
    MainWindowView* view = window();
    // A worker reads only its snapshot (D18), the task's name too; a run on
    // the GUI thread takes its own now.
    RunSnapshot own;
    if (!thread)
        own = takeRunSnapshot(this, m_taskNumber, view);
    const RunSnapshot& snapshot = thread ? thread->snapshot() : own;
    // An empty name in the snapshot falls back to the task's current name.
    const QString name = snapshot.taskName.isEmpty() ? m_name : snapshot.taskName;
    // Filled in one step, so that a "%2" in the name stays as it is (D12).
    writeLine(thread,
              QStringLiteral("\n%1\nTask \"%2\" started").arg(QString(kStarLineLength, QLatin1Char('*')), name));
    if (view)
        view->setTrayToolTip(QStringLiteral("Velthane"));

    // Taken from the snapshot, so the whole run uses the value in force when it began.
    wipeBeforeDelete = snapshot.wipeBeforeDelete;
    // An item that could not be overwritten leaves the other categories to
    // run, and the run did not finish successfully (D54).
    const NotOverwrittenTally::Mark mark;
    // What a run tells once (a volume's journal) is told once in it.
    const WipeRun wipeRun;
    // The mark and the run object are declared before this call so that their lifetime covers the
    // whole categories run.
    const bool result = m_categories->run(thread, snapshot) && !mark.rose();

    if (view)
        view->setTrayToolTip(QStringLiteral("Idle"));
    // A stopped run's end is its aborted line, which logEnd writes.
    if (!thread || !thread->isStopRequested()) {
        const QString how = result ? QStringLiteral("successfully") : QStringLiteral("not successfully");
        writeLine(thread, QStringLiteral("\nTask \"%1\" finished %2").arg(name, how));
        // A stop asked from here on comes too late: the run has its end line.
        if (thread)
            thread->markEndLogged();
    }
    if (thread)
        com::CoUninitialize();
    return result;
}

void Task::logEnd(WipingThread* thread)
{
    writeLine(thread, QStringLiteral("\nTask \"%1\" aborted").arg(m_name));
}

void Task::setLastClean(const QString& text, const QDate& date, const QTime& time)
{
    // This only sets the in-memory values; save() writes them to the store.
    m_lastClean = text;
    m_lastCleanDate = date;
    m_lastCleanTime = time;
}

void Task::loadLastClean(int taskNumber)
{
    const QString text = g_settingsStore
                             ? g_settingsStore->taskText(QStringLiteral("Task%1").arg(taskNumber), TaskField::LastClean)
                             : QString();
    // An empty stored text, or no store at all, reads as "none", the same as the member's default.
    m_lastClean = text.isEmpty() ? QStringLiteral("none") : text;
}

void Task::loadSchedule(int taskNumber)
{
    // Task 1 is the scheduled task, whose record is "Task1".
    const QString key = QStringLiteral("Task%1").arg(taskNumber);
    // A missing record or field reads as 0 or empty text; empty text parses
    // as a null date or time.
    const auto number = [&key](TaskField id) { return g_settingsStore ? g_settingsStore->taskNumber(key, id) : 0; };
    const auto text = [&key](TaskField id) { return g_settingsStore ? g_settingsStore->taskText(key, id) : QString(); };
    const auto time = [&text](TaskField id) { return QTime::fromString(text(id), Qt::TextDate); };
    const auto date = [&text](TaskField id) { return QDate::fromString(text(id), Qt::TextDate); };

    m_lastCleanDate = date(TaskField::LastCleanDate);
    m_lastCleanTime = time(TaskField::LastCleanTime);
    // setScheduled also switches the controller's background mode, so loading a schedule can
    // change it.
    setScheduled(number(TaskField::IsScheduled) != 0);
    setAtStartup(number(TaskField::AtStartup) != 0);
    setAtTime(time(TaskField::AtTime));
    setAtDate(date(TaskField::AtDate));
    // Out-of-range numbers take the schedule dialog's defaults (D16).
    setStartType(inRange(number(TaskField::StartType), 0, 3, 0));
    // Defaults to 3, which is SystemShutdown in the scheduler's EventType values.
    setEventType(inRange(number(TaskField::EventType), 0, 3, 3));
    // 0x1F is the union of the five browser bits, 0x10 down to 0x01.
    setBrowserType(inRange(number(TaskField::BrowserType), 0, 0x1F, 0));
    setPeriodTimeInterval(time(TaskField::PeriodTimeInterval));
    setPeriodDayTime(time(TaskField::PeriodDayTime));
    setPeriodDayAtStartup(number(TaskField::PeriodDayAtStartup) != 0);
    setPeriodWeekTime(time(TaskField::PeriodWeekTime));
    setPeriodWeekAtStartup(number(TaskField::PeriodWeekAtStartup) != 0);
    // 0x7F is all seven weekday bits, Sunday 0x40 to Saturday 0x01.
    setPeriodWeekMask(inRange(number(TaskField::PeriodWeekMask), 0, 0x7F, 0));
    // Day 0 is kept as stored and never matches a month day; only values above 31 or below 0 fall
    // back to day 1.
    setPeriodMonthDay(inRange(number(TaskField::PeriodMonthDay), 0, 31, 1));
    setPeriodMonthTime(time(TaskField::PeriodMonthTime));
    setPeriodicallyType(inRange(number(TaskField::PeriodicallyType), 0, 3, 0));
    setPeriodMonthAtStartup(number(TaskField::PeriodMonthAtStartup) != 0);
    // The shutdown lock and the title both depend on the fields just loaded, so they must come
    // after them.
    planShutdownLock();
    updateTitle();
}

void Task::save(int taskNumber)
{
    // Without a settings store nothing is written, including the category ticks.
    if (!g_settingsStore)
        return;
    const QString key = QStringLiteral("Task%1").arg(taskNumber);
    const auto text = [&key](TaskField id, const QString& value) { g_settingsStore->setTaskField(key, id, value, 0); };
    // Each field is written either as text with 0 or as a number with empty text; one setter
    // serves both kinds.
    const auto number = [&key](TaskField id, int value) { g_settingsStore->setTaskField(key, id, QString(), value); };
    const auto time = [&text](TaskField id, const QTime& value) { text(id, value.toString(Qt::TextDate)); };

    text(TaskField::Name, m_name);
    // The slider mode and position go into a single stored number.
    number(TaskField::SliderPos, storedSliderPos(m_sliderMode, m_sliderPos));
    text(TaskField::LastClean, m_lastClean);
    // Dates and times use Qt::TextDate, the same format loadSchedule parses back.
    text(TaskField::LastCleanDate, m_lastCleanDate.toString(Qt::TextDate));
    time(TaskField::LastCleanTime, m_lastCleanTime);
    number(TaskField::IsScheduled, isScheduled() ? 1 : 0);
    number(TaskField::AtStartup, atStartup() ? 1 : 0);
    time(TaskField::AtTime, atTime());
    text(TaskField::AtDate, atDate().toString(Qt::TextDate));
    number(TaskField::StartType, startType());
    number(TaskField::EventType, eventType());
    number(TaskField::BrowserType, browserType());
    time(TaskField::PeriodTimeInterval, periodTimeInterval());
    time(TaskField::PeriodDayTime, periodDayTime());
    number(TaskField::PeriodDayAtStartup, periodDayAtStartup() ? 1 : 0);
    time(TaskField::PeriodWeekTime, periodWeekTime());
    number(TaskField::PeriodWeekAtStartup, periodWeekAtStartup() ? 1 : 0);
    number(TaskField::PeriodWeekMask, periodWeekMask());
    number(TaskField::PeriodMonthDay, periodMonthDay());
    time(TaskField::PeriodMonthTime, periodMonthTime());
    number(TaskField::PeriodicallyType, periodicallyType());
    number(TaskField::PeriodMonthAtStartup, periodMonthAtStartup() ? 1 : 0);
    // The scheduled task's ticks are written by the schedule dialog's Apply
    // alone, so that a schedule not applied keeps its stored ticks.
    if (taskNumber != 1)
        m_categories->saveStates(QStringLiteral("Task%1").arg(taskNumber));
}

QString Task::scheduleText() const
{
    // Not scheduled gives empty text. The cases follow StartType: date, event, browser close,
    // periodic.
    if (!TaskScheduler::isScheduled())
        return QString();
    switch (startType()) {
        case 0:
            return tr("start by date");
        case 1:
            return tr("start by system event");
        case 2:
            return tr("start by browser exit");
        case 3:
            return tr("start periodically");
        default:
            return QString();
    }
}

void Task::updateTitle()
{
    MainWindowView* view = window();
    if (!view)
        return;
    // Example: "Cleanup" unscheduled gives "Cleanup (not scheduled)". With a periodic schedule it
    // gives "Cleanup (start periodically)".
    const bool manualName = TaskController::isManualTaskName(m_name);
    const bool scheduled = TaskScheduler::isScheduled();
    const QString schedule = scheduleText();
    // The later rule wins: a scheduled task shows its schedule even under
    // the manual task's name.
    QString title = tr("%1 (not scheduled)").arg(m_name);
    if (manualName)
        title = m_name;
    if (scheduled)
        title = QStringLiteral("%1 (%2)").arg(m_name, schedule);
    view->setToolBoxItemText(m_taskNumber, title);

    // The header line is built from the name and the schedule text even when the title falls back
    // to the bare name.
    view->setLabelText(QStringLiteral("label_HeaderTaskInfo"), TaskController::headerInfoText(m_name, schedule));
}

void Task::applyPrivacyLevel(int level, int target)
{
    // Levels 0 to 4 select the five presets from least to most thorough; any other level changes
    // nothing.
    switch (level) {
        case 0:
            m_categories->presetFreeingDiskSpace(target);
            break;
        case 1:
            m_categories->presetCasualSnooping(target);
            break;
        case 2:
            m_categories->presetAdvancedSnooping(target);
            break;
        case 3:
            m_categories->presetAdvancedInspection(target);
            break;
        case 4:
            m_categories->presetForensicInvestigation(target);
            break;
        default:
            break;
    }
}

void Task::showCategory(int category)
{
    m_categories->show(category);
    // Recorded for currentCategory(); it stays -1 until a category is first shown.
    m_currentCategory = category;
}

void Task::rescanCategory(int category)
{
    m_categories->rescan(category);
}

void Task::updateCategoryEntryCounts(int category)
{
    m_categories->updateEntryCounts(category);
}

void Task::loadCategories(int taskNumber)
{
    // The returned models are discarded; the calls only ensure that all five category models exist
    // before their states are loaded.
    for (int category = 0; category <= 4; ++category)
        m_categories->model(category);
    // Stored ticks are loaded only for categories 0 to 3.
    for (int category = 0; category <= 3; ++category)
        m_categories->loadStates(taskNumber, category);
    m_categoriesLoaded = true;
}

void Task::fillRunSnapshot(RunSnapshot* snapshot)
{
    if (!snapshot)
        return;
    // Loads the stored ticks on first need, so a snapshot taken before any page was opened still
    // reflects them.
    if (!m_categoriesLoaded)
        loadCategories(m_taskNumber);
    snapshot->taskName = m_name;
    // Categories 0, 2 and 3 are kept as lists of checked rows. The Internet category is kept per
    // browser below.
    for (const int category : {0, 2, 3}) {
        QList<RunSnapshot::CheckedRow>& rows = snapshot->checkedRows[size_t(category)];
        rows.clear();
        const QStandardItemModel* model = m_categories->model(category);
        for (int row = 0; model && row < model->rowCount(); ++row) {
            const QStandardItem* item = model->item(row, 0);
            if (item && item->checkState() == Qt::Checked)
                rows.append({item->text(), item->data(Qt::UserRole + 2)});
        }
    }
    snapshot->browsers.clear();
    const QStandardItemModel* internet = m_categories->model(1);
    for (int row = 0; internet && row < internet->rowCount(); ++row) {
        const QStandardItem* item = internet->item(row, 0);
        if (!item)
            continue;
        RunSnapshot::BrowserRow browser;
        browser.text = item->text();
        // At most six trace kinds are read; a browser row with fewer children fills only that
        // many.
        for (int kind = 0; kind < kBrowserChildren && kind < item->rowCount(); ++kind) {
            const QStandardItem* child = item->child(kind, 0);
            // States are stored as Qt::CheckState integers: 0 unchecked, 1 partly checked, 2
            // checked.
            browser.childStates[size_t(kind)] = child ? int(child->checkState()) : int(Qt::Unchecked);
        }
        snapshot->browsers.append(browser);
    }
    // The wipelist adds its own part last, after the checked rows and browsers are filled.
    m_categories->wipelist()->fillRunSnapshot(snapshot);
}
