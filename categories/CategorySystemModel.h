#pragma once

#include <QString>

class QStandardItemModel;

// The model part of the system items category: one row per system item of
// the discovery controller, in the items' own order (never sorted), built by
// buildModel and deleted with the category.
//
// Columns: 0 the item's name, icon and check box; 1 its entry count, or
// "Counting..." while the item is counted on the counting thread (the cell
// follows each count as it arrives); 2 the details cell (user role + 1 true,
// user role + 2 the item's entry list as a
// `const QStringList*`, valid while the discovery controller lives); and,
// only when the process is not an elevated administrator, 3 the note on the
// items that need those rights. "Clipboard Content" has neither a count nor
// a details cell. No cell is editable.
class CategorySystemModel
{
public:
    CategorySystemModel() = default;
    virtual ~CategorySystemModel();
    CategorySystemModel(const CategorySystemModel&) = delete;
    CategorySystemModel& operator=(const CategorySystemModel&) = delete;

    // Builds the model from the discovery controller's items, starting the
    // count of each item not yet scanned (CoreController::countSystemItems);
    // nothing is listed on this thread. A model that exists is kept, with
    // its ticks, while there are items; otherwise it is replaced.
    void buildModel();
    // Rewrites column 1 from each item's current entries (after a rescan,
    // the state the last run left), "Counting..." for an item still counted.
    void updateEntryCounts();
    // "No entries", "1 entry" or "<n> entries".
    static QString entryCountText(int count);
    // "Counting...".
    static QString countingText();

    // Null until built.
    QStandardItemModel* model = nullptr;
};
