#pragma once

#include "categories/Category.h"
#include "categories/CategoryHddModel.h"
#include "categories/CateroryHddView.h"

#include <QString>

class WipingThread;
struct RunSnapshot;

// Category 0 of a task, free disk space: one row per fixed drive, its bit
// in "Task<n>StateDrv" given by the drive letter (C: bit 0 .. Z: bit 23, A:
// bit 30, B: bit 31).
class CategoryHdd : public CateroryHddView, public CategoryHddModel, public Category
{
public:
    CategoryHdd();

    // Builds the model when missing, shows it in the category tree and loads
    // the current task's ticks.
    void show();
    // The category's part of a run: wipes the free space of every drive that
    // a ticked row of the snapshot names, in the drive records' order, with
    // the snapshot's free-space and file methods, between a "started" and a
    // "finished successfully" (or, after a stop, "stopped") line. A stop ends
    // it after the drive being wiped. It reads only the snapshot; a null
    // thread reports straight to the window and the log. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateDrv"; nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateDrv" once and ticks the rows (task 0 or 1).
    void loadStates(int taskNumber);
};
