#pragma once

// Wipes the files that the user picks or drops in the Cindral panel and the
// files of a wipe list with the Qt-file wiper, one "wiped" log line per path
// and one progress step per path.

#include "engine/ShredItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/wipe/WipeAlgorithmId.h"

#include <functional>

class MainWindowView;
class Wiper;
class WipingThread;

class FileShredder
{
public:
    // The main window gives the method and shows the progress of a wipe
    // that runs without a worker; it may be null (no progress, Zeros).
    explicit FileShredder(MainWindowView* mainWindow);
    // Virtual so that tests can stand in for the shredder.
    virtual ~FileShredder();

    // Logs "wiped: <path with every \ turned into />" before it touches the
    // path (through the worker at level 2, else straight to the log at level
    // 0), then wipes it with the run's method (the worker's snapshot, else
    // the window's "comboBox_WipingFilesAlgorithm"), with its streams when
    // the run's "checkBox_WipeDataStream" is ticked. What could not be done
    // follows in lines of its own at the same level. Without a worker the GUI
    // processes its pending events first. False when something there could
    // not be overwritten (told "not overwritten"), even though it may be
    // gone: it was not wiped. A file that could not be removed after its
    // overwrite, or a folder that is not empty, still counts as wiped here.
    virtual bool wipePath(WipingThread* thread, const QString& path);
    // wipePath for each path in order, every one of them whatever the others
    // came to; after each one the progress value is the number of paths done
    // (through the worker, else the window). The range and caption are the
    // caller's. A stop request of the worker ends the list before the next
    // path; a file whose passes it cut short stays, told "not overwritten:
    // <path> (stopped)", and was not wiped. False when a path was not wiped;
    // true for an empty list. Small files of a list share their syncs
    // (Wiper::Batch): their removal, and what it could not do, may follow a
    // few paths later.
    virtual bool wipePaths(WipingThread* thread, const QStringList& paths);
    // wipePaths for items: each is logged as wipePath logs a path and
    // reached in its own form (a picked path as wipePath reaches it, an
    // entry below its root by its raw name, passing no link: one that cannot
    // be reached so is told as neither overwritten nor removed, D45). A
    // listed entry whose root or folder is no longer what was listed
    // (relinked, moved, mounted over) is not touched, nor logged as wiped:
    // the folder is told once, "not removed: <folder> (changed since it was
    // listed)", and nothing else of it is touched (D59). The
    // progress values count on from `progressBase` + 1. False when an item
    // was not wiped; the paths of those items are added to `notOverwritten`
    // when given.
    virtual bool wipeItems(WipingThread* thread, const QList<ShredItem>& items, int progressBase = 0,
                           QStringList* notOverwritten = nullptr);

    // A list being wiped, with its batch (the shredder's own business).
    struct ListRun;

private:
    // The "wiped" line, then the wipe by `wipe` with the run's method, in
    // the batch of the list that this thread is wiping (if any). False when
    // the path was told not overwritten so far.
    bool wipeLogged(WipingThread* thread, const QString& path,
                    const std::function<void(Wiper&, WipeAlgorithmId)>& wipe);
    void setProgress(WipingThread* thread, int value);
    // Whether files' streams go with them (D55): the run's snapshot, else
    // the window's "checkBox_WipeDataStream".
    bool dataStreams(WipingThread* thread) const;
    // Wipes the items of a list; wipePaths and wipeItems in one.
    bool wipeList(WipingThread* thread, const QList<ShredItem>& items, int progressBase, QStringList* notOverwritten);

    MainWindowView* m_mainWindow;
};
