#pragma once

#include <QString>

// What the task controller needs of one task's category panel: the column of
// five category switches and buttons, and the Start or Stop button, on the
// task's tool-box page. The panel of the categories implements it; the core
// never includes a widget.
class AbstractCategoryPanel
{
public:
    virtual ~AbstractCategoryPanel() = default;

    // Builds the page and hands it to the window's tool box at `taskNumber`
    // with `taskName` as its title.
    virtual void build(const QString& taskName, int taskNumber) = 0;
    // Hides Stop and shows Start (created on first use: "Start" for task 0,
    // "Start..." with its menu for the other).
    virtual void showStartButton(int taskNumber) = 0;
    virtual void showStopButton() = 0;
    // Checks that category's button (0 to 4) and unchecks the other four.
    virtual void checkCategoryButton(int category) = 0;
    // SwitchState: 0 off, 1 partially on, 2 on; other values change nothing.
    virtual void setSwitchState(int category, int state) = 0;
    virtual int switchState(int category) const = 0;
    // Remembers the five switch states; restoring sets those remembered and
    // keeps them remembered.
    virtual void saveSwitchStates() = 0;
    virtual void restoreSwitchStates() = 0;
    // Locked switches cannot be clicked (during a run).
    virtual void setSwitchersLocked(bool locked) = 0;
};
