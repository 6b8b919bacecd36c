#pragma once

#include "core/RunSnapshot.h"

class AbstractTask;
class MainWindowView;

// What a run of task `taskIndex` works with, taken on the GUI thread at its
// start (D18): the window's wiping options and the task's own "wipe before
// delete" box (left at their defaults without a window), the task's name,
// ticked rows and browser rows (its models built and loaded first), and its
// panel's five switch states (as the task controller's panel of `taskIndex`
// shows them). Without a task only the index and the window's values.
RunSnapshot takeRunSnapshot(AbstractTask* task, int taskIndex, const MainWindowView* window);
