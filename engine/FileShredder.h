#pragma once

// Wipes the files that the user picks or drops in the Cindral panel and the
// files of a wipe list with the Qt-file wiper, one "wiped" log line per path
// and one progress step per path.

#include <QString>
#include <QStringList>

class MainWindowView;
class WipingThread;

class FileShredder
{
public:
    // The main window gives the method and shows the progress of a wipe
    // that runs without a worker; it may be null (no progress, Zeros).
    explicit FileShredder(MainWindowView* mainWindow);

    // Logs "wiped: <path with every \ turned into />" before it touches the
    // path (through the worker at level 2, else straight to the log at level
    // 0), then wipes it with the run's method (the worker's snapshot, else
    // the window's "comboBox_WipingFilesAlgorithm"). What could not be done
    // follows in lines of its own at the same level. Without a worker the GUI
    // processes its pending events first. Always true.
    bool wipePath(WipingThread* thread, const QString& path);
    // wipePath for each path in order; after each one the progress value is
    // the number of paths done (through the worker, else the window). The
    // range and caption are the caller's. A stop request of the worker ends
    // the list before the next path. The last result of wipePath; true for an
    // empty list.
    bool wipePaths(WipingThread* thread, const QStringList& paths);

private:
    MainWindowView* m_mainWindow;
};
