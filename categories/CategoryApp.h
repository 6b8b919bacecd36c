#pragma once

#include "categories/Category.h"
#include "categories/CategoryAppModel.h"
#include "categories/CategoryAppView.h"

#include <QString>

class WipingThread;
struct RunSnapshot;

// Category 3 of a task, application plug-ins: one row per plug-in, its bit
// fixed by its name (32 in "Task<n>StateApp", one in "Task<n>StateApp2").
class CategoryApp : public CategoryAppView, public CategoryAppModel, public Category
{
public:
    CategoryApp();

    // Builds the model when missing, shows it in the category tree and loads
    // the current task's ticks.
    void show();
    // The category's part of a run; it reads only the snapshot. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateApp" and "<prefix>StateApp2";
    // nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateApp" and "...StateApp2" once and ticks the
    // rows (task 0 or 1).
    void loadStates(int taskNumber);
    void rescan();
};
