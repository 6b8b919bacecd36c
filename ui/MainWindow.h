#pragma once

#include "core/MainWindowView.h"
#include "core/SettingKind.h"
#include "ui/SavedWipingSettings.h"
#include "ui_MainWindow.h"

#include <QIcon>
#include <QMainWindow>
#include <QSystemTrayIcon>

#include <deque>
#include <functional>

class CookiesDialog;
class DetailsDialog;
class ProgressController;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QEvent;
class QLabel;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QorTreeView;
class SchedulerDialog;
class ToolBoxPageRelay;

// The program's one main window. The form's widgets are public members under
// their object names; other code reaches the option widgets by name through
// the accessors below, which search the option pages only. The tool box is
// the form's member `toolBox`, into which the task pages are inserted.
class MainWindow : public QMainWindow, public Ui::MainWindowClass, public MainWindowView
{
    Q_OBJECT

public:
    // The one window. With `create` false it never creates it and returns
    // null before creation.
    static MainWindow* instance(bool create = false);

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Option widgets by exact object name, among the descendants of
    // stackedWidget_Options only. A check box is found only with `radio`
    // false, a radio button only with `radio` true. Kinds are SettingKind
    // values; a name that is not found, or is of another class or kind,
    // gives false, a null text or 0 and is not changed. Setters emit the
    // widgets' change signals (toggled, currentIndexChanged, valueChanged) but
    // never the user-action signals (clicked, activated).
    bool isWidgetChecked(const QString& name, bool radio) const override;
    void setWidgetChecked(const QString& name, bool radio, bool checked) override;
    // Kind 1: the line edit's text; kind 2: the combo box's current text.
    QString getWidgetText(const QString& name, SettingKind kind) const override;
    // Kind 1: the line edit's text; kind 0: the check box's caption; kind 2:
    // the combo box's edit text (no visible change unless it is editable).
    void setWidgetText(const QString& name, SettingKind kind, const QString& text) override;
    // Kind 3: the slider's position; kind 2: the combo box's current index.
    int getWidgetValue(const QString& name, SettingKind kind) const override;
    void setWidgetValue(const QString& name, SettingKind kind, int value) override;

    // LogView
    void selectLogTab() override;
    void appendLogLine(const QString& line) override;
    bool isLoggingEnabled() const override;

    // The status-bar progress bar and its caption, shown and hidden together.
    void showProgressBar(bool show) override;
    // Caption, range, and the bar reset to empty.
    void initProgressBar(int minimum, int maximum, const QString& caption) override;
    void setProgressBarValue(int value) override;

    void setToolBoxPage(int page) override;
    // Undoes the start question's locking: every page but the current one and
    // the category tree are enabled.
    void enableToolBoxPages() override;
    // The task header above the pages: shown on the task pages, hidden (all
    // but the What's-This button) on the Tools page.
    void showTaskHeader(bool show);

    // The cookie-exclusion and details dialogs: one of each, created on first
    // use, shown without waiting; each opening replaces picture and list.
    void showCookiesDialog(const QIcon& icon, const QString& browserName);
    void showDetailsDialog(const QIcon& icon, const QString& caption);
    // One line more in the details dialog; nothing before it was opened.
    void addDetailsEntry(const QString& text) override;

    // When the Scheduled task is current and changed since its schedule was
    // last closed: offers to apply the changes in the schedule dialog. Either
    // answer clears the changed mark.
    void promptSaveChangedTask();

    // The notification-area icon with its menu ("Mi&nimize", "Ma&ximize",
    // "&Restore", "&Quit"), tool tip "Idle", left hidden. Once it exists a
    // further call only shows it.
    void createTrayIcon();
    // The way out after a session-end run: hides the icon, deletes the
    // controller (which stops and waits for a worker) and ends the event loop
    // with exit code 0. Saves nothing.
    void quitApplication() override;

    // MainWindowView
    bool isWindowHidden() const override;
    void showWindow() override;
    void hideWindow() override;
    void showTrayIcon() override;
    // Whether the icon is meant to be in the notification area (shown and not
    // hidden since); on a platform without one Qt is never asked to show it.
    bool isTrayIconShown() const { return trayIconShown; }
    bool isTrayMenuOpen() const override;
    int toolBoxPage() const override;
    // Not the tool box itself: an object that emits currentChanged(int) once
    // per page change, from inside slotToolBoxChanged, after the question
    // about the page being left and before the new task shows its first
    // category. So the task controller, which follows it, switches the
    // current task exactly once per change and at that moment.
    QObject* toolBoxObject() override;
    void insertTaskPage(int index, const QString& title, QWidget* page) override;
    void setWipeListButtonEnabled(int which, bool enabled) override;
    QByteArray saveWindowGeometry() const override;
    bool restoreWindowGeometry(const QByteArray& geometry) override;
    void checkPasswordMatching() override;
    void setToolBoxItemText(int index, const QString& text) override;
    // A page that is not current is made current, which runs
    // slotToolBoxChanged through the tool box's signal; a page that already
    // shows runs slotToolBoxChanged directly. Either way once. A page the
    // tool box does not have changes nothing.
    void showTaskPage(int page) override;
    // By exact object name among all the window's descendants (the task
    // pages' widgets too); an empty name, or one of another class, changes
    // nothing.
    void setLabelText(const QString& name, const QString& text) override;
    void setLabelStyleSheet(const QString& name, const QString& styleSheet) override;
    void setWidgetEnabled(const QString& name, bool enabled) override;
    QObject* privacySliderObject() override;
    // Emits valueChanged(int) when the position changes, as a user's move does.
    void setPrivacySliderPosition(int position) override;
    void setSliderModeButtons(bool sliderMode) override;
    QObject* windowObject() override;
    QTreeView* categoryTree() override;
    int stackedWidgetPage(const QString& name) const override;
    void setStackedWidgetPage(const QString& name, int page) override;
    void setInfoText(const QString& html) override;
    void setInfoTextAutoFormat(const QString& text) override;
    void selectInfoTab() override;
    bool isSliderModeButtonChecked() const override;
    // Always queued to the window's thread, so that tool tips set by a
    // worker and by the GUI thread apply in the order they were set.
    void setTrayToolTip(const QString& text) override;
    // The tray tool tip last applied; the icon gets it whenever it shows.
    QString trayToolTip() const { return m_trayToolTip; }
    QAbstractItemModel* categoryTreeModel() override;
    int privacySliderPosition() const override;
    void setSliderModeCaption(const QString& text) override;
    // The dialogs above, the icon taken from the decoration.
    void showCookiesDialog(const QVariant& icon, const QString& browserName) override;
    void showDetailsDialog(const QVariant& icon, const QStringList& entries, const QString& caption) override;
    QListView* wipeListFilesView() override;
    QTreeView* wipeListMasksView() override;
    QAbstractButton* wipeListButton(int index) override;
    // A WipeListDialog on the stack, without a parent, run modally.
    bool runWipeListDialog(WipeListEntry* entry, bool editing) override;

    // Whether a Cindral wipe (either button's or a drop's) is going on: from
    // the user's Yes until its log line and result box are done. Meanwhile
    // the wipe lets window events run between items, but the Cindral buttons
    // do nothing, every drag is refused and a close is held (D25).
    bool isCindralRunning() const { return m_cindralRunning; }
    // Runs `action` at once when no Cindral wipe is going on, else right after
    // the running one has ended, on the GUI thread, actions held meanwhile in
    // the order they were given. For whatever must not pull the program from
    // under a Cindral wipe (closing, quitting, the session's end).
    void whenCindralIdle(std::function<void()> action);

    QorTreeView* treeView = nullptr;  // the category tree, on page_4
    QSystemTrayIcon* trayIcon = nullptr;  // null until the notification-area icon is built
    ProgressController* progressController = nullptr;
    QProgressBar* progressBar = nullptr;  // status bar, hidden until a run shows it
    QLabel* progressLabel = nullptr;      // caption beside the bar
    SchedulerDialog* schedulerDialog = nullptr;
    CookiesDialog* cookiesDialog = nullptr;
    DetailsDialog* detailsDialog = nullptr;
    QMenu* trayMenu = nullptr;
    SavedWipingSettings savedWipingSettings;
    Qt::WindowStates savedWindowState = Qt::WindowNoState;
    bool trayMenuOpen = false;
    bool trayIconShown = false;

signals:
    void signalPlaceToTray();

public slots:
    // The tool box's page changed: task page 0 or 1, or Tools (2).
    void slotToolBoxChanged(int page);
    void slotAboutDialog();
    // "Do you want to burn items right now?": on OK the other pages and the
    // tree are locked and the current task starts.
    void slotShowStartCleanWarning();
    // "Do you want to stop burning right now?": on OK the run is asked to stop.
    void slotShowStopWarning();
    void slotShowSchedulerDialog();
    // The Cindral panel's choosers: after one question the chosen files, or
    // the chosen folder's contents and then the folder, are wiped at once on
    // this thread. Nothing while a Cindral wipe is going on.
    void slotAddDirToShredder();
    void slotAddFilesToShredder();
    // The Tools column: each turns its own button on, the other two off, and
    // shows its page.
    void slotShredderPanel();
    void slotOptionsPanel();
    void slotStatisticPanel();
    void slotHelpPanel();
    void slotCloseInfoTab(int index);
    void slotChangeSettingsGroup(QListWidgetItem* item);
    void slotCheckPasswordMatching();
    // The wiping knob moved: 1 ("Optimal burning") and 3 ("High burning")
    // save the five wiping widgets and apply their preset; 2 ("Custom")
    // restores what was saved. Other levels do nothing.
    void slotSetPrivacySettings(int level);
    // The user changed a wiping widget: the knob shows "Custom" without
    // restoring anything, so the user's change stays.
    void slotSetPrivacyCustom();
    void slotWhatThis();
    void slotDisplayLog();
    // Put their task into manual mode and show the "Burning levels" tip.
    void slotWipeBeforeDeleteManualTaskClicked();
    void slotWipeBeforeDeleteScheduledTaskClicked();
    // "&Quit": refused during a run; otherwise saves and quits, also in
    // background mode.
    void slotExitFromTray();
    // A click or double click brings the window back in the size it had
    // before it went to the tray; other clicks are the menu's.
    void slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void slotPlaceToTray();
    void slotMessageClicked();
    void aboutToHide();
    void aboutToShow();

protected:
    // Held during a Cindral wipe and carried out once it has ended; refused
    // during a run. In background mode the window and its icon are hidden
    // and the program keeps running; otherwise the options and settings are
    // saved and the controller deleted, ending the program.
    void closeEvent(QCloseEvent* event) override;
    // Minimising puts the window into the notification area (when the
    // desktop has one).
    void changeEvent(QEvent* event) override;
    // One existing file or folder dropped anywhere on the window: after one
    // question it is wiped at once, and a box tells whether all of it went.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    template <typename T>
    T* optionWidget(const QString& name) const;
    void checkToolButton(QToolButton* button);
    void wipeBeforeDeleteClicked(int taskIndex);
    // "stackedWidget" or "stackedWidget_Category"; null for another name.
    QStackedWidget* stackedWidgetByName(const QString& name) const;
    void hideTrayIcon();
    // Shows (when the platform can ever have a notification area) or hides
    // the icon, and remembers which.
    void setTrayIconShown(bool shown);
    // Options and settings file, on the way out; once start-up is done only,
    // so that a half-loaded start never overwrites what was stored.
    void saveSettingsForExit();
    // A close or quit that comes while a Cindral wipe runs is held and
    // carried out when the wipe ends (D25): true when `action` was held.
    bool deferWhileCindralRuns(std::function<void()> action);

    // Runs `wipe` under the Cindral mark, then what was held meanwhile.
    void runCindralWipe(const std::function<void()>& wipe);
    // Shows a wipe's results (one line per chosen item, the words of the
    // drop's result box) on the Cindral page, below its buttons: the person is
    // looking there, not at the log. A long list is cut after a few lines.
    void showCindralResults(QStringList results);

    ToolBoxPageRelay* m_toolBoxPageRelay = nullptr;
    QString m_trayToolTip;
    bool m_cindralRunning = false;
    std::deque<std::function<void()>> m_cindralIdleActions;
    bool m_closeHeld = false;  // a close came during a Cindral wipe: one close follows it
};
