#pragma once

#include <QString>

class QStandardItemModel;

// The model part of the application plug-ins category: one row per plug-in
// the discovery controller keeps, sorted by name, built by buildModel and
// deleted with the category.
//
// Columns: 0 the plug-in's name (also user role + 2), icon and check box; 1
// its entry count; 2 the details cell (user role + 1 true, user role + 2 the
// plug-in's entry list as a `const QStringList*`, valid while the discovery
// controller lives); and, only when some plug-in is not installed but left
// traces, 3 the note on the plug-ins that are not installed. A plug-in that
// is neither installed nor has entries shows partially checked, cannot be
// ticked and is light gray. No cell is editable.
class CategoryAppModel
{
public:
    CategoryAppModel() = default;
    virtual ~CategoryAppModel();
    CategoryAppModel(const CategoryAppModel&) = delete;
    CategoryAppModel& operator=(const CategoryAppModel&) = delete;

    // Builds the model from the discovery controller's plug-ins, which detect
    // the first time they are loaded. A model that exists is kept, with its
    // ticks, while there are plug-ins; otherwise it is replaced. Which rows
    // and columns there are is decided here, once.
    void buildModel();
    // Rewrites column 1 of each row from the current entries of the plug-in
    // its text names (after a rescan, the state the last run left).
    void updateEntryCounts();
    // "No entries", "1 entry" or "<n> entries".
    static QString entryCountText(int count);

    // Null until built.
    QStandardItemModel* model = nullptr;
};
