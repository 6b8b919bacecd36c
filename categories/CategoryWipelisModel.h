#pragma once

#include "core/WipeListEntry.h"

#include <QList>
#include <QModelIndexList>
#include <QStringList>

class MainWindowView;
class QStandardItemModel;

// The model part of the wipe list: the files model (one column, one row per
// path) and the folder model (four columns: "Masks", "Wipe subfolders
// files", "Wipe subfolders", "Wipe folder"; one row per folder entry, its
// masks as child rows, user role 32 holding 0 for a wipe mask and 1 for a
// keep mask). Both null until buildModels, then owned.
class CategoryWipelisModel
{
public:
    // What a run of the entry dialog came to.
    enum class EntryChange {
        // Cancelled, nothing selected, or no window to run the dialog in.
        None,
        // The entry was added or replaced.
        Applied,
        // Applied without a wipe mask: refused, the list is as it was (D26).
        NoWipeMask
    };

    virtual ~CategoryWipelisModel();

    // Creates both models and the folder model's header; nothing when either
    // exists.
    void buildModels();
    // A row per path, skipping a path that an existing row (or an earlier
    // path of the list) holds exactly. Returns the number of rows added.
    int addFiles(const QStringList& paths);
    // Removes the files model's rows that the indexes name (indexes of
    // another model are ignored). Returns the number of rows removed.
    int removeSelectedFiles(const QModelIndexList& selected);
    // Removes each selected row of the folder model under its own parent: an
    // entry row the whole entry, a mask row only that mask. Masks that would
    // leave their entry without a wipe mask are not removed, none of that
    // entry's (D26). Returns false when that happened; *changed (optional)
    // tells whether anything was removed.
    bool removeSelectedFolders(const QModelIndexList& selected, bool* changed = nullptr);
    // Runs the window's dialog for a new entry and appends it.
    EntryChange addFolderEntry(MainWindowView* window);
    // Runs the window's dialog filled from the entry of the first selected
    // index (its parent for a mask row) and replaces that entry, at its row.
    EntryChange editFolderEntry(MainWindowView* window, const QModelIndexList& selected);
    // The entry's row: appended, or inserted at `row` when replacing (a row
    // outside the model appends).
    void setFolderEntry(const WipeListEntry& entry, bool replace, int row);
    // The folder model's rows as plain data, in row order.
    QList<WipeListEntry> folderEntries() const;
    // The entry of one top-level row of the folder model.
    WipeListEntry folderEntry(int row) const;

    QStandardItemModel* filesModel = nullptr;
    QStandardItemModel* folderModel = nullptr;
};
