/*
 * Holds the wipe list's files and folder entries as two Qt item models. Files are top-level rows
 * of one column; each folder entry is a top-level row whose column 0 holds the folder and whose
 * children are its masks, with the kind of each mask stored under kMaskKindRole, and whose columns
 * 1 to 3 hold check boxes for the three flags. Edits go through a dialog run by the main window;
 * setFolderEntry writes an entry into rows and folderEntry reads it back, so the two must agree on
 * the layout. Removals refuse to leave an entry with no wipe mask.
 */
#include "categories/CategoryWipelisModel.h"

#include "core/MainWindowView.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMap>
#include <QSet>
#include <QStandardItemModel>

#include <algorithm>
#include <functional>

namespace {

// The role that tells a mask row's kind; folderEntry and removeSelectedFolders read it to tell
// wipe masks from keep masks.
constexpr int kMaskKindRole = Qt::UserRole;
constexpr int kWipeMask = 0;
constexpr int kKeepMask = 1;

const char* const kLockIcon = ":/icons/misc/res/icon_lock_file.png";
const char* const kFolderIcon = ":/icons/types/res/icon_types_drive.png";

// Keep masks carry the lock icon; wipe masks have none.
QStandardItem* maskItem(const QString& mask, int kind)
{
    auto* item =
        kind == kKeepMask ? new QStandardItem(QIcon(QString::fromLatin1(kLockIcon)), mask) : new QStandardItem(mask);
    item->setData(kind, kMaskKindRole);
    return item;
}

QStandardItem* flagItem(bool set)
{
    auto* item = new QStandardItem();
    item->setCheckState(set ? Qt::Checked : Qt::Unchecked);
    return item;
}

// The selection's rows of `model` as column-0 indexes, each row once (a view
// selecting whole rows gives one index per column).
QList<QModelIndex> selectedRows(const QStandardItemModel* model, const QModelIndexList& selected)
{
    QList<QModelIndex> rows;
    // A row selected across four columns gives four indexes that share one column-0 sibling, so it
    // is listed once.
    QSet<QPersistentModelIndex> seen;
    for (const QModelIndex& index : selected) {
        // Indexes from another model, such as the files model when the folder selection is passed,
        // are skipped.
        if (!index.isValid() || index.model() != model)
            continue;
        const QModelIndex first = index.siblingAtColumn(0);
        if (!seen.contains(first)) {
            seen.insert(first);
            rows.append(first);
        }
    }
    return rows;
}

}  // namespace

CategoryWipelisModel::~CategoryWipelisModel()
{
    delete filesModel;
    delete folderModel;
}

void CategoryWipelisModel::buildModels()
{
    if (filesModel || folderModel)
        return;
    filesModel = new QStandardItemModel();
    folderModel = new QStandardItemModel();
    folderModel->setColumnCount(4);
    folderModel->setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Masks")));
    // The flag columns hold only a check box: their headers take two lines,
    // so that all three fit beside the folders on the page.
    folderModel->setHorizontalHeaderItem(
        1, new QStandardItem(QIcon(QStringLiteral(":/icons/misc/res/icon_wipe_include_subfolders.png")),
                             QStringLiteral("Wipe subfolders\nfiles")));
    folderModel->setHorizontalHeaderItem(
        2, new QStandardItem(QIcon(QStringLiteral(":/icons/misc/res/icon_wipe_subfolders.png")),
                             QStringLiteral("Wipe\nsubfolders")));
    folderModel->setHorizontalHeaderItem(
        3, new QStandardItem(QIcon(QStringLiteral(":/icons/misc/res/icon_wipe_folder.png")),
                             QStringLiteral("Wipe\nfolder")));
}

int CategoryWipelisModel::addFiles(const QStringList& paths)
{
    if (!filesModel)
        return 0;
    // Starts with the rows already listed and grows with each path added, so a path repeated
    // within `paths` is added once; the match is on exact text.
    QSet<QString> listed;
    for (int row = 0; row < filesModel->rowCount(); ++row) {
        if (const QStandardItem* item = filesModel->item(row))
            listed.insert(item->text());
    }
    const QFileIconProvider icons;
    // A file that is not there (yet, or any more) has no type to show: it
    // gets the plain file icon, so that its text lines up with the others.
    const QIcon plainFile = icons.icon(QFileIconProvider::File);
    int added = 0;
    for (const QString& path : paths) {
        if (listed.contains(path))
            continue;
        listed.insert(path);
        const QIcon icon = icons.icon(QFileInfo(path));
        filesModel->appendRow(new QStandardItem(icon.isNull() ? plainFile : icon, path));
        ++added;
    }
    return added;
}

int CategoryWipelisModel::removeSelectedFiles(const QModelIndexList& selected)
{
    if (!filesModel)
        return 0;
    QList<int> rows;
    for (const QModelIndex& index : selectedRows(filesModel, selected)) {
        // Only top-level rows are files; any index with a parent is skipped.
        if (!index.parent().isValid())
            rows.append(index.row());
    }
    // Removing from the highest row down keeps the rest valid: removing row 2 before row 5 would
    // move row 5 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        filesModel->removeRow(row);
    return int(rows.size());
}

bool CategoryWipelisModel::removeSelectedFolders(const QModelIndexList& selected, bool* changed)
{
    if (changed)
        *changed = false;
    if (!folderModel)
        return true;
    QSet<int> entries;
    QMap<int, QSet<int>> masks;  // entry row -> its selected mask rows
    for (const QModelIndex& index : selectedRows(folderModel, selected)) {
        const QModelIndex parent = index.parent();
        // Depth decides the kind: a row with no parent is an entry, one whose parent is top-level
        // is a mask; deeper rows are ignored.
        if (!parent.isValid())
            entries.insert(index.row());
        else if (!parent.parent().isValid())
            masks[parent.row()].insert(index.row());
    }

    bool allRemoved = true;
    for (auto it = masks.cbegin(); it != masks.cend(); ++it) {
        // Masks under an entry that is removed whole need no separate removal.
        if (entries.contains(it.key()))
            continue;  // the entry goes as a whole
        QStandardItem* entry = folderModel->item(it.key(), 0);
        if (!entry)
            continue;
        // Only wipe masks are counted; keep masks can always go. With wipe masks A and B selected
        // and no other wipe mask, taken is 2 and left is 0, so none of that entry's selected masks
        // is removed, a selected keep mask included.
        int wipeMasksLeft = 0;
        int wipeMasksTaken = 0;
        for (int child = 0; child < entry->rowCount(); ++child) {
            const QStandardItem* mask = entry->child(child, 0);
            if (!mask || mask->data(kMaskKindRole).toInt() != kWipeMask)
                continue;
            if (it.value().contains(child))
                ++wipeMasksTaken;
            else
                ++wipeMasksLeft;
        }
        // Taking some wipe masks while others stay is allowed, as is taking only keep masks (taken
        // 0).
        if (wipeMasksTaken > 0 && wipeMasksLeft == 0) {
            allRemoved = false;
            continue;
        }
        QList<int> rows = it.value().values();
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (const int row : rows)
            entry->removeRow(row);
        if (changed && !rows.isEmpty())
            *changed = true;
    }

    // Entry rows go after the masks, since the masks' entries were found by row number and would
    // shift once an entry row is removed.
    QList<int> rows = entries.values();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        folderModel->removeRow(row);
    if (changed && !rows.isEmpty())
        *changed = true;
    return allRemoved;
}

CategoryWipelisModel::EntryChange CategoryWipelisModel::addFolderEntry(MainWindowView* window)
{
    if (!window || !folderModel)
        return EntryChange::None;
    WipeListEntry entry;
    // A false return from the dialog leaves the model as it was.
    if (!window->runWipeListDialog(&entry, false))
        return EntryChange::None;
    // The entry is refused and not added, so the list is unchanged.
    if (entry.wipeMasks.isEmpty())
        return EntryChange::NoWipeMask;
    setFolderEntry(entry, false, -1);
    return EntryChange::Applied;
}

CategoryWipelisModel::EntryChange CategoryWipelisModel::editFolderEntry(MainWindowView* window,
                                                                        const QModelIndexList& selected)
{
    if (!window || !folderModel)
        return EntryChange::None;
    const QList<QModelIndex> rows = selectedRows(folderModel, selected);
    if (rows.isEmpty())
        return EntryChange::None;
    QModelIndex target = rows.first();
    // A mask row is traced up to its entry, so editing a mask edits its whole entry.
    while (target.parent().isValid())
        target = target.parent();
    const int row = target.row();

    // The dialog starts from the entry's current folder, masks and flags.
    WipeListEntry entry = folderEntry(row);
    if (!window->runWipeListDialog(&entry, true))
        return EntryChange::None;
    if (entry.wipeMasks.isEmpty())
        return EntryChange::NoWipeMask;
    // The old row goes only after the dialog was accepted with a wipe mask; inserting at the same
    // row keeps the entry in its place.
    folderModel->removeRow(row);
    setFolderEntry(entry, true, row);
    return EntryChange::Applied;
}

void CategoryWipelisModel::setFolderEntry(const WipeListEntry& entry, bool replace, int row)
{
    if (!folderModel)
        return;
    auto* folder = new QStandardItem(QIcon(QString::fromLatin1(kFolderIcon)), entry.folder);
    // The column may be narrower than a long path.
    folder->setToolTip(entry.folder);
    // Wipe masks come before keep masks; folderEntry splits them again by role, so each list keeps
    // its order through a round trip.
    for (const QString& mask : entry.wipeMasks)
        folder->appendRow(maskItem(mask, kWipeMask));
    for (const QString& mask : entry.keepMasks)
        folder->appendRow(maskItem(mask, kKeepMask));
    const QList<QStandardItem*> items = {folder, flagItem(entry.flag1), flagItem(entry.flag2), flagItem(entry.flag3)};
    // A row equal to rowCount inserts at the end, the same place an append would use.
    if (replace && row >= 0 && row <= folderModel->rowCount())
        folderModel->insertRow(row, items);
    else
        folderModel->appendRow(items);
}

QList<WipeListEntry> CategoryWipelisModel::folderEntries() const
{
    QList<WipeListEntry> entries;
    // A null folder model yields an empty list.
    for (int row = 0; folderModel && row < folderModel->rowCount(); ++row)
        entries.append(folderEntry(row));
    return entries;
}

WipeListEntry CategoryWipelisModel::folderEntry(int row) const
{
    WipeListEntry entry;
    const QStandardItem* folder = folderModel ? folderModel->item(row, 0) : nullptr;
    // A null model or a row with no item gives an empty entry with no folder, masks or flags.
    if (!folder)
        return entry;
    entry.folder = folder->text();
    for (int child = 0; child < folder->rowCount(); ++child) {
        const QStandardItem* mask = folder->child(child, 0);
        if (!mask)
            continue;
        const int kind = mask->data(kMaskKindRole).toInt();
        if (kind == kKeepMask)
            entry.keepMasks.append(mask->text());
        else if (kind == kWipeMask)
            entry.wipeMasks.append(mask->text());
    }
    // A flag is set only when its column's cell exists and is fully checked.
    auto flag = [this, row](int column) {
        const QStandardItem* item = folderModel->item(row, column);
        return item && item->checkState() == Qt::Checked;
    };
    entry.flag1 = flag(1);
    entry.flag2 = flag(2);
    entry.flag3 = flag(3);
    return entry;
}
