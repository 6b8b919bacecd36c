#pragma once

// A task's five cleaning categories: created and owned here, addressed by
// CategoryIndex (0 free disk space, 1 internet, 2 system, 3 applications,
// 4 wipe list), run in a fixed order with a success-and-stop gate, and their
// ticks and switches kept in the INI group "Tasks".

#include <QList>
#include <QString>

class CategoryApp;
class CategoryHdd;
class CategoryInternet;
class CategorySystem;
class CategoryWipelist;
class QStandardItemModel;
class WipingThread;
struct RunSnapshot;

class Categories
{
public:
    explicit Categories(int taskNumber);
    virtual ~Categories();
    Categories(const Categories&) = delete;
    Categories& operator=(const Categories&) = delete;

    int taskNumber() const { return m_taskNumber; }

    // 0 to 3: that category's model, built on first use; otherwise null.
    QStandardItemModel* model(int index);
    // 0 to 3: the category's saved ticks (count returned, `out` and `flag`
    // filled only when there are any); otherwise 0.
    int itemStates(int index, QList<bool>* out, bool* flag = nullptr);
    // 0 to 3: replaces the category's saved ticks; otherwise nothing.
    void setItemStates(int index, const QList<bool>* states);
    // Shows the category, then its description (also for an index outside
    // 0 to 4, which shows no category).
    void show(int index);
    // The job: free disk space, then internet, system and applications while
    // each succeeds and no stop is asked, then the wipe list when its switch
    // in the snapshot is on. `thread` may be null (a run on the GUI thread).
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // Writes the wipe list, the four categories' tick keys and
    // "<prefix>StateWL" (1 while this task's wipe-list switch is not off),
    // all with the save that follows (one replace of the file for all).
    void saveStates(const QString& prefix);
    // Reads one category's tick keys (0 to 3) and "Task<taskNumber>StateWL",
    // which turns this task's wipe-list switch on (non-zero) or off.
    void loadStates(int taskNumber, int index);
    // The task's wipe list (category 4).
    CategoryWipelist* wipelist() const { return m_wipelist; }
    // 2 and 3: scan the system items / applications again; others nothing.
    void rescan(int index);
    // 2 and 3: refresh the model's entry counts; others nothing.
    void updateEntryCounts(int index);

    // Unticks what the user may tick: every internet row and child, every
    // system row but those this process lacks the rights for, every
    // application row the user may tick, every drive. Models are built first.
    void clearAllTicks();
    // The privacy levels 0 to 4. Each ticks its set of rows in this task's
    // models (levels 0 to 3 clear first, level 4 ticks on top of what is
    // there) and sets the five switches of task `target`, or of the task on
    // show when `target` is negative. GUI thread only (D18).
    void presetFreeingDiskSpace(int target);
    void presetCasualSnooping(int target);
    void presetAdvancedSnooping(int target);
    void presetAdvancedInspection(int target);
    void presetForensicInvestigation(int target);

protected:
    // The run of one category (0 to 4); tests put fakes in its place.
    virtual bool runCategory(int index, WipingThread* thread, const RunSnapshot& snapshot);

private:
    // Level 0 to 4 as the five presets describe it.
    void applyPreset(int level, int target);

    int m_taskNumber;
    // Storage order, not CategoryIndex order.
    CategoryHdd* m_hdd;
    CategoryInternet* m_internet;
    CategorySystem* m_system;
    CategoryWipelist* m_wipelist;
    CategoryApp* m_app;
};
