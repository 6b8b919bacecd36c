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
    // The category's part of a run: cleans, in the items' order, every system
    // item that a ticked row of the snapshot names, between a "started" and a
    // "finished successfully" (or, after a stop, "stopped") line. A stop ends
    // it after the item being cleaned. It reads only the snapshot; a null
    // thread reports straight to the window and the log. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateSys"; nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateSys" once and ticks the rows (task 0 or 1).
    void loadStates(int taskNumber);
    // Every system item scans again, now.
    void rescan();
};
