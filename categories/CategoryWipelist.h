#pragma once

#include "categories/CategoryWipelisModel.h"
#include "categories/CateroryWipelistView.h"
#include "core/WipeListEntry.h"
#include "engine/ShredItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QSettings;
class WipingThread;
struct RunSnapshot;

// Category 4 of a task, the wipe list: plain files and folder entries to
// shred, kept in INI group "Tasks" under the task's keys, shown on the main
// window's wipe-list page, run only while the task's wipe-list switch is on.
class CategoryWipelist : public QObject, public CateroryWipelistView, public CategoryWipelisModel
{
    Q_OBJECT

public:
    explicit CategoryWipelist(int taskNumber);
    ~CategoryWipelist() override;

    int taskNumber() const { return m_taskNumber; }

    // Re-connects the page's buttons to this list, loads it once, and shows it.
    void show();
    // The category's part of a run, on the snapshot's plain data only (the
    // list was loaded into it on the GUI thread, D18): the files, then the
    // folder entries' matches, through the shredder.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // Writes the lists under `prefix` ("Task<n>") with the save that follows
    // (SettingsStore::addTasksEdit); a model that was never built is not
    // written, so a list never shown or run keeps its keys.
    void saveList(const QString& prefix);
    // Reads the list from the INI file into the models.
    void loadList(WipingThread* thread);
    // On the GUI thread at a run's start: the buttons re-connected, the list
    // loaded once, and its files and entries put into the snapshot.
    void fillRunSnapshot(RunSnapshot* snapshot);
    // The files model's paths, row by row.
    QStringList fileList() const;
    // The folder entries' matches, as collectFolderItems finds them.
    QStringList collectFolderFiles() const;
    // Every button of the wipe-list page acts on this list from now on.
    void connectButtons();

    // An entry or stored file the run could not take, for its own log line
    // (D7): the line's problem ("not overwritten", "not removed"), the path
    // and why.
    struct Refusal
    {
        const char* problem;
        QString path;
        QString reason;
    };

    // What the folder entries name, as entries below their folders, each
    // entry's matches once, in entry order (plain data: any thread). An
    // entry's folder is a picked path: ".." and links above its last
    // component are resolved by the system, the folder itself is never a
    // link (D45). An entry whose folder is relative, on a drive the machine
    // lacks, missing, a link or not readable, or whose text may stand for a
    // name that is not valid UTF-8 (D51), is not scanned and goes into
    // *refused when given.
    static QList<ShredItem> collectFolderItems(const QList<WipeListEntry>& entries, QList<Refusal>* refused = nullptr);

public slots:
    void slotAddFileToWipelist();
    void slotRemoveFileFromWipelist();
    void slotAddMaskToWipelist();
    void slotEditMaskInWipelist();
    void slotRemoveMaskFromWipelist();

private:
    // Builds the models and reads the list, once per process.
    void ensureLoaded();
    // The task's list from group "Tasks" (the group already entered).
    void readList(const QSettings& ini);
    // Edit and remove-mask while the folder model holds a row, remove-file
    // while the files model does (through the worker's relay when given).
    void updateButtons(WipingThread* thread);
    // A change the page's buttons made to the list (D24, D43).
    void markTaskModified();
    // What the dialog came to: the warning for an entry without a wipe mask
    // (D26); an applied change marked and the buttons updated (true).
    bool takeEntryChange(EntryChange change);
    // The rows selected in the masks tree (none without one).
    QModelIndexList selectedMaskRows() const;

    int m_taskNumber;
};
