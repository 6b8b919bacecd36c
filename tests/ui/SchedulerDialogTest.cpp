// The schedule dialog over the program's real tasks: what it shows of the
// scheduled task, what Apply hands back, Cancel, the pages and switches of
// its form, and what Apply leaves in the settings file and the Run key.

#include "ModalAnswer.h"
#include "RunningWindowFixture.h"
#include "core/ControllerFakes.h"

#include "categories/Categories.h"
#include "categories/Task.h"
#include "core/IniFilePath.h"
#include "platform/AutostartEntries.h"
#include "platform/RegistrySettings.h"
#include "ui/SchedulerDialog.h"
#include "ui/TaskFactories.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QStandardItem>
#include <QStandardItemModel>

#include <array>
#include <functional>
#include <vector>

using qortest::ModalAnswer;

namespace {

// The per-user Run key of the Windows registry. The last tests open it through
// platform::RegistrySettings and check that the program's value is there only while the task is
// scheduled.
const char* const kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The seventeen values, as the task holds them.
struct Schedule
{
    // The field order is the order of the brace initialisers in sample() and in the row loop of
    // LoadShowsTheScheduleAndApplyHandsItBack. Reordering or inserting a field silently shifts
    // every value after it, so keep those lists in step.
    bool scheduled;
    bool atStartup;
    QTime atTime;
    QDate atDate;
    int startType;
    int eventType;
    int browserType;
    int periodicallyType;
    QTime interval;
    QTime dayTime;
    bool dayAtStartup;
    QTime weekTime;
    bool weekAtStartup;
    int weekMask;
    int monthDay;
    QTime monthTime;
    bool monthAtStartup;
};

// Hands every field to the task through its own setter. The field order matches expectHolds, so a
// field added to Schedule needs a line in both functions.
void give(Task* task, const Schedule& s)
{
    task->setScheduled(s.scheduled);
    task->setAtStartup(s.atStartup);
    task->setAtTime(s.atTime);
    task->setAtDate(s.atDate);
    task->setStartType(s.startType);
    task->setEventType(s.eventType);
    task->setBrowserType(s.browserType);
    task->setPeriodicallyType(s.periodicallyType);
    task->setPeriodTimeInterval(s.interval);
    task->setPeriodDayTime(s.dayTime);
    task->setPeriodDayAtStartup(s.dayAtStartup);
    task->setPeriodWeekTime(s.weekTime);
    task->setPeriodWeekAtStartup(s.weekAtStartup);
    task->setPeriodWeekMask(s.weekMask);
    task->setPeriodMonthDay(s.monthDay);
    task->setPeriodMonthTime(s.monthTime);
    task->setPeriodMonthAtStartup(s.monthAtStartup);
}

void expectHolds(const Task* task, const Schedule& s)
{
    // The qualified call picks TaskScheduler's own isScheduled and skips any override further
    // down, so the check reads the scheduler flag that setScheduled wrote.
    EXPECT_EQ(task->TaskScheduler::isScheduled(), s.scheduled);
    EXPECT_EQ(task->atStartup(), s.atStartup);
    EXPECT_EQ(task->atTime(), s.atTime);
    EXPECT_EQ(task->atDate(), s.atDate);
    EXPECT_EQ(task->startType(), s.startType);
    EXPECT_EQ(task->eventType(), s.eventType);
    EXPECT_EQ(task->browserType(), s.browserType);
    EXPECT_EQ(task->periodicallyType(), s.periodicallyType);
    EXPECT_EQ(task->periodTimeInterval(), s.interval);
    EXPECT_EQ(task->periodDayTime(), s.dayTime);
    EXPECT_EQ(task->periodDayAtStartup(), s.dayAtStartup);
    EXPECT_EQ(task->periodWeekTime(), s.weekTime);
    EXPECT_EQ(task->periodWeekAtStartup(), s.weekAtStartup);
    EXPECT_EQ(task->periodWeekMask(), s.weekMask);
    EXPECT_EQ(task->periodMonthDay(), s.monthDay);
    EXPECT_EQ(task->periodMonthTime(), s.monthTime);
    EXPECT_EQ(task->periodMonthAtStartup(), s.monthAtStartup);
}

// A schedule whose every field differs from the form's first state and from
// its neighbours, so that a value taken from or handed to the wrong place
// shows. Times carry seconds where the long format shows them.
Schedule sample()
{
    // Traced through the tables below: 0x10 is the first browser box, 0x41 is Sunday plus
    // Saturday, start type 3 is the periodic kind and period type 2 is the week page. The month
    // day is 31, the spin box's maximum.
    return {true,
            false,
            QTime(7, 15, 30),
            QDate(2026, 12, 31),
            3,
            2,
            0x10,
            2,
            QTime(1, 30),
            QTime(10, 0, 1),
            true,
            QTime(11, 11, 11),
            false,
            0x41,
            31,
            QTime(12, 34, 56),
            true};
}

// The week-day buttons Sunday to Saturday and the browser boxes, as the
// masks name them.
const std::array<QToolButton * SchedulerDialog::*, 7> kDays{
    &SchedulerDialog::toolButton_S, &SchedulerDialog::toolButton_M,  &SchedulerDialog::toolButton_T,
    &SchedulerDialog::toolButton_W, &SchedulerDialog::toolButton_T1, &SchedulerDialog::toolButton_F,
    &SchedulerDialog::toolButton_S1};
// The bits follow kDays index for index, from Sunday as the high bit down to Saturday as bit 0.
// Pressing Sunday and Saturday gives 0x40 | 0x01 = 0x41.
const std::array<int, 7> kDayBits{0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

struct BrowserBox
{
    QCheckBox* SchedulerDialog::*box;
    int bit;
};
// Five boxes with one bit each, from 0x10 down to 0x01. A task's browserType is compared against
// the OR of the ticked boxes' bits.
const BrowserBox kBrowserBoxes[] = {
    {&SchedulerDialog::checkBox_Browser_GoogleChrome, 0x10}, {&SchedulerDialog::checkBox_Browser_IE, 0x08},
    {&SchedulerDialog::checkBox_Browser_Mozilla, 0x04},      {&SchedulerDialog::checkBox_Browser_Safari, 0x02},
    {&SchedulerDialog::checkBox_Browser_Opera, 0x01},
};

// Reaches each day button through its member pointer and ORs in its bit when the button is
// checked. Monday to Friday pressed gives 0x20|0x10|0x08|0x04|0x02 = 0x3E; nothing pressed gives
// 0.
int pressedDays(const SchedulerDialog* d)
{
    int mask = 0;
    for (size_t i = 0; i < kDays.size(); ++i)
        mask |= (d->*kDays[i])->isChecked() ? kDayBits[i] : 0;
    return mask;
}

// Works the same way as pressedDays over the browser boxes. Chrome's box and Opera's box ticked
// give 0x10 | 0x01 = 0x11.
int tickedBrowsers(const SchedulerDialog* d)
{
    int mask = 0;
    for (const BrowserBox& b : kBrowserBoxes)
        mask |= (d->*b.box)->isChecked() ? b.bit : 0;
    return mask;
}

// The value of the selected button of a row of four; -1 when none is.
int selected(const std::array<QRadioButton*, 4>& buttons)
{
    // Returns the first checked index, so each array's order must match the task's numeric values
    // for that row of buttons.
    for (int i = 0; i < 4; ++i) {
        if (buttons[size_t(i)]->isChecked())
            return i;
    }
    return -1;
}

// The order is date, event, browser, periodic, so the index that selected() returns compares
// directly with a task's startType.
std::array<QRadioButton*, 4> startButtons(const SchedulerDialog* d)
{
    return {d->radioButton_Date, d->radioButton_Event, d->radioButton_Browser, d->radioButton_Periodically};
}
std::array<QRadioButton*, 4> eventButtons(const SchedulerDialog* d)
{
    return {d->radioButton_EventLogon, d->radioButton_EventStartup, d->radioButton_EventLogoff,
            d->radioButton_EventShutdown};
}
std::array<QRadioButton*, 4> periodicButtons(const SchedulerDialog* d)
{
    return {d->radioButton_Time, d->radioButton_Day, d->radioButton_Week, d->radioButton_Month};
}

// Ticks drive C: alone (bit 0 of the drive mask) in a task's drive model,
// or nothing; false when the model has no C:.
bool tickDriveC(Task* task, bool on)
{
    // When the task has no model at index 0, the loop never runs and the function reports that no
    // C: was found.
    QStandardItemModel* drives = task->categories()->model(0);
    bool found = false;
    for (int r = 0; drives && r < drives->rowCount(); ++r) {
        const bool isC = drives->item(r)->text().startsWith(QLatin1String("C:"));
        found = found || isC;
        // Every row is written, not just C:, so drives ticked by an earlier pass or by start-up
        // are cleared. That keeps the saved drive mask at exactly 1 or 0.
        drives->item(r)->setCheckState(on && isC ? Qt::Checked : Qt::Unchecked);
    }
    return found;
}

// The window after an "-autorun" start with the real tasks and panels, the
// scheduled task's page shown; the C locale, the timers recorded.
class SchedulerDialogTest : public MainWindowFixture
{
protected:
    // The fixture makes the task pages, the controller and the tasks itself instead of using
    // RunningWindowFixture, because it needs the real Task class that task() casts to.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The C locale is made the default before the controller starts, so the long time format
        // these tests expect ("HH:mm:ss t") does not depend on the machine's locale.
        QLocale::setDefault(QLocale::c());
        installTaskFactories();
        ui.window = window.get();
        controller = Controller::createInstance(nullptr, &ui);
        ASSERT_TRUE(controller->start(true));
        // Page 1 is the scheduled task. slotShowSchedulerDialog acts on the current page, and
        // task() reads task index 1.
        window->toolBox->setCurrentIndex(1);
        window->show();
        // dynamic_cast yields null when task 1 is not a Task, and every test below dereferences
        // task().
        ASSERT_NE(task(), nullptr);
    }
    void TearDown() override
    {
        // The controller is deleted before the factories are cleared and the settings store is
        // freed, so nothing it owns outlives them. The locale is put back last, before the base
        // fixture's teardown.
        Controller::deleteInstance();
        TaskController::setTaskFactory(nullptr);
        TaskController::setPanelFactory(nullptr);
        delete g_settingsStore;
        g_settingsStore = nullptr;
        QLocale::setDefault(m_locale);
        MainWindowFixture::TearDown();
    }

    // Looked up on every call rather than cached, so each call reads whatever TaskController
    // currently holds at index 1.
    Task* task() { return dynamic_cast<Task*>(TaskController::instance()->task(1)); }

    // Opens the dialog as the Start menu does; `act` sees it loaded and may
    // edit it; then Apply or Cancel is pressed.
    void open(bool apply, const std::function<void(SchedulerDialog*)>& act = nullptr)
    {
        bool shown = false;
        // The answer is armed before the slot enters the dialog's exec(). Its 10 ms timer fires
        // inside that modal loop, and clicking Apply or Cancel ends it. The lambda captures by
        // reference, which is only valid because it runs before open() returns.
        auto answer = ModalAnswer::to<SchedulerDialog>([&](SchedulerDialog* dialog) {
            shown = true;
            if (act)
                act(dialog);
            (apply ? dialog->pushButton_Apply : dialog->pushButton_Cancel)->click();
        });
        // Returns only after the dialog has closed, and the answer object is destroyed when open()
        // ends, so no leftover answer reaches a later dialog.
        window->slotShowSchedulerDialog();
        // Stays false when no SchedulerDialog ever became the active modal widget, for example
        // when the slot opened nothing.
        ASSERT_TRUE(shown);
    }

    static QString tasksValue(const QString& key)
    {
        // A fresh QSettings on each call reads what the program has written to the file by now.
        // All keys live under the "Tasks" group.
        QSettings ini(iniFilePath(), QSettings::IniFormat);
        return ini.value(QStringLiteral("Tasks/") + key).toString();
    }

    // Default-constructed with the fixture, before SetUp changes the default, so it holds the
    // earlier default locale for TearDown to restore.
    QLocale m_locale;
    FixtureUserInterface ui;
    qortest::SingleShots timers;
    Controller* controller = nullptr;
};

}  // namespace

TEST_F(SchedulerDialogTest, TheFormAsItComes)
{
    // Built directly rather than through the window's slot, so it shows the form as made, before
    // any task is loaded into it.
    SchedulerDialog dialog(window.get(), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("SchedulerDialogClass"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Schedule Task"));
    EXPECT_EQ(dialog.size(), QSize(410, 397));
    EXPECT_FALSE(dialog.groupBox_Schedule->isChecked());
    EXPECT_TRUE(dialog.groupBox_Schedule->isCheckable());
    EXPECT_TRUE(dialog.stackedWidget->isHidden());
    // In the untouched form the outer stack sits on page 3 while the first start button is
    // selected. After a load the page follows kOuterPage instead.
    EXPECT_EQ(dialog.stackedWidget->currentIndex(), 3);
    EXPECT_EQ(dialog.stackedWidget_Internal->currentIndex(), 0);
    EXPECT_EQ(selected(startButtons(&dialog)), 0);
    EXPECT_EQ(selected(eventButtons(&dialog)), 3);
    EXPECT_EQ(selected(periodicButtons(&dialog)), 0);
    EXPECT_TRUE(dialog.checkBox_AtStartup->isChecked());
    EXPECT_FALSE(dialog.timeEdit_AtTime->isEnabled());
    EXPECT_EQ(dialog.spinBox_DayMonth->minimum(), 1);
    EXPECT_EQ(dialog.spinBox_DayMonth->maximum(), 31);
    for (QTimeEdit* edit : dialog.findChildren<QTimeEdit*>())
        EXPECT_EQ(edit->displayFormat(), QStringLiteral("H:mm")) << edit->objectName().toStdString();
    // All five time edits start as H:mm. After a load, four of them switch to the long format, as
    // checked in the load test.
    EXPECT_EQ(dialog.findChildren<QTimeEdit*>().size(), 5);
    QStringList days;
    for (QToolButton* SchedulerDialog::*day : kDays) {
        EXPECT_TRUE((dialog.*day)->isCheckable());
        days << (dialog.*day)->text();
    }
    EXPECT_EQ(days, QStringList({"S", "M", "T", "W", "T", "F", "S"}));
    EXPECT_EQ(dialog.toolButton_S->styleSheet(), QStringLiteral("color: rgb(255, 85, 0);"));
    EXPECT_EQ(dialog.toolButton_S1->styleSheet(), QStringLiteral("color: rgb(255, 85, 0);"));
    EXPECT_TRUE(dialog.toolButton_M->styleSheet().isEmpty());
}

TEST_F(SchedulerDialogTest, LoadShowsTheScheduleAndApplyHandsItBack)
{
    // One row per start kind, event and periodic type, week-day edge and
    // browser bit; the flags follow their own patterns over the rows.
    struct Row
    {
        int startType, eventType, periodicType, weekMask, browserType;
        bool scheduled, atStartup, dayAtStartup, weekAtStartup, monthAtStartup;
        int monthDay;
    };
    // Each row pairs a week mask with kDayBits edges. For example, 0x40 is Sunday alone, 0x01 is
    // Saturday alone, 0x3E is Monday to Friday, 0x7F is all seven days and 0x00 is none. The
    // browser bits step from 0x10 down to 0x01 across the rows.
    const Row rows[] = {
        {0, 0, 0, 0x40, 0x10, true, false, true, false, true, 1},
        {1, 1, 1, 0x01, 0x08, true, true, false, true, false, 15},
        {2, 2, 2, 0x3E, 0x04, false, false, false, true, true, 31},
        {3, 3, 3, 0x7F, 0x02, true, true, true, false, false, 28},
        {1, 3, 2, 0x00, 0x01, false, true, true, true, true, 2},
    };
    // Maps a start type to its outer page, matching the clicks in
    // PagesFollowTheScheduleBoxAndTheClickedKind. Date (0) goes to page 2, event (1) to 3, browser
    // (2) to 0 and periodic (3) to 1.
    const int kOuterPage[] = {2, 3, 0, 1};
    const char* const kScheduleText[] = {"start by date", "start by system event", "start by browser exit",
                                         "start periodically"};
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        // n varies a second, minute or day in each time and date, so no two passes carry the same
        // values. For n = 4 the date is 2026-01-14 and the interval is 1:34.
        Schedule s{row.scheduled,    row.atStartup,     QTime(7, 15, n),   QDate(2026, 1, 10 + n), row.startType,
                   row.eventType,    row.browserType,   row.periodicType,  QTime(1, 30 + n),       QTime(10, n, 1),
                   row.dayAtStartup, QTime(11, n, 11),  row.weekAtStartup, row.weekMask,           row.monthDay,
                   QTime(12, 34, n), row.monthAtStartup};
        give(task(), s);
        task()->setName(QStringLiteral("Nightly %1").arg(n));
        // Set to true so that the check after Apply shows the flag cleared by applying.
        task()->setModified(true);
        open(true, [&](SchedulerDialog* d) {
            EXPECT_EQ(d->lineEdit_TaskName->text(), QStringLiteral("Nightly %1").arg(n));
            EXPECT_EQ(d->groupBox_Schedule->isChecked(), row.scheduled);
            EXPECT_EQ(d->stackedWidget->isHidden(), !row.scheduled);
            EXPECT_EQ(d->radioButton_Date->isEnabled(), row.scheduled);
            EXPECT_EQ(selected(startButtons(d)), row.startType);
            EXPECT_EQ(selected(eventButtons(d)), row.eventType);
            EXPECT_EQ(selected(periodicButtons(d)), row.periodicType);
            EXPECT_EQ(d->stackedWidget->currentIndex(), kOuterPage[row.startType]);
            EXPECT_EQ(d->stackedWidget_Internal->currentIndex(), row.periodicType);
            EXPECT_EQ(pressedDays(d), row.weekMask);
            EXPECT_EQ(tickedBrowsers(d), row.browserType);
            EXPECT_EQ(d->checkBox_AtStartup->isChecked(), row.atStartup);
            EXPECT_EQ(d->checkBox_DayEventStartup->isChecked(), row.dayAtStartup);
            EXPECT_EQ(d->checkBox_WeekEventStartup->isChecked(), row.weekAtStartup);
            EXPECT_EQ(d->checkBox_MonthStartup->isChecked(), row.monthAtStartup);
            EXPECT_EQ(d->spinBox_DayMonth->value(), row.monthDay);
            EXPECT_EQ(d->calendarWidget_AtDate->selectedDate(), s.atDate);
            EXPECT_EQ(d->timeEdit_AtTime->time(), s.atTime);
            EXPECT_EQ(d->timeEdit_TimeEventInterval->time(), s.interval);
            EXPECT_EQ(d->timeEdit_DayEventInterval->time(), s.dayTime);
            EXPECT_EQ(d->timeEdit_WeekEventInterval->time(), s.weekTime);
            EXPECT_EQ(d->timeEdit_MonthInterval->time(), s.monthTime);
            // The interval keeps hours and minutes; the others show the
            // locale's long time.
            EXPECT_EQ(d->timeEdit_TimeEventInterval->displayFormat(), QStringLiteral("H:mm"));
            for (QTimeEdit* edit : {d->timeEdit_AtTime, d->timeEdit_DayEventInterval, d->timeEdit_WeekEventInterval,
                                    d->timeEdit_MonthInterval})
                EXPECT_EQ(edit->displayFormat(), QStringLiteral("HH:mm:ss t"));
            // The rename happens after every check on the loaded form, so Apply must hand back
            // both the new name and the unchanged schedule.
            d->lineEdit_TaskName->setText(QStringLiteral("Weekly"));
        });
        expectHolds(task(), s);
        EXPECT_EQ(task()->name(), QStringLiteral("Weekly"));
        EXPECT_FALSE(task()->isModified());
        // The count comes out as 1 or 0, so in this setup only this task's schedule is counted.
        EXPECT_EQ(window->label_taskScheduled->text(),
                  row.scheduled ? QStringLiteral("Tasks scheduled: 1") : QStringLiteral("Tasks scheduled: 0"));
        // The titles follow the new name and schedule.
        EXPECT_EQ(window->toolBox->itemText(1),
                  QStringLiteral("Weekly (%1)")
                      .arg(row.scheduled ? QString::fromLatin1(kScheduleText[row.startType]) : "not scheduled"));
        // n feeds both SCOPED_TRACE and the per-row values, so it must advance once per row.
        ++n;
    }
}

TEST_F(SchedulerDialogTest, ClickedDaysAndBrowsersGiveTheirBits)
{
    struct Row
    {
        std::vector<int> days;      // indices into kDays
        std::vector<int> browsers;  // indices into kBrowserBoxes
        int weekMask;
        int browserType;
    };
    // Indices are clicked in order. For example, {0, 6} clicks Sunday and Saturday, giving 0x40 |
    // 0x01 = 0x41, and {} leaves the mask at 0.
    const Row rows[] = {
        {{0}, {0}, 0x40, 0x10}, {{6}, {1}, 0x01, 0x08},    {{1, 2, 3, 4, 5}, {2}, 0x3E, 0x04},
        {{}, {3}, 0x00, 0x02},  {{0, 6}, {4}, 0x41, 0x01},
    };
    for (const Row& row : rows) {
        give(task(), sample());
        // Cleared first so each click turns its button on. Clicking a button that was already
        // pressed would remove its bit instead.
        task()->setPeriodWeekMask(0);
        task()->setBrowserType(0);
        open(true, [&](SchedulerDialog* d) {
            for (int day : row.days)
                (d->*kDays[size_t(day)])->click();
            for (int browser : row.browsers)
                (d->*kBrowserBoxes[browser].box)->click();
        });
        EXPECT_EQ(task()->periodWeekMask(), row.weekMask);
        EXPECT_EQ(task()->browserType(), row.browserType);
    }
}

TEST_F(SchedulerDialogTest, AnIntervalOfNothingIsAppliedAsOneMinuteAndShownSoNextTime)
{
    Schedule s = sample();
    s.startType = 3;
    s.periodicallyType = 0;
    // Zero hours and zero minutes is the interval the dialog refuses to keep as is.
    s.interval = QTime(0, 0);
    give(task(), s);
    open(true);
    EXPECT_EQ(task()->periodTimeInterval(), QTime(0, 1));
    // Cancel is used here, so only the loaded display is checked and the task is not touched
    // again.
    open(false, [](SchedulerDialog* d) { EXPECT_EQ(d->timeEdit_TimeEventInterval->time(), QTime(0, 1)); });
}

TEST_F(SchedulerDialogTest, CancelKeepsTheTaskAndTheNextOpeningShowsItAgain)
{
    const Schedule s = sample();
    give(task(), s);
    task()->setModified(true);
    // Every change below is undone by Cancel. Each click toggles away from the sample's own
    // pattern, whose mask is 0x41 and whose browser bit is 0x10.
    open(false, [](SchedulerDialog* d) {
        d->toolButton_S->click();
        d->toolButton_M->click();
        d->checkBox_Browser_GoogleChrome->click();
        d->checkBox_Browser_Opera->click();
        d->groupBox_Schedule->setChecked(false);
        d->lineEdit_TaskName->setText(QStringLiteral("Renamed"));
    });
    expectHolds(task(), s);
    EXPECT_EQ(task()->name(), QStringLiteral("Scheduled task"));
    // Cancel also clears the modified flag that was set at 614.
    EXPECT_FALSE(task()->isModified());
    open(false, [&](SchedulerDialog* d) {
        EXPECT_EQ(pressedDays(d), s.weekMask);
        EXPECT_EQ(tickedBrowsers(d), s.browserType);
        EXPECT_TRUE(d->groupBox_Schedule->isChecked());
        EXPECT_EQ(d->lineEdit_TaskName->text(), QStringLiteral("Scheduled task"));
    });
}

TEST_F(SchedulerDialogTest, PagesFollowTheScheduleBoxAndTheClickedKind)
{
    Schedule s = sample();
    s.scheduled = false;
    s.startType = 1;
    give(task(), s);
    open(false, [](SchedulerDialog* d) {
        for (QRadioButton* start : startButtons(d))
            EXPECT_FALSE(start->isEnabled());
        // With the schedule box unticked, every start button is disabled and the page stack is
        // hidden.
        EXPECT_FALSE(d->stackedWidget->isVisible());

        d->groupBox_Schedule->setChecked(true);
        EXPECT_TRUE(d->stackedWidget->isVisible());
        // Page 3 is kOuterPage[1], the page for the event start type that was given above.
        EXPECT_EQ(d->stackedWidget->currentIndex(), 3);
        for (QRadioButton* start : startButtons(d))
            EXPECT_TRUE(start->isEnabled());

        struct Click
        {
            QRadioButton* button;
            QStackedWidget* stack;
            int page;
        };
        // Outer clicks run first and inner clicks second. The inner stack's page follows its own
        // buttons whatever outer page is shown.
        for (const Click& c :
             {Click{d->radioButton_Browser, d->stackedWidget, 0},
              Click{d->radioButton_Periodically, d->stackedWidget, 1}, Click{d->radioButton_Date, d->stackedWidget, 2},
              Click{d->radioButton_Event, d->stackedWidget, 3},
              Click{d->radioButton_Month, d->stackedWidget_Internal, 3},
              Click{d->radioButton_Week, d->stackedWidget_Internal, 2},
              Click{d->radioButton_Day, d->stackedWidget_Internal, 1},
              Click{d->radioButton_Time, d->stackedWidget_Internal, 0}}) {
            c.button->click();
            EXPECT_EQ(c.stack->currentIndex(), c.page) << c.button->objectName().toStdString();
        }
        d->groupBox_Schedule->setChecked(false);
        EXPECT_FALSE(d->stackedWidget->isVisible());
    });
}

TEST_F(SchedulerDialogTest, EachAtStartupBoxDisablesItsOwnTimeEdit)
{
    open(false, [](SchedulerDialog* d) {
        const std::array<std::pair<QCheckBox*, QTimeEdit*>, 4> pairs{{
            {d->checkBox_AtStartup, d->timeEdit_AtTime},
            {d->checkBox_DayEventStartup, d->timeEdit_DayEventInterval},
            {d->checkBox_WeekEventStartup, d->timeEdit_WeekEventInterval},
            {d->checkBox_MonthStartup, d->timeEdit_MonthInterval},
        }};
        // All four boxes are unticked first, so each click below ticks exactly one box.
        for (const auto& [box, edit] : pairs)
            box->setChecked(false);
        for (const auto& [box, edit] : pairs) {
            SCOPED_TRACE(box->objectName().toStdString());
            box->click();
            // Only the clicked box's own edit is disabled; the three other edits stay enabled.
            for (const auto& [other, otherEdit] : pairs)
                EXPECT_EQ(otherEdit->isEnabled(), otherEdit != edit);
            box->click();
            EXPECT_TRUE(edit->isEnabled());
        }
        // The interval edit has no at-startup box and stays enabled throughout.
        EXPECT_TRUE(d->timeEdit_TimeEventInterval->isEnabled());
    });
}

TEST_F(SchedulerDialogTest, ANullDateAppliesTheCalendarsSelection)
{
    Schedule s = sample();
    s.startType = 0;
    give(task(), s);
    // The first opening loads the sample's date into the calendar. The expectation in the second
    // opening rests on the calendar still holding that date.
    open(false);
    // A null date gives Apply nothing to load, so the calendar's current selection is what gets
    // written back.
    task()->setAtDate(QDate());
    open(true, [&](SchedulerDialog* d) { EXPECT_EQ(d->calendarWidget_AtDate->selectedDate(), s.atDate); });
    EXPECT_EQ(task()->atDate(), s.atDate);
}

TEST_F(SchedulerDialogTest, ApplyKeepsTheTicksAndSwitchWhetherScheduledOrNotAndTheRunValueFollows)
{
    // D43: the ticks of the moment are saved under Task1 either way; D31:
    // the Run value and its autostart entry exist exactly while scheduled.
    const QString entry = platform::autostartFolder() + QStringLiteral("/Hallowmere.desktop");

    struct Row
    {
        bool scheduled;
        bool driveTicked;
        bool wipeListOn;
    };
    // The wipe list as read from the file, shown once so that it is the
    // task's own list from then on.
    {
        // The scope ends before task()->showCategory, so this QSettings is destroyed and its
        // values are written to the file before the task reads its list.
        QSettings ini(iniFilePath(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Tasks/Task1FilesCount"), QStringLiteral("2"));
        ini.setValue(QStringLiteral("Tasks/Task1File0"), QStringLiteral("/a"));
        ini.setValue(QStringLiteral("Tasks/Task1File1"), QStringLiteral("/b"));
    }
    // Shows category 4 once, so the task's list comes from the two file entries just written.
    task()->showCategory(4);
    const QStringList listKeys{QStringLiteral("Task1FilesCount"), QStringLiteral("Task1File0"),
                               QStringLiteral("Task1File1"), QStringLiteral("Task1MasksCount")};

    for (const Row& row :
         {Row{true, false, false}, Row{false, true, true}, Row{true, true, true}, Row{false, false, false}}) {
        SCOPED_TRACE(row.scheduled);
        // Gone from the file: only Apply can bring them back.
        {
            // These keys are removed on every pass. Their values after Apply can then only come
            // from the task's own list.
            QSettings ini(iniFilePath(), QSettings::IniFormat);
            for (const QString& key : listKeys)
                ini.remove(QStringLiteral("Tasks/") + key);
        }
        ASSERT_TRUE(tickDriveC(task(), row.driveTicked));
        // Category state 2 is saved as StateWL "1", and state 0 is saved as "0".
        TaskController::instance()->setTaskCategoryState(1, 4, row.wipeListOn ? 2 : 0);
        give(task(), sample());
        // Only the schedule box changes, and Apply runs on every pass, so the ticks are saved
        // whether the task ends up scheduled or not.
        open(true, [&](SchedulerDialog* d) { d->groupBox_Schedule->setChecked(row.scheduled); });

        // Drive C: is bit 0.
        EXPECT_EQ(tasksValue(QStringLiteral("Task1StateDrv")), row.driveTicked ? "1" : "0");
        EXPECT_EQ(tasksValue(QStringLiteral("Task1StateWL")), row.wipeListOn ? "1" : "0");
        for (const char* key : {"Task1StateInet", "Task1StateSys", "Task1StateApp", "Task1StateApp2"})
            EXPECT_FALSE(tasksValue(QString::fromLatin1(key)).isEmpty()) << key;
        EXPECT_EQ(tasksValue(QStringLiteral("Task1FilesCount")), "2");
        EXPECT_EQ(tasksValue(QStringLiteral("Task1File0")), "/a");
        EXPECT_EQ(tasksValue(QStringLiteral("Task1File1")), "/b");
        // The task's list has no masks, so the count is written as 0.
        EXPECT_EQ(tasksValue(QStringLiteral("Task1MasksCount")), "0");

        platform::RegistrySettings run(QString::fromLatin1(kRunKey));
        // The rows alternate between scheduled and not, so both adding and removing the Run value
        // and the entry file are checked.
        EXPECT_EQ(run.contains(QStringLiteral("Hallowmere")), row.scheduled);
        EXPECT_EQ(QFileInfo::exists(entry), row.scheduled);
    }
}

TEST_F(SchedulerDialogTest, ApplyingFromTheUnsavedChangesPromptSavesTheScheduledTasksTicks)
{
    // Leaving the page asks first, while the scheduled task is still the
    // current one: Apply there saves its ticks, not those of the page shown
    // next.
    ASSERT_TRUE(tickDriveC(task(), true));
    // The manual task's drive is unticked, so a save of the wrong task's ticks would show up as
    // Drv "0".
    ASSERT_TRUE(tickDriveC(dynamic_cast<Task*>(TaskController::instance()->task(0)), false));
    TaskController::instance()->setTaskCategoryState(1, 4, 2);
    TaskController::instance()->setTaskCategoryState(0, 4, 0);
    give(task(), sample());
    task()->setModified(true);

    // Matches the button by its full text, including the spaces. A button with any other text is
    // left alone.
    auto prompt = ModalAnswer::to<QMessageBox>([](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == QStringLiteral("   Apply changes   "))
                button->click();
        }
    });
    bool applied = false;
    // Both answers are armed before the page change. The prompt comes first, and its Apply button
    // leads on to the schedule dialog, which this answer closes with the task unscheduled.
    auto dialog = ModalAnswer::to<SchedulerDialog>([&](SchedulerDialog* d) {
        applied = true;
        d->groupBox_Schedule->setChecked(false);
        d->pushButton_Apply->click();
    });
    // Leaving page 1 while its task is modified is what brings up the prompt. All of it runs
    // inside this call.
    window->toolBox->setCurrentIndex(0);
    ASSERT_TRUE(applied);
    EXPECT_FALSE(task()->TaskScheduler::isScheduled());
    EXPECT_FALSE(task()->isModified());
    EXPECT_EQ(tasksValue(QStringLiteral("Task1StateDrv")), "1");
    EXPECT_EQ(tasksValue(QStringLiteral("Task1StateWL")), "1");
    // Nothing is saved for the manual task, so its drive key stays absent from the file.
    EXPECT_TRUE(tasksValue(QStringLiteral("Task0StateDrv")).isEmpty());
}
