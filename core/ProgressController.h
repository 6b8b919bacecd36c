#pragma once

#include <QObject>
#include <QString>

class LogView;
class MainWindowView;
class UserInterface;

// The activity log. Every line goes to the log pane of the attached view and,
// while the view's "Enable Logging" box is ticked, to the log file
// "<roaming app data>/QOR/Fendrel.log". The file is opened and closed for
// every line so that the shell extension and the log viewer can append to or
// read it between lines. GUI thread only: a worker reaches the log through
// queued signals.
//
// File format: UTF-8 text, one line per entry, each ended by "\n". The QOR
// folder is created owner-only (0700) and the file owner-only (0600); an
// existing file is made 0600 before it takes a line. A link in the place of
// the QOR folder or of the file is never followed: no line is written then.
//
// It also fills the window's Info pane (`textEdit_Info`) and moves the
// current task between slider mode and manual mode when a mode radio button
// is clicked or ticks are changed by hand, with a tip while tip flag 2 is set.
class ProgressController : public QObject
{
    Q_OBJECT

public:
    // The one log, created on first use.
    static ProgressController* instance();
    // Deletes the log (the controller does this on exit); the next instance()
    // builds a new one.
    static void deleteInstance();

    ~ProgressController() override;

    // The view that shows the log and tells whether file logging is on. Lines
    // written before a view is attached go nowhere. When the view is the main
    // window's (a MainWindowView) it also takes the Info pane and the mode
    // radio buttons; without one those do nothing.
    void attachMainWindow(LogView* view);
    // The dialogs of the program, for the mode tips; main sets it before the
    // start-up, and it outlives every instance (null: no tips are shown).
    static void setUserInterface(UserInterface* ui);

    // Selects the log tab of the view.
    void showLogTab();

    // Selects the log tab, then appends the line, indented by two blanks per
    // level (none at level 0 or below), to the view and, when logging is on,
    // to the file. The one writer that the others use.
    void writeLine(const QString& text, int level);
    // "subject: detail", filled in one step so that a "%1" inside either text
    // stays as it stands.
    void writeToLog(const QString& subject, const QString& detail, int level);
    void writeToLogSimple(const QString& text, int level);
    // An empty line in the view and in the file; does not select the log tab.
    void writeToLogNL();
    // To the file only, when logging is on: an empty line, 43 hyphens and
    // "Started at " with the local date and time in the system locale's short
    // format.
    void writeSessionHeader();

    // Brings the Info tab to the front and describes in it a category (kind
    // 0, index the category) or a row of a category's tree (kind: category
    // index + 1; index: the row within its parent; hasChildren: the row has a
    // child at its own position, as a browser row has; name: the parent's
    // text, a trace row's browser). The free-space text names the algorithms
    // chosen at this moment.
    void showDescription(int kind, int index, bool hasChildren, const QString& name);

    // The log file's path; empty while the roaming app-data folder is unknown.
    QString logFilePath() const;

public slots:
    // Removes the log file; the view keeps its lines. When the app-data folder
    // cannot be found any more, file logging stays off until the next start.
    void slotClearLogFile();
    // The user starts to change ticks by hand: while the slider radio button
    // is ticked, the manual one is ticked in its place (by code, so that
    // slotShowInfo does not run) and the switch tip shows under tip flag 2.
    // The caller puts the task into manual mode.
    void switchSliderManual();
    // A mode radio button was clicked, told by the sender's object name:
    // "radioButton_ManualSettings" brings back the current task's own ticks
    // and switch states and leaves slider mode; "radioButton_SliderSettings"
    // keeps them aside, enters slider mode and applies the slider's level.
    // Each shows its tip under tip flag 2; the Info pane then shows the mode
    // (empty for another sender).
    void slotShowInfo();

private:
    ProgressController();

    // Builds the folder's path (creating the QOR folder).
    void openLogFileObject();
    bool fileLoggingOn() const;
    // Appends raw bytes to the file; a file that cannot be opened loses them.
    void appendToFile(const QByteArray& bytes);
    // A "Burning levels" hint under tip flag 2, shared by every mode hint.
    void showModeTip(const QString& text);
    // The free-space text with the algorithms the option page shows now.
    QString freeSpaceText() const;

    LogView* mainWindow = nullptr;
    // The same view as the main window's, or null.
    MainWindowView* windowView = nullptr;
    QString logFolder;  // "<roaming app data>/QOR"; empty while that folder is unknown
    bool logUsable = false;
};
