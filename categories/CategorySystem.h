#pragma once

#include "categories/Category.h"
#include "categories/CategorySystemModel.h"
#include "categories/CaterorySystemView.h"

#include <QString>

class WipingThread;
struct RunSnapshot;

// Category 2 of a task, system items: one row per item, its bit in
// "Task<n>StateSys" fixed by its name. Items that need administrator rights
// are neither loaded as ticked nor counted in the switch state without them.
class CategorySystem : public CaterorySystemView, public CategorySystemModel, public Category
{
public:
    CategorySystem();

    // Builds the model when missing, shows it in the category tree and loads
    // the current task's ticks.
    void show();
    // The category's part of a run; it reads only the snapshot. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateSys"; nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateSys" once and ticks the rows (task 0 or 1).
    void loadStates(int taskNumber);
    void rescan();
};
