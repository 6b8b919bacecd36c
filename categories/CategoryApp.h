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
    // Whether the row of that text can be ticked and counts in the switch
    // state: no plug-in bears its text, or the plug-in's program is there, or
    // it left traces. Presets and tree clicks share this rule.
    static bool isEligible(const QString& rowText);

    CategoryApp();

    // Builds the model when missing, shows it in the category tree and loads
    // the current task's ticks.
    void show();
    // The category's part of a run: cleans, in the discovery controller's
    // order, every plug-in whose name a ticked row of the snapshot holds,
    // between a "started" and a "finished successfully" (or, after a stop,
    // "stopped") line. A stop ends it after the plug-in being cleaned. It
    // reads only the snapshot and the plug-ins already loaded; a null thread
    // reports straight to the window and the log. True.
    bool run(WipingThread* thread, const RunSnapshot& snapshot);
    // The ticks of the model under "<prefix>StateApp" and "<prefix>StateApp2";
    // nothing without a model.
    void saveStates(const QString& prefix);
    // Reads "Task<taskNumber>StateApp" and "...StateApp2" once and ticks the
    // rows (task 0 or 1), those the user cannot tick included.
    void loadStates(int taskNumber);
    // Every plug-in detects again, now.
    void rescan();
};
