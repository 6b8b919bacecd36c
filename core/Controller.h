#pragma once

#include "core/SettingsFileWrite.h"

#include <QModelIndex>
#include <QObject>
#include <QString>

class MainWindowView;
class QApplication;
class SplashView;
class UserInterface;
class WipingThread;

// The application controller: drives the start-up in two halves (start()
// before the event loop: settings, controllers, splash; then, once, the
// continuation inside it: main window, tasks, options, tips, log header,
// scheduler), owns the worker of a cleaning run and relays its reports to the
// log and the window, and holds the program-wide flags. GUI thread only.
//
// The window and the dialogs are reached through the UserInterface handed in
// at creation, so the core never includes them.
class Controller : public QObject
{
    Q_OBJECT

public:
    // The one controller, created on the first call (only main calls it).
    static Controller* createInstance(QApplication* app, UserInterface* ui = nullptr);
    // The controller, or null before main created it; never creates.
    static Controller* instance();
    // Deletes the controller when there is one: the ways out of the program.
    static void deleteInstance();
    // Tells the person something went wrong: a message box over the main
    // window where the controller has a user interface, else nothing.
    static void showWarning(const QString& title, const QString& text);
    // How a failed save of the settings file reaches the person: always in
    // the log and on standard error; with Tell the first failure of the
    // process also in a message box. LogOnly where no one can answer one: a
    // session's end, a quit request of the operating system.
    enum class SaveNotice { Tell, LogOnly };
    // Writes the options and the settings file, as every way out does. True
    // when the file was written; a refused or failed save is never taken
    // for a saved one.
    static bool saveSettings(SaveNotice notice = SaveNotice::Tell);
    // Writes the edits of group "Tasks" that wait for a save (a task's
    // ticks and wipe list, SettingsStore::addTasksEdit) in one replace, for
    // a save request that changes nothing else; reported as saveSettings.
    static bool writeTasksEdits(SaveNotice notice = SaveNotice::Tell);
    // The end of the program on the operating system's quit request
    // (SIGTERM, SIGINT, SIGHUP): a running worker is stopped and waited for
    // and its run ended, then, when the start-up had finished, the settings
    // are saved. The controller stays for its deletion. True when the
    // settings were saved.
    bool saveForQuitRequest();

    explicit Controller(QApplication* app = nullptr, UserInterface* ui = nullptr);
    // Stops a run in progress and waits for its worker before it deletes it
    // (a running worker is never destroyed), then deletes the task, settings
    // and progress controllers, in this order.
    ~Controller() override;

    // First half of the start-up; false means the program must end without
    // running the event loop (the access password was not given).
    bool start(bool autorun);
    // Shows the splash, modally when an access password is required.
    bool showSplash();
    // The splash accepted the access password.
    void setPasswordAccepted(bool accepted);
    bool passwordAccepted() const { return m_passwordAccepted; }
    // The splash while start-up runs, else null.
    SplashView* splash() const { return m_splash; }
    QApplication* application() const { return m_app; }
    MainWindowView* mainWindow() const { return m_mainWindow; }

    // In background mode closing the window only hides it.
    bool backgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(bool on);
    // Busy: closing and quitting are refused.
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    // A cleaning run is in progress.
    bool isRunning() const { return m_running; }
    // The continuation has run.
    bool isStarted() const { return m_started; }
    // The second half of the start-up has returned. Until then it is on the
    // stack (it lets events through: the discovery, the tips), so nothing
    // may delete the controller.
    bool isStartupDone() const { return m_startupDone; }

    // True starts a run of the current task on a new worker (refused while a
    // run is in progress, or while no task page is current); false asks the
    // run in progress to stop at its next stop test. Gives whether a run was
    // started (false also for a stop request).
    bool startClean(bool start);
    // The current task's run at the end of a session, on this thread without
    // a worker. With a window (or mode 0) it runs at once under the shutdown
    // block and the caller quits; it runs without the block when none can be
    // had (D27). Without a window, mode 1 (log-off) or 2 (shut-down): the run,
    // then the log-off or shut-down request, then the window's quit. Either
    // way the settings are saved again after the run, so that its last-run
    // time is kept (D43). While a worker runs nothing runs here; the form
    // without a window then quits at once, through this controller's
    // deletion, which stops the worker and waits for it (D20).
    void runTaskAtSessionEnd(void* window, int mode);
    // What the shutdown block shows the user while such a run goes on (and
    // while one is planned at shut-down).
    static QString sessionEndBlockReason();
    // The worker of the current run, or null.
    WipingThread* wipingThread() const { return m_thread; }
    // Asks a running worker to stop, without waiting (the quit request of
    // the operating system; the controller's deletion then waits for it).
    void requestStop();

    // Whether the hidden window may be shown on a second start's request.
    // A copy started with "-autorun" has not asked for the access password:
    // while one guards the program and has not been given, this queues the
    // question (a modal splash) and refuses; a right answer then shows the
    // window and its notification-area icon, anything else leaves it hidden.
    // A request while the question is open adds no second one.
    bool confirmAccessBeforeShow();

public slots:
    // Second half of the start-up; runs once however often it is called.
    void slotContinueAfterSplash();
    // The access question that confirmAccessBeforeShow queued.
    void slotAskAccessPassword();
    // A click in the category tree (the view has toggled a check box it
    // hit): the current task goes to manual mode, browser and trace ticks
    // are kept in step, the category's switch follows the ticks, and a cell
    // that asks for it opens the cookie or details dialog. A click on the
    // scheduled task marks it changed.
    void slotTreeClicked(const QModelIndex& index);
    // The privacy slider moved (or slider mode was picked): the current task
    // applies the slider's level in slider mode, its own ticks and switch
    // states kept aside on the way in; the level's caption and description
    // show, and levels 3 and 4 tick the task's wipe-before-delete box.
    // Nothing on the Tools page.
    void slotSliderMoved();
    // Shows the description of the slider's level; nothing on the Tools page.
    void slotSliderPressed();
    // Registers or removes the "Wipe with Norquill" menu handler for files
    // and folders of the current user. Registry errors are ignored: the
    // option keeps the state the user gave it.
    void enableExplorerIntegration(bool on);
    // The same for the Recycle Bin's menu, always in the 64-bit registry
    // view, where the 64-bit shell looks for it.
    void enableRecycleBinIntegration(bool on);
    // The worker finished: ends the run and deletes the worker.
    void slotFinishClean();
    // Relays of the worker's signals.
    void slotInitProgressBar(int minimum, int maximum, const QString& caption);
    void slotSetButtonEnabled(int which, bool enabled);
    void slotSetProgressBarValue(int value);
    void slotShowProgressBar(bool visible);
    void slotWriteToLog(const QString& subject, const QString& detail, int level);
    void slotWriteToLogNL();
    void slotWriteToLogSimple(const QString& text, int level);

private:
    // The tool box's task pages.
    static constexpr int kManualTaskPage = 0;
    static constexpr int kScheduledTaskPage = 1;

    // Ends a worker run that has finished: the steps of slotFinishClean,
    // the rescan of the categories only when asked, and the ran task's record
    // saved, so that a run is known at the next start whatever ends the
    // program (its last run keeps a schedule from firing twice).
    void finishWorkerRun(bool refreshCategories, SaveNotice notice);
    // Stops a worker still in its run, waits for it, delivers what it
    // reported and ends its run; the worker is deleted.
    void endWorker(SaveNotice notice);
    // Writes the store into the settings file; a failure is reported as
    // `notice` says.
    static bool writeSettingsStore(SaveNotice notice);
    // The log line, standard error and, as `notice` says, the message box
    // of a failed save, with what to do about its cause.
    static void tellSaveFailure(const QString& reason, SettingsFault fault, SaveNotice notice);
    void disconnectWorker();
    // The session-end run itself: the current task on this thread, the run's
    // flags cleared, the progress bar hidden, the settings saved.
    void runCurrentTaskWithoutWorker();
    // Opens the details dialog for the clicked cell and lists its entries.
    void showDetails(const QModelIndex& index, const QString& caption);

    WipingThread* m_thread = nullptr;
    MainWindowView* m_mainWindow = nullptr;
    SplashView* m_splash = nullptr;
    QApplication* m_app = nullptr;
    bool m_running = false;
    bool m_busy = false;
    bool m_passwordAccepted = false;
    bool m_accessQuestionQueued = false;
    bool m_started = false;
    bool m_startupDone = false;
    bool m_backgroundMode = false;
    UserInterface* m_ui = nullptr;
};
