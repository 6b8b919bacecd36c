#pragma once

#include "core/WipeListEntry.h"

#include <QList>
#include <QModelIndexList>
#include <QStringList>

class QStandardItemModel;

// The model part of the wipe list: the files model (one column, one row per
// path) and the folder model (four columns: "Masks", "Wipe subfolders
// files", "Wipe subfolders", "Wipe folder"; one row per folder entry, its
// masks as child rows, user role 32 holding 0 for a wipe mask and 1 for a
// keep mask). Both null until buildModels, then owned.
class CategoryWipelisModel
{
public:
    virtual ~CategoryWipelisModel();

    // Creates both models and the folder model's header; nothing when either
    // exists.
    void buildModels();
    // A row per path, skipping a path that an existing row holds exactly.
    void addFiles(const QStringList& paths);
    // Removes the rows selected in the window's files list.
    void removeSelectedFiles();
    // Removes each selected row under its own parent (a mask row: only that
    // mask).
    void removeSelectedFolders(const QModelIndexList& selected);
    // Runs the dialog for a new entry; true when an entry was added.
    bool addFolderEntry();
    // Runs the dialog filled from the entry of the first selected index (its
    // parent for a mask row) and replaces that entry when accepted.
    void editFolderEntry(const QModelIndexList& selected);
    // The entry's row: appended, or inserted at `row` when replacing.
    void setFolderEntry(const WipeListEntry& entry, bool replace, int row);
    // The folder model's rows as plain data, in row order.
    QList<WipeListEntry> folderEntries() const;

    QStandardItemModel* filesModel = nullptr;
    QStandardItemModel* folderModel = nullptr;
};
