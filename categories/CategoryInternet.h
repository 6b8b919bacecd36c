#pragma once

#include "categories/Category.h"
#include "categories/CategoryInternetModel.h"
#include "categories/CateroryInternetView.h"

#include <QString>

class WipingThread;
struct RunSnapshot;

// Category 1 of a task, internet activity: a row per browser with a child row
// per trace kind; child k of a browser numbered b is bit 6 b + k of
// "Task<n>StateInet", the browser numbered by its name.
class CategoryInternet : public CateroryInternetView, public CategoryInternetModel, public Category
{
public:
    CategoryInternet();

    // Builds the model when missing, shows it in the category tree and loads
    // the current task's ticks.
    void show();
    // The category's part of a run; it reads only the snapshot. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateInet"; nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateInet" once and ticks the rows (task 0 or 1).
    void loadStates(int taskNumber);
};
