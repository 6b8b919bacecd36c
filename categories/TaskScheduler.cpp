#include "categories/TaskScheduler.h"

#include "categories/SchedulerTickRelay.h"
#include "core/Controller.h"
#include "core/MainWindowView.h"
#include "engine/CoreController.h"
#include "engine/WipeInternet.h"
#include "platform/Processes.h"
#include "platform/RegistrySettings.h"
#include "platform/SessionEndBlock.h"
#include "platform/SystemFacts.h"

#include <QTimeZone>

namespace {

const int kSettleAfterApplyMs = 24000;
const int kTickMs = 4000;
const int kScheduledTaskPage = 1;
// An interval of 0:00, or none, polls at most once a minute (D27).
const int kShortestIntervalSecs = 60;
// A set time of the previous day is still due this long after it, when the
// ticks before midnight came too early for it; a run that starts within it,
// on the next day, is the previous day's. Longer gaps between ticks (a
// machine asleep) catch up nothing, as within a day.
const int kLateFiringSecs = 5 * 60;

const char* const kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kRunValue = "Hallowmere";
const char* const kUnknownProcess = "<unknown>";

const char* const kAutorunTitle = QT_TRANSLATE_NOOP("TaskScheduler", "Schedule");
const char* const kAutorunNotWritten = QT_TRANSLATE_NOOP(
    "TaskScheduler",
    "The scheduled task will not start with your session: %1.\n\nThe schedule itself is kept. Start the program "
    "from its own file and apply the schedule again.");
const char* const kNoProgramFile =
    QT_TRANSLATE_NOOP("TaskScheduler",
                      "the program's own file cannot be found (it was moved or replaced, or this "
                      "system sees it under another path)");
const char* const kQuoteInPath = QT_TRANSLATE_NOOP(
    "TaskScheduler", "the program's path holds a double quote, which the autostart entry cannot hold");

enum StartType { AtDate = 0, AtEvent = 1, AtBrowserClose = 2, Periodically = 3 };
enum EventType { UserLogon = 0, SystemStartup = 1, UserLogoff = 2, SystemShutdown = 3 };
enum PeriodicallyType { EveryInterval = 0, Daily = 1, Weekly = 2, Monthly = 3 };

// Dates compare as day numbers, a null date before every date.
bool earlierDay(const QDate& date, const QDate& than)
{
    return !date.isValid() || date < than;
}

// A missing time of day is reached at once.
bool reached(const QTime& now, const QTime& time)
{
    return !time.isValid() || now >= time;
}

// PeriodWeekMask: Sunday 0x40, Monday 0x20 ... Saturday 0x01.
bool weekdayChosen(int mask, const QDate& today)
{
    return (mask & (0x40 >> (today.dayOfWeek() % 7))) != 0;
}

// A day beyond the month's length falls on its last day (D27); day 0 is
// never.
bool isMonthDay(int day, const QDate& today)
{
    return day >= 1 && today.day() == qMin(day, today.daysInMonth());
}

// The real moment a local date and time of day name. In the hour a clock
// change repeats they name two: the later one that is not after `now` is
// taken (a run is recorded as it starts, never ahead of the clock). A time
// the clock skipped is read as Qt reads it.
QDateTime localMoment(const QDate& date, const QTime& time, const QDateTime& now)
{
    const QDateTime asUtc(date, time, Qt::UTC);
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QDateTime best;
    // The offsets a day before and a day after: any change lies between.
    for (const int offset : {zone.offsetFromUtc(asUtc.addDays(-1)), zone.offsetFromUtc(asUtc.addDays(1))}) {
        const QDateTime moment = asUtc.addSecs(-offset);
        if (zone.offsetFromUtc(moment) != offset)
            continue;
        const bool past = moment <= now;
        if (!best.isValid() || (past != (best <= now) ? past : (past ? moment > best : moment < best)))
            best = moment;
    }
    return best.isValid() ? best : QDateTime(date, time);
}

int intervalSecs(const QTime& interval)
{
    const int secs = interval.isValid() ? (interval.hour() * 60 + interval.minute()) * 60 : 0;
    return secs > 0 ? secs : kShortestIntervalSecs;
}

// The BrowserType bit of a found browser, by its name.
int browserBit(const QString& name)
{
    struct Row
    {
        const char* name;
        int bit;
    };
    static const Row rows[] = {{"Google Chrome", 0x10},
                               {"Internet Explorer", 0x08},
                               {"Mozilla Firefox", 0x04},
                               {"Safari", 0x02},
                               {"Opera", 0x01}};
    for (const Row& row : rows) {
        if (name == QLatin1String(row.name))
            return row.bit;
    }
    return 0;
}

// What OpenProcess and GetModuleBaseName would give: the program file's
// name, unknown when the program cannot be read (another user's, a kernel
// thread).
QString nameOf(const platform::ProcessEntry& entry)
{
    if (entry.exePath.isEmpty() || entry.exeName.isEmpty())
        return QString::fromLatin1(kUnknownProcess);
    return entry.exeName;
}

}  // namespace

TaskScheduler::TaskScheduler() : m_tickRelay(new SchedulerTickRelay(this)) {}

TaskScheduler::~TaskScheduler() = default;

void TaskScheduler::setScheduled(bool scheduled)
{
    if (Controller* controller = Controller::instance())
        controller->setBackgroundMode(scheduled);
    m_isScheduled = scheduled;
}

void TaskScheduler::setSchedule(bool isScheduled, bool atStartup, const QTime& atTime, const QDate& atDate,
                                int startType, int eventType, int browserType, int periodicallyType,
                                const QTime& periodTimeInterval, const QTime& periodDayTime, bool periodDayAtStartup,
                                const QTime& periodWeekTime, bool periodWeekAtStartup, int periodWeekMask,
                                int periodMonthDay, const QTime& periodMonthTime, bool periodMonthAtStartup)
{
    setScheduled(isScheduled);
    m_atStartup = atStartup;
    m_atTime = atTime;
    m_atDate = atDate;
    m_startType = startType;
    m_eventType = eventType;
    m_browserType = browserType;
    m_periodicallyType = periodicallyType;
    m_periodTimeInterval = periodTimeInterval;
    m_periodDayTime = periodDayTime;
    m_periodDayAtStartup = periodDayAtStartup;
    m_periodWeekTime = periodWeekTime;
    m_periodWeekAtStartup = periodWeekAtStartup;
    m_periodWeekMask = periodWeekMask;
    m_periodMonthDay = periodMonthDay;
    m_periodMonthTime = periodMonthTime;
    m_periodMonthAtStartup = periodMonthAtStartup;
    setAutorun(isScheduled);
    planShutdownLock();
    if (!isScheduled)
        return;
    if (m_startType == AtEvent && m_eventType == SystemStartup) {
        const QDateTime now = platform::currentDateTime();
        m_lastCleanDate = now.date();
        m_lastCleanTime = now.time();
    }
    armTick(kSettleAfterApplyMs);
}

bool TaskScheduler::runsAtSessionEnd(bool logOff) const
{
    return m_isScheduled && m_startType == AtEvent && m_eventType == (logOff ? UserLogoff : SystemShutdown);
}

void TaskScheduler::planShutdownLock()
{
    platform::setShutdownLockPlanned(runsAtSessionEnd(false), Controller::sessionEndBlockReason());
}

void TaskScheduler::setAutorun(bool on)
{
    platform::RegistrySettings run(QString::fromLatin1(kRunKey));
    const QString name = QString::fromLatin1(kRunValue);
    if (!on) {
        run.remove(name);
        return;
    }
    const QString program = platform::programFile();
    const QString command = autorunCommand(program);
    if (command.isEmpty()) {
        // A Run value without a program would start nothing at the next
        // logon, and no one would know why the task never ran.
        const QString why = tr(program.isEmpty() ? kNoProgramFile : kQuoteInPath);
        qWarning("scheduler: no autostart entry is written: %s", qUtf8Printable(why));
        Controller::showWarning(tr(kAutorunTitle), tr(kAutorunNotWritten).arg(why));
        return;
    }
    run.setValue(name, command);
}

QString TaskScheduler::autorunCommand(const QString& programPath)
{
    // The quoted form has no escape for a quote inside the path: the entry
    // would start another program, without "-autorun".
    if (programPath.isEmpty() || programPath.contains(QLatin1Char('"')))
        return QString();
    return QStringLiteral("\"%1\" -autorun").arg(programPath);
}

void TaskScheduler::slotScheduler()
{
    if (!m_isScheduled) {
        m_previousTick = QDateTime();
        return;
    }
    if (m_running) {
        armTick(kTickMs);
        return;
    }
    const QDateTime now = platform::currentDateTime();
    bool heldBack = false;
    if (m_startType == AtEvent && m_autorunPending && (m_eventType == UserLogon || m_eventType == SystemStartup)) {
        const bool due = m_eventType == UserLogon || notRunSinceBoot(now);
        // Tested once per "-autorun" start; a firing held back by another
        // run is tried again at the next tick.
        if (!due || fire())
            m_autorunPending = false;
    } else if (dateOrPeriodDue(now)) {
        heldBack = !fire();
    }
    // A firing held back keeps its time inside the next tick's reach.
    if (!heldBack)
        m_previousTick = now;
    checkBrowserClosing();
    armTick(kTickMs);
}

bool TaskScheduler::notRunSinceBoot(const QDateTime& now) const
{
    if (!m_lastCleanDate.isValid() || !m_lastCleanTime.isValid())
        return true;
    const QDateTime lastRun(m_lastCleanDate, m_lastCleanTime);
    return lastRun.addMSecs(qint64(platform::tickCount64())) < now;
}

bool TaskScheduler::dateOrPeriodDue(const QDateTime& now) const
{
    if (dueSincePreviousTick(now))
        return true;
    const QDate today = now.date();
    const QTime time = now.time();
    const bool notToday = servedDay() != today;
    if (m_startType == AtDate)
        return m_atDate == today && earlierDay(m_lastCleanDate, today) && (m_atStartup || reached(time, m_atTime));
    if (m_startType != Periodically)
        return false;
    switch (m_periodicallyType) {
        case EveryInterval:
            // A last run without its time of day cannot show the interval has
            // not passed. The interval is real time, across clock changes.
            return earlierDay(m_lastCleanDate, today) || !m_lastCleanTime.isValid() ||
                   localMoment(m_lastCleanDate, m_lastCleanTime, now).secsTo(now) >= intervalSecs(m_periodTimeInterval);
        case Daily:
            return notToday && (m_periodDayAtStartup || reached(time, m_periodDayTime));
        case Weekly:
            return notToday && weekdayChosen(m_periodWeekMask, today) &&
                   (m_periodWeekAtStartup || reached(time, m_periodWeekTime));
        case Monthly:
            return notToday && isMonthDay(m_periodMonthDay, today) &&
                   (m_periodMonthAtStartup || reached(time, m_periodMonthTime));
        default:
            return false;
    }
}

bool TaskScheduler::setTimeOn(const QDate& day, QTime* time) const
{
    bool on = false;
    QTime at;
    if (m_startType == AtDate) {
        on = !m_atStartup && m_atDate == day;
        at = m_atTime;
    } else if (m_startType == Periodically) {
        switch (m_periodicallyType) {
            case Daily:
                on = !m_periodDayAtStartup;
                at = m_periodDayTime;
                break;
            case Weekly:
                on = !m_periodWeekAtStartup && weekdayChosen(m_periodWeekMask, day);
                at = m_periodWeekTime;
                break;
            case Monthly:
                on = !m_periodMonthAtStartup && isMonthDay(m_periodMonthDay, day);
                at = m_periodMonthTime;
                break;
            default:
                break;
        }
    }
    // A missing time of day is reached as the day begins.
    *time = at.isValid() ? at : QTime(0, 0);
    return on;
}

QDate TaskScheduler::servedDay() const
{
    if (!m_lastCleanDate.isValid() || !m_lastCleanTime.isValid())
        return m_lastCleanDate;
    const QDate dayBefore = m_lastCleanDate.addDays(-1);
    QTime at;
    if (!setTimeOn(dayBefore, &at))
        return m_lastCleanDate;
    const qint64 late = QDateTime(dayBefore, at).secsTo(QDateTime(m_lastCleanDate, m_lastCleanTime));
    return late >= 0 && late <= kLateFiringSecs ? dayBefore : m_lastCleanDate;
}

bool TaskScheduler::dueSincePreviousTick(const QDateTime& now) const
{
    if (!m_previousTick.isValid())
        return false;
    const QDate yesterday = now.date().addDays(-1);
    QTime at;
    if (!setTimeOn(yesterday, &at))
        return false;
    const QDateTime due(yesterday, at);
    const qint64 late = due.secsTo(now);
    return m_previousTick < due && late >= 0 && late <= kLateFiringSecs && earlierDay(servedDay(), yesterday);
}

bool TaskScheduler::fire()
{
    Controller* controller = Controller::instance();
    if (!controller || controller->isBusy())
        return false;
    m_running = true;
    if (MainWindowView* window = controller->mainWindow())
        window->showTaskPage(kScheduledTaskPage);
    if (!controller->startClean(true))
        m_running = false;
    return true;
}

void TaskScheduler::armTick(int milliseconds)
{
    m_tickRelay->arm(milliseconds);
}

void TaskScheduler::checkBrowserClosing()
{
    bool listed = false;
    const QList<platform::ProcessEntry> processes = platform::processList(&listed);
    if (!listed)
        return;
    QStringList running;
    for (const platform::ProcessEntry& entry : processes) {
        if (entry.pid == 0)
            continue;
        const QString name = nameOf(entry);
        if (name != QLatin1String(kUnknownProcess))
            running << name;
    }
    CoreController* core = CoreController::instance();
    for (int i = 0; i < core->browserCount(); ++i) {
        WipeInternet* browser = core->browser(i);
        if (browser && browser->runsAmong(running))
            browser->setWasRunning(true);
    }
    if (m_startType != AtBrowserClose)
        return;
    // While another run keeps the controller busy the closed browsers keep
    // their marks, so the next tick still sees them close (D30).
    Controller* controller = Controller::instance();
    if (!controller || controller->isBusy())
        return;
    if (browserClosed(running))
        fire();
}

bool TaskScheduler::browserClosed(const QStringList& runningNames)
{
    bool chosenClosed = false;
    CoreController* core = CoreController::instance();
    for (int i = 0; i < core->browserCount(); ++i) {
        WipeInternet* browser = core->browser(i);
        if (!browser || !browser->wasRunning() || browser->runsAmong(runningNames))
            continue;
        browser->setWasRunning(false);
        if (m_browserType & browserBit(browser->name()))
            chosenClosed = true;
    }
    return chosenClosed;
}

QString TaskScheduler::processName(qint64 pid)
{
    for (const platform::ProcessEntry& entry : platform::processList()) {
        if (entry.pid == pid)
            return nameOf(entry);
    }
    return QString::fromLatin1(kUnknownProcess);
}

void TaskScheduler::runAtSessionEnd(void* window, int mode)
{
    Controller* controller = Controller::instance();
    if (!controller)
        return;
    if (MainWindowView* view = controller->mainWindow())
        view->showTaskPage(kScheduledTaskPage);
    if (window || mode != 0)
        controller->runTaskAtSessionEnd(window, mode);
    else
        controller->startClean(true);
}
