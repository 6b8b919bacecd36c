#pragma once

#include <QObject>
#include <QString>

class LogView;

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
    // written before a view is attached go nowhere.
    void attachMainWindow(LogView* view);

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

    // Describes an item of the category tree in the Info panel: the category
    // kind (category index + 1), the item's row, whether it has a child at its
    // own position, and its parent's name. Not built yet: shows nothing.
    void showDescription(int kind, int index, bool hasChildren, const QString& name);

    // The log file's path; empty while the roaming app-data folder is unknown.
    QString logFilePath() const;

public slots:
    // Removes the log file; the view keeps its lines. When the app-data folder
    // cannot be found any more, file logging stays off until the next start.
    void slotClearLogFile();
    // The user starts to change ticks by hand: the window leaves slider mode
    // for manual mode (with its one-time tip). Not built yet: does nothing.
    void switchSliderManual();

private:
    ProgressController();

    // Builds the folder's path (creating the QOR folder).
    void openLogFileObject();
    bool fileLoggingOn() const;
    // Appends raw bytes to the file; a file that cannot be opened loses them.
    void appendToFile(const QByteArray& bytes);

    LogView* mainWindow = nullptr;
    QString logFolder;  // "<roaming app data>/QOR"; empty while that folder is unknown
    bool logUsable = false;
};
