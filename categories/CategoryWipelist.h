#pragma once

#include <QString>

class WipingThread;
struct RunSnapshot;

// Category 4 of a task, the wipe list: files and folders to shred, run only
// while the task's wipe-list switch is on. So far it holds no list: it shows
// its page, runs successfully and saves nothing, so a stored list is kept.
class CategoryWipelist
{
public:
    explicit CategoryWipelist(int taskNumber);
    virtual ~CategoryWipelist();
    CategoryWipelist(const CategoryWipelist&) = delete;
    CategoryWipelist& operator=(const CategoryWipelist&) = delete;

    int taskNumber() const { return m_taskNumber; }

    // Turns the category area to the wipe list's page.
    void show();
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // Writes the list under `prefix`; with no list loaded, nothing.
    void saveList(const QString& prefix);

private:
    int m_taskNumber;
};
