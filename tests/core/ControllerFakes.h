#pragma once

// Stand-ins for the windows and tasks the controller drives, recording what
// is done to them in one ordered list.

#include "core/AbstractCategoryPanel.h"
#include "core/AbstractTask.h"
#include "core/MainWindowView.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "core/SplashView.h"
#include "core/UserInterface.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"
#include "platform/SystemFacts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

// Only pointers to these widget types are handed around, so forward declarations are enough and no
// widget headers are pulled in.
class QAbstractButton;
class QAbstractItemModel;
class QListView;
class QTreeView;

#include <array>
#include <atomic>
#include <functional>
#include <memory>

namespace qortest {

// Processes events until pred() holds or the time is up; returns pred().
inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass processes events for at most 10 ms, so the deadline is overshot by at most about
    // one pass.
    while (!pred() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The predicate is asked once more after the loop, so a condition that becomes true exactly at
    // the deadline still counts as success.
    return pred();
}

// The privacy slider as an object with its two signals; it counts who
// listens to them.
class FakeSlider : public QObject
{
    Q_OBJECT

public:
    // QObject::receivers is protected, so these wrappers expose the connection counts, letting a
    // test check that the controller connected to each signal exactly once.
    int valueChangedReceivers() const { return receivers(SIGNAL(valueChanged(int))); }
    int sliderPressedReceivers() const { return receivers(SIGNAL(sliderPressed())); }

signals:
    // Only declared; moc supplies the bodies, and a test emits them itself to play the user.
    void valueChanged(int value);
    void sliderPressed();
};

class FakeMainWindow : public MainWindowView
{
public:
    // LogView
    void selectLogTab() override {}
    // The "log:" prefix keeps log lines apart from the window's other events in the same list.
    void appendLogLine(const QString& line) override { events << QStringLiteral("log:") + line; }
    bool isLoggingEnabled() const override { return true; }

    // `hidden` starts true, so the window counts as hidden until the first showWindow.
    bool isWindowHidden() const override { return hidden; }
    void showWindow() override
    {
        hidden = false;
        events << QStringLiteral("window shown");
    }
    void hideWindow() override
    {
        hidden = true;
        events << QStringLiteral("window hidden");
    }
    void showTrayIcon() override { events << QStringLiteral("tray shown"); }
    bool isTrayMenuOpen() const override { return false; }

    void setToolBoxPage(int page) override
    {
        this->page = page;
        events << QStringLiteral("page %1").arg(page);
    }
    int toolBoxPage() const override { return page; }
    QObject* toolBoxObject() override { return nullptr; }
    void insertTaskPage(int index, const QString& title, QWidget*) override
    {
        events << QStringLiteral("task page %1 %2").arg(index).arg(title);
    }
    void enableToolBoxPages() override { events << QStringLiteral("pages enabled"); }

    void showProgressBar(bool show) override { events << QStringLiteral("bar shown %1").arg(show); }
    void initProgressBar(int minimum, int maximum, const QString& caption) override
    {
        events << QStringLiteral("bar init %1 %2 %3").arg(minimum).arg(maximum).arg(caption);
    }
    void setProgressBarValue(int value) override { events << QStringLiteral("bar value %1").arg(value); }
    void setWipeListButtonEnabled(int which, bool enabled) override
    {
        events << QStringLiteral("button %1 %2").arg(which).arg(enabled);
    }

    // Radio buttons are never recorded: reads of one always give false, and setting one is
    // ignored.
    bool isWidgetChecked(const QString& name, bool radio) const override
    {
        return !radio && checked.value(name, false);
    }
    void setWidgetChecked(const QString& name, bool radio, bool on) override
    {
        if (!radio)
            checked[name] = on;
    }
    int getWidgetValue(const QString& name, SettingKind kind) const override
    {
        // Only combo box and slider kinds keep a value; any other kind reads 0 and its writes are
        // dropped.
        return kind == SettingKindComboBox || kind == SettingKindSlider ? values.value(name, 0) : 0;
    }
    void setWidgetValue(const QString& name, SettingKind kind, int value) override
    {
        if (kind == SettingKindComboBox || kind == SettingKindSlider)
            values[name] = value;
    }
    QString getWidgetText(const QString& name, SettingKind) const override { return texts.value(name); }
    void setWidgetText(const QString& name, SettingKind, const QString& text) override { texts[name] = text; }
    QByteArray saveWindowGeometry() const override { return geometry; }
    bool restoreWindowGeometry(const QByteArray& g) override
    {
        // Only data beginning with "geo" is accepted, so a test can hand in any other blob and see
        // false with the stored geometry unchanged.
        if (!g.startsWith("geo"))
            return false;
        geometry = g;
        return true;
    }
    void checkPasswordMatching() override { ++matchChecks; }

    // What the tasks and panels set: kept by name, not in `events`.
    void setToolBoxItemText(int index, const QString& text) override { pageTitles[index] = text; }
    void showTaskPage(int page) override { shownTaskPages << page; }
    void setLabelText(const QString& name, const QString& text) override { labels[name] = text; }
    void setLabelStyleSheet(const QString& name, const QString& style) override { styles[name] = style; }
    void setWidgetEnabled(const QString& name, bool on) override { enabled[name] = on; }
    QObject* privacySliderObject() override { return slider; }
    void setPrivacySliderPosition(int position) override { sliderPositions << position; }
    void setSliderModeButtons(bool sliderMode) override { sliderModeButtons << sliderMode; }
    QTreeView* categoryTree() override { return tree; }
    int stackedWidgetPage(const QString& name) const override { return stackedPages.value(name, -1); }
    void setStackedWidgetPage(const QString& name, int page) override { stackedPages[name] = page; }
    // The Info pane: every text given, in order; the Info tab's selections.
    void setInfoTextAutoFormat(const QString& text) override { infoTexts << text; }
    void selectInfoTab() override { ++infoTabSelections; }
    // The slider radio button is ticked when the last setSliderModeButtons
    // said so.
    bool isSliderModeButtonChecked() const override { return !sliderModeButtons.isEmpty() && sliderModeButtons.last(); }
    // Any thread, as the window's own.
    void setTrayToolTip(const QString& text) override
    {
        QMutexLocker lock(toolTipsMutex.get());
        toolTips << text;
    }
    // Returns a copy taken under the lock, so a test can read while a worker thread is still
    // appending.
    QStringList trayToolTips()
    {
        QMutexLocker lock(toolTipsMutex.get());
        return toolTips;
    }

    QStringList events;
    bool hidden = true;
    // -1 until the first setToolBoxPage.
    int page = -1;
    QHash<QString, bool> checked;
    QHash<QString, int> values;
    QHash<QString, QString> texts;
    QByteArray geometry;
    int matchChecks = 0;
    QHash<int, QString> pageTitles;
    QList<int> shownTaskPages;
    QHash<QString, QString> labels;
    QHash<QString, QString> styles;
    QHash<QString, bool> enabled;
    // Null unless a test assigns one, such as a FakeSlider, which privacySliderObject then hands
    // out.
    QObject* slider = nullptr;
    QList<int> sliderPositions;
    QList<bool> sliderModeButtons;
    // A widget test may give the fake a real tree.
    QTreeView* tree = nullptr;
    QHash<QString, int> stackedPages;
    QStringList infoTexts;
    int infoTabSelections = 0;
    // Shared by copies: the window is assigned afresh between rows.
    std::shared_ptr<QMutex> toolTipsMutex = std::make_shared<QMutex>();
    QStringList toolTips;

    // The tree's model, the slider's position and caption, and the dialogs
    // the tree opens ("cookies <browser>", "details <caption> [a|b]",
    // "entry <text>", in order; the icon of each opening in `dialogIcons`).
    QAbstractItemModel* categoryTreeModel() override { return treeModel; }
    int privacySliderPosition() const override { return sliderValue; }
    void setSliderModeCaption(const QString& text) override { sliderCaption = text; }
    void showCookiesDialog(const QVariant& icon, const QString& browserName) override
    {
        dialogs << QStringLiteral("cookies ") + browserName;
        dialogIcons << icon;
    }
    void showDetailsDialog(const QVariant& icon, const QStringList& entries, const QString& caption) override
    {
        dialogs << QStringLiteral("details %1 [%2]").arg(caption, entries.join(QLatin1Char('|')));
        dialogIcons << icon;
    }
    void addDetailsEntry(const QString& text) override { dialogs << QStringLiteral("entry ") + text; }

    QAbstractItemModel* treeModel = nullptr;
    int sliderValue = 0;
    QString sliderCaption;
    QStringList dialogs;
    QList<QVariant> dialogIcons;

    // The wipe-list page: widgets a test owns and hands in (null: none), and
    // the entry dialog as a script, which answers for the user (no script:
    // cancelled).
    QListView* wipeListFilesView() override { return filesView; }
    QTreeView* wipeListMasksView() override { return masksView; }
    QAbstractButton* wipeListButton(int index) override
    {
        // An index outside 0..4, or a slot the test left unset, gives null.
        return index >= 0 && index < int(wipeButtons.size()) ? wipeButtons[size_t(index)] : nullptr;
    }
    bool runWipeListDialog(WipeListEntry* entry, bool editing) override
    {
        // Runs are counted even when no script is set and the dialog answers as cancelled.
        ++wipeListDialogRuns;
        return wipeListDialog ? wipeListDialog(entry, editing) : false;
    }

    QListView* filesView = nullptr;
    QTreeView* masksView = nullptr;
    std::array<QAbstractButton*, 5> wipeButtons{};
    std::function<bool(WipeListEntry* entry, bool editing)> wipeListDialog;
    int wipeListDialogRuns = 0;
};

// Splash that writes into a list it does not own; the list must outlive the splash, and its
// destructor's "splash deleted" line shows when the code under test deleted it.
class FakeSplash : public SplashView
{
public:
    explicit FakeSplash(QStringList* log, std::function<int()> answer = nullptr) : log(log), answer(std::move(answer))
    {
    }
    ~FakeSplash() override { *log << QStringLiteral("splash deleted"); }
    void showStatus(const QString& text, int step) override
    {
        *log << QStringLiteral("status %1 %2").arg(step).arg(text);
    }
    int execModal() override
    {
        *log << QStringLiteral("splash modal");
        // Without an answer function the modal run returns 0.
        return answer ? answer() : 0;
    }
    void showModeless() override { *log << QStringLiteral("splash shown"); }
    void hideSplash() override { *log << QStringLiteral("splash hidden"); }

    QStringList* log;
    std::function<int()> answer;
};

class FakeUserInterface : public UserInterface
{
public:
    MainWindowView* mainWindow(bool create) override
    {
        // Only the first call with create set logs "window created"; before that, a call without
        // create returns null.
        if (create && !windowCreated) {
            windowCreated = true;
            window.events << QStringLiteral("window created");
        }
        return windowCreated ? &window : nullptr;
    }
    SplashView* createSplash(const QString& accessPassword) override
    {
        window.events << QStringLiteral("splash created [%1]").arg(accessPassword);
        // Each call makes a new heap splash that writes into the window's events and holds a copy
        // of modalAnswer as it is now, so changing modalAnswer later does not affect a splash
        // already made.
        return new FakeSplash(&window.events, modalAnswer);
    }
    // Behaves as DesktopUserInterface::showTip does with its dialog (proven
    // there against the real one): shown only while the flag is set; when
    // tipsAccepted, the flag takes tipsShowAgain.
    void runTips(int flag, const QString& title, const QString& text) override
    {
        // Without a settings store, or with the flag's tips switched off, nothing is recorded;
        // when tipsAccepted is false the stored setting is left as it was.
        if (!g_settingsStore || !g_settingsStore->showTips(flag))
            return;
        window.events << QStringLiteral("tips");
        tipsFlag = flag;
        tipsTitle = title;
        tipsText = text;
        if (tipsAccepted)
            g_settingsStore->setShowTips(flag, tipsShowAgain);
    }

    FakeMainWindow window;
    bool windowCreated = false;
    int tipsFlag = 0;
    QString tipsTitle;
    QString tipsText;
    bool tipsAccepted = false;
    bool tipsShowAgain = true;
    // What a modal splash does while it runs; its result is exec's.
    std::function<int()> modalAnswer;
};

// A task whose job the test supplies; it runs on the worker.
class FakeTask : public QObject, public AbstractTask
{
    Q_OBJECT

public:
    // Task whose run simply calls `job`, counting calls; the fields below are its whole state, and
    // each setter just stores into one of them.
    explicit FakeTask(const QString& name) : m_name(name) {}

    QString name() const override { return m_name; }
    void setName(const QString& name) override { m_name = name; }
    bool run(WipingThread* thread) override
    {
        runs++;
        // True only when run is not on the application's main thread.
        ranOnWorker = QThread::currentThread() != qApp->thread();
        inRun = true;
        // With no job set, a run succeeds.
        const bool result = job ? job(thread) : true;
        inRun = false;
        finishedRuns++;
        return result;
    }
    void logEnd(WipingThread* thread) override
    {
        endsLogged++;
        lastLoggedThread = thread;
    }
    bool isScheduled() const override { return scheduled; }
    bool isRunning() const override { return running; }
    void setRunning(bool on) override { running = on; }
    bool isModified() const override { return modified; }
    void setModified(bool on) override { modified = on; }
    void setAutorunPending(bool pending) override { autorunPending = pending; }
    QObject* schedulerObject() override { return this; }
    int currentCategory() const override { return category; }
    void setSliderMode(bool on) override { inSliderMode = on; }
    bool sliderMode() const override { return inSliderMode; }
    int sliderPos() const override { return position; }
    void setSliderPos(int p) override { position = p; }
    QString lastClean() const override { return lastCleanText; }
    void setLastClean(const QString& text, const QDate& date, const QTime& time) override
    {
        lastCleanText = text;
        lastCleanDate = date;
        lastCleanTime = time;
    }
    void loadLastClean(int n) override { lastCleanLoads << n; }
    void loadSchedule(int n) override { scheduleLoads << n; }
    void save(int n) override { saves << n; }
    QString scheduleText() const override { return schedule; }
    void applyPrivacyLevel(int level, int) override { appliedLevels << level; }
    void showCategory(int c) override { shownCategories << c; }
    void rescanCategory(int c) override { rescans << c; }
    void updateCategoryEntryCounts(int c) override { entryCountUpdates << c; }
    void loadCategories(int n) override { categoryLoads << n; }
    // Marks the snapshot with the task's name and its last run as it stood.
    void fillRunSnapshot(RunSnapshot* snapshot) override
    {
        ++fills;
        snapshot->taskName = m_name;
        // Entry 0 of checkedRows gets the task's last-clean text, so a test can see which task
        // filled a snapshot and what its last run was at that moment.
        snapshot->checkedRows[0] = {{lastCleanText, QVariant()}};
    }

    std::function<bool(WipingThread*)> job;
    // Atomic because the worker thread updates these while the test thread reads them.
    std::atomic<int> runs{0};
    std::atomic<int> finishedRuns{0};
    std::atomic<bool> inRun{false};
    std::atomic<bool> ranOnWorker{false};
    int endsLogged = 0;
    WipingThread* lastLoggedThread = nullptr;
    bool scheduled = false;
    // Defaults: not scheduled, running, in slider mode, at position 0, with last clean "none".
    bool running = true;
    bool modified = false;
    bool autorunPending = false;
    bool inSliderMode = true;
    int category = -1;
    int ticks = 0;
    int position = 0;
    QString lastCleanText = QStringLiteral("none");
    QDate lastCleanDate;
    QTime lastCleanTime;
    QString schedule;
    QList<int> lastCleanLoads;
    QList<int> scheduleLoads;
    QList<int> saves;
    QList<int> appliedLevels;
    QList<int> shownCategories;
    QList<int> rescans;
    QList<int> entryCountUpdates;
    QList<int> categoryLoads;
    int fills = 0;

    // What the tree's clicks ask: applications named in `ineligibleApps` do
    // not count; system items are named "item <index>".
    void saveManualTicks() override { ++manualTickSaves; }
    bool isApplicationEligible(const QString& name) const override { return !ineligibleApps.contains(name); }
    QString systemItemName(int index) const override { return QStringLiteral("item %1").arg(index); }
    // Calls the test's hook if one is set; otherwise does nothing.
    void finishSystemItemCount(int index) override
    {
        if (onFinishSystemItemCount)
            onFinishSystemItemCount(index);
    }
    int manualTickSaves = 0;
    QStringList ineligibleApps;
    std::function<void(int)> onFinishSystemItemCount;

public slots:
    // Counts calls; schedulerObject hands out this task, so anything connected against that object
    // reaches this slot.
    void slotScheduler() { ticks++; }

private:
    QString m_name;
};

// The two tasks as fakes, handed to the task controller while it lives.
class FakeTasks
{
public:
    FakeTasks()
        : manual(QStringLiteral("Manual task")), scheduled(QStringLiteral("Scheduled task"))
    {
        // Index 0 always yields the manual task and any other index the scheduled one; the name
        // argument is ignored, and the same two objects are returned on every call.
        TaskController::setTaskFactory([this](int i, const QString&) -> AbstractTask* {
            return i == 0 ? &manual : &scheduled;
        });
    }
    // Clears the factory, since the lambda holds `this`; copying is deleted for the same reason.
    ~FakeTasks() { TaskController::setTaskFactory(nullptr); }
    FakeTasks(const FakeTasks&) = delete;
    FakeTasks& operator=(const FakeTasks&) = delete;

    FakeTask manual;
    FakeTask scheduled;
};

// A task's category panel: its button, lock and switches as plain values.
class FakePanel : public AbstractCategoryPanel
{
public:
    void build(const QString& taskName, int taskNumber) override
    {
        builtName = taskName;
        builtNumber = taskNumber;
    }
    void showStartButton(int taskNumber) override
    {
        button = QStringLiteral("Start");
        startButtonTask = taskNumber;
    }
    void showStopButton() override { button = QStringLiteral("Stop"); }
    void checkCategoryButton(int category) override { checkedCategory = category; }
    void setSwitchState(int category, int state) override
    {
        // A category outside 0..4 or a state outside 0..2 is ignored.
        if (category >= 0 && category < 5 && state >= 0 && state <= 2)
            states[size_t(category)] = state;
    }
    int switchState(int category) const override
    {
        // A category outside 0..4 reads as state 0.
        return category >= 0 && category < 5 ? states[size_t(category)] : 0;
    }
    // Save and restore copy the whole array of five switches at once.
    void saveSwitchStates() override { saved = states; }
    void restoreSwitchStates() override { states = saved; }
    void setSwitchersLocked(bool on) override { locked = on; }

    QString builtName;
    int builtNumber = -1;
    QString button;  // empty until the first showStartButton or showStopButton
    int startButtonTask = -1;
    int checkedCategory = -1;
    bool locked = false;
    std::array<int, 5> states{};
    std::array<int, 5> saved{};
};

// The program's single-shot timers, recorded through the layer's seam while
// it lives and fired when the test says, without waiting.
class SingleShots
{
public:
    struct Shot
    {
        int ms;
        // A QPointer turns null if the target is deleted before the shot fires, and fireAll then
        // skips that shot.
        QPointer<QObject> target;
        QByteArray member;  // as SLOT() writes it
    };

    SingleShots()
    {
        // Records the request instead of starting a timer; the interval is kept only for a test to
        // check.
        platform::setSingleShotHook([this](int ms, QObject* target, const char* member) {
            shots.append({ms, QPointer<QObject>(target), QByteArray(member)});
        });
    }
    ~SingleShots() { platform::setSingleShotHook(nullptr); }
    SingleShots(const SingleShots&) = delete;
    SingleShots& operator=(const SingleShots&) = delete;

    // Fires every recorded shot in order, and those they record.
    void fireAll()
    {
        // Each pass takes the first shot, so shots recorded by a slot as it fires are appended and
        // fired in the same call, and the loop stops only when none remain.
        while (!shots.isEmpty()) {
            const Shot shot = shots.takeFirst();
            if (shot.target)
                QMetaObject::invokeMethod(shot.target, shot.member.mid(1).chopped(2).constData());
        }
    }

    QList<Shot> shots;
};

}  // namespace qortest
