/*
 * Connects the scheduler form's widgets to a task's schedule values through tables of pointers to
 * form members, so loading and applying walk the same lists. loadSchedule copies the task into the
 * widgets and sets both page stacks itself. applySchedule reads the widgets back, corrects a zero
 * interval, updates the main window's count line, then hands the values to the task and saves. The
 * slots only switch pages in answer to clicks.
 */
#include "ui/SchedulerDialog.h"

#include "categories/Categories.h"
#include "categories/Task.h"
#include "core/Controller.h"
#include "core/MainWindowView.h"
#include "core/TaskController.h"

#include <QLocale>

#include <array>
#include <utility>

namespace {

using Form = Ui::SchedulerDialogClass;

// A pointer to a form member paired with its bit; `this->*member` gives that widget of this
// dialog.
template <typename Widget>
using Bit = std::pair<Widget * Form::*, int>;

// PeriodWeekMask, Sunday to Saturday.
const std::array<Bit<QToolButton>, 7> kWeekDays{{
    {&Form::toolButton_S, 0x40},
    {&Form::toolButton_M, 0x20},
    {&Form::toolButton_T, 0x10},
    {&Form::toolButton_W, 0x08},
    {&Form::toolButton_T1, 0x04},
    {&Form::toolButton_F, 0x02},
    {&Form::toolButton_S1, 0x01},
}};

// BrowserType.
const std::array<Bit<QCheckBox>, 5> kBrowsers{{
    {&Form::checkBox_Browser_GoogleChrome, 0x10},
    {&Form::checkBox_Browser_IE, 0x08},
    {&Form::checkBox_Browser_Mozilla, 0x04},
    {&Form::checkBox_Browser_Safari, 0x02},
    {&Form::checkBox_Browser_Opera, 0x01},
}};

// Indexed by value (StartType, EventType, PeriodicallyType).
using Choice = std::array<QRadioButton * Form::*, 4>;
// Position is the value: StartType 0 is the date button and 3 the periodic one.
const Choice kStartTypes{&Form::radioButton_Date, &Form::radioButton_Event, &Form::radioButton_Browser,
                         &Form::radioButton_Periodically};
const Choice kEventTypes{&Form::radioButton_EventLogon, &Form::radioButton_EventStartup, &Form::radioButton_EventLogoff,
                         &Form::radioButton_EventShutdown};
const Choice kPeriodicTypes{&Form::radioButton_Time, &Form::radioButton_Day, &Form::radioButton_Week,
                            &Form::radioButton_Month};

// The outer stack's pages are ordered differently from StartType, so kStartTypePages translates
// between them.
constexpr int kBrowserPage = 0;
constexpr int kPeriodicPage = 1;
constexpr int kDatePage = 2;
constexpr int kEventPage = 3;

// The outer page of each StartType.
constexpr std::array<int, 4> kStartTypePages{kDatePage, kEventPage, kBrowserPage, kPeriodicPage};

// Guards every table lookup, so a stored value outside 0 to 3 is never used as an index.
bool isChoice(int value)
{
    return value >= 0 && value < 4;
}

// The schedule of the current task; null when there is no current task or
// it is not one of the program's tasks.
Task* currentTask()
{
    TaskController* tasks = TaskController::instance();
    // dynamic_cast yields null for any other kind of AbstractTask.
    return dynamic_cast<Task*>(tasks->currentTaskOrNull());
}

}  // namespace

SchedulerDialog::SchedulerDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Must come first: the connections below use the widgets it creates.
    setupUi(this);
    // String-based connections: a slot name that does not match the declared one fails only at run
    // time, with a warning.
    connect(radioButton_Periodically, SIGNAL(clicked()), this, SLOT(slotStartPeriodacally()));
    connect(radioButton_Date, SIGNAL(clicked()), this, SLOT(slotStartDate()));
    connect(radioButton_Event, SIGNAL(clicked()), this, SLOT(slotStartEvent()));
    connect(radioButton_Browser, SIGNAL(clicked()), this, SLOT(slotStartBrowser()));
    connect(radioButton_Time, SIGNAL(clicked()), this, SLOT(slotStartTime()));
    connect(radioButton_Day, SIGNAL(clicked()), this, SLOT(slotStartDay()));
    connect(radioButton_Week, SIGNAL(clicked()), this, SLOT(slotStartWeek()));
    connect(radioButton_Month, SIGNAL(clicked()), this, SLOT(slotStartMonth()));
    // Shown while "Schedule" is ticked, through the form's connection.
    stackedWidget->hide();
}

void SchedulerDialog::slotStartPeriodacally()
{
    stackedWidget->setCurrentIndex(kPeriodicPage);
}

void SchedulerDialog::slotStartDate()
{
    stackedWidget->setCurrentIndex(kDatePage);
}

void SchedulerDialog::slotStartEvent()
{
    stackedWidget->setCurrentIndex(kEventPage);
}

void SchedulerDialog::slotStartBrowser()
{
    stackedWidget->setCurrentIndex(kBrowserPage);
}

void SchedulerDialog::slotStartTime()
{
    // The inner stack's page number equals the PeriodicallyType value, as loadSchedule also
    // assumes.
    stackedWidget_Internal->setCurrentIndex(0);
}

void SchedulerDialog::slotStartDay()
{
    stackedWidget_Internal->setCurrentIndex(1);
}

void SchedulerDialog::slotStartWeek()
{
    stackedWidget_Internal->setCurrentIndex(2);
}

void SchedulerDialog::slotStartMonth()
{
    stackedWidget_Internal->setCurrentIndex(3);
}

void SchedulerDialog::loadSchedule()
{
    // The name is set before the task check, so a current task without a schedule still shows it.
    lineEdit_TaskName->setText(TaskController::instance()->currentTaskName());
    const QString longTime = QLocale().timeFormat(QLocale::LongFormat);
    for (QTimeEdit* edit :
         {timeEdit_AtTime, timeEdit_DayEventInterval, timeEdit_WeekEventInterval, timeEdit_MonthInterval})
        edit->setDisplayFormat(longTime);

    const Task* task = currentTask();
    if (!task)
        return;

    // A null time or date leaves its widget as it stands (the edits and the
    // calendar refuse one).
    groupBox_Schedule->setChecked(task->TaskScheduler::isScheduled());
    // The qualified call uses TaskScheduler's isScheduled and bypasses any override.
    checkBox_AtStartup->setChecked(task->atStartup());
    timeEdit_AtTime->setTime(task->atTime());
    if (task->atDate().isValid())
        calendarWidget_AtDate->setSelectedDate(task->atDate());

    // Another value selects no button: the one selected before stays.
    const auto select = [this](const Choice& choice, int value) {
        // For example, startType 2 checks radioButton_Browser.
        if (isChoice(value))
            (this->*choice[size_t(value)])->setChecked(true);
    };
    select(kStartTypes, task->startType());
    select(kEventTypes, task->eventType());
    select(kPeriodicTypes, task->periodicallyType());

    // A browserType of 0x14 ticks Chrome and Mozilla and clears the other three.
    for (const auto& [box, bit] : kBrowsers)
        (this->*box)->setChecked((task->browserType() & bit) != 0);

    timeEdit_TimeEventInterval->setTime(task->periodTimeInterval());
    timeEdit_DayEventInterval->setTime(task->periodDayTime());
    checkBox_DayEventStartup->setChecked(task->periodDayAtStartup());
    timeEdit_WeekEventInterval->setTime(task->periodWeekTime());
    checkBox_WeekEventStartup->setChecked(task->periodWeekAtStartup());

    // A mask of 0x41 ticks the first and last buttons, Sunday and Saturday.
    for (const auto& [button, bit] : kWeekDays)
        (this->*button)->setChecked((task->periodWeekMask() & bit) != 0);

    // QSpinBox clamps a day outside its range to the nearest bound.
    spinBox_DayMonth->setValue(task->periodMonthDay());
    timeEdit_MonthInterval->setTime(task->periodMonthTime());
    checkBox_MonthStartup->setChecked(task->periodMonthAtStartup());

    // Setting the buttons runs no page slot: the pages follow here.
    if (isChoice(task->startType()))
        stackedWidget->setCurrentIndex(kStartTypePages[size_t(task->startType())]);
    if (isChoice(task->periodicallyType()))
        stackedWidget_Internal->setCurrentIndex(task->periodicallyType());
}

void SchedulerDialog::applySchedule()
{
    TaskController* tasks = TaskController::instance();
    tasks->setCurrentTaskName(lineEdit_TaskName->text());

    // The selected button's value; none of 1 to 3 counts as 0.
    const auto chosen = [this](const Choice& choice) {
        // Index 0 is never tested, so no checked button and the first button both give 0; if
        // several were checked, the highest wins.
        for (int value = 3; value > 0; --value) {
            if ((this->*choice[size_t(value)])->isChecked())
                return value;
        }
        return 0;
    };
    const int startType = chosen(kStartTypes);
    const int eventType = chosen(kEventTypes);
    const int periodicType = chosen(kPeriodicTypes);

    // ORs the bits of the ticked boxes; Chrome and Safari together give 0x12.
    int browserType = 0;
    for (const auto& [box, bit] : kBrowsers) {
        if ((this->*box)->isChecked())
            browserType |= bit;
    }
    // Same build for the weekdays, using kWeekDays' bits.
    int weekMask = 0;
    for (const auto& [button, bit] : kWeekDays) {
        if ((this->*button)->isChecked())
            weekMask |= bit;
    }

    // An interval of nothing would fire at every tick.
    const QTime interval = timeEdit_TimeEventInterval->time();
    // Seconds are ignored, so 00:00:30 also becomes 00:01. The widget is corrected before
    // setSchedule reads it below, so the task gets the corrected value.
    if (interval.hour() == 0 && interval.minute() == 0)
        timeEdit_TimeEventInterval->setTime(QTime(0, 1));

    const bool scheduled = groupBox_Schedule->isChecked();
    // The line is updated before the task check, and it can only read 1 or 0 here.
    if (Controller* controller = Controller::instance()) {
        if (MainWindowView* window = controller->mainWindow())
            window->setLabelText(QStringLiteral("label_taskScheduled"),
                                 QStringLiteral("Tasks scheduled: %1").arg(scheduled ? 1 : 0));
    }

    Task* task = currentTask();
    if (!task)
        return;
    // The values must follow setSchedule's parameter order exactly; two neighbouring values of the
    // same type would be swapped without any error.
    task->setSchedule(scheduled, checkBox_AtStartup->isChecked(), timeEdit_AtTime->time(),
                      calendarWidget_AtDate->selectedDate(), startType, eventType, browserType, periodicType,
                      timeEdit_TimeEventInterval->time(), timeEdit_DayEventInterval->time(),
                      checkBox_DayEventStartup->isChecked(), timeEdit_WeekEventInterval->time(),
                      checkBox_WeekEventStartup->isChecked(), weekMask, spinBox_DayMonth->value(),
                      timeEdit_MonthInterval->time(), checkBox_MonthStartup->isChecked());
    // The titles are rebuilt after setSchedule, so they reflect the new schedule.
    task->updateTitle();
    // The ticks and the wipe list are kept either way (D43): an unscheduled
    // task keeps the selections it will run with once scheduled again. Only
    // the scheduled task reaches this dialog; its own prefix keeps another
    // task's ticks out of its keys all the same.
    task->categories()->saveStates(QStringLiteral("Task%1").arg(task->taskNumber()));
    // Written last, after the task and its states are updated.
    Controller::writeTasksEdits();
}
