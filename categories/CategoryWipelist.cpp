/*
 * Keeps one task's wipe list in step between the INI file, two item models and the wipe-list
 * page's buttons. The models are built and read once, on the first show, run snapshot or button
 * click; until then saveList writes nothing. Reading lists the group's keys, keeps only the
 * indices below each stored count and reads them in index order. Saving queues an edit that writes
 * the current lists and then removes the older keys past the new counts. Each button slot loads
 * the list first, changes it, marks the task modified when something changed and refreshes which
 * buttons are enabled.
 */
#include "categories/CategoryWipelist.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/IniFilePath.h"
#include "core/IniText.h"
#include "core/MainWindowView.h"
#include "core/RunSnapshot.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "core/WipingThread.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace {

const QString kGroupTasks = QStringLiteral("Tasks");

// Past every count: an index too long for 64 bits.
constexpr qint64 kHugeIndex = std::numeric_limits<qint64>::max();

// A stored count or flag; 0 when missing, not a number or negative.
int readNumber(const QSettings& ini, const QString& key)
{
    const QString text = readIniText(ini, key);
    if (text == kIniKeyAbsent)
        return 0;
    // toInt keeps the sign, so "-3" is clamped to 0; " 5 " trims to 5; text that is not a number,
    // such as "x", fails to 0.
    return std::max(0, text.trimmed().toInt());
}

// A key's decimal index as the writer formats it (no sign, no leading zero).
qint64 keyIndex(const QString& digits)
{
    bool ok = false;
    const qint64 index = digits.toLongLong(&ok);
    // The digits always match kIndex, so only an overflow fails here: "99999999999999999999" gives
    // kHugeIndex. No int count reaches that value, so the key is skipped on read and removed on
    // save.
    return ok ? index : kHugeIndex;
}

// The list's keys that the group holds, by index: a stored count may be any
// number, so the loops visit only the keys there are (D16).
struct StoredListKeys
{
    QList<qint64> files;
    QList<qint64> folders;
    QHash<qint64, QList<qint64>> wipeMasks;
    QHash<qint64, QList<qint64>> keepMasks;
};

// A key's index: no sign, no leading zero, as the writer formats it.
const QString kIndex = QStringLiteral("(0|[1-9][0-9]*)");

// The pattern is anchored on the escaped prefix, so with prefix "Task1" the key "Task12File0"
// leaves "2File0", which matches nothing. Capture 1 is a file index, 2 a folder index, 3 is Wipe
// or Keep, and 4 is the mask index. For example, "Task1Folder3WipeMask0" puts 0 under
// wipeMasks[3]. A folder's flag and count keys match nothing here.
StoredListKeys storedListKeys(const QStringList& keys, const QString& prefix)
{
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("(?:File") +
                                  kIndex + QStringLiteral("|Folder") + kIndex + QStringLiteral("(?:(Wipe|Keep)Mask") +
                                  kIndex + QStringLiteral(")?)$"));
    StoredListKeys stored;
    for (const QString& key : keys) {
        const QRegularExpressionMatch m = name.match(key);
        if (!m.hasMatch())
            continue;
        // An empty capture 3 after a folder index means a bare Folder key; otherwise the key is
        // one of its masks.
        if (m.capturedLength(1) > 0)
            stored.files.append(keyIndex(m.captured(1)));
        else if (m.capturedLength(3) == 0)
            stored.folders.append(keyIndex(m.captured(2)));
        else if (m.captured(3) == QLatin1String("Wipe"))
            stored.wipeMasks[keyIndex(m.captured(2))].append(keyIndex(m.captured(4)));
        else
            stored.keepMasks[keyIndex(m.captured(2))].append(keyIndex(m.captured(4)));
    }
    return stored;
}

// The indices below count, ascending.
QList<qint64> indicesBelow(QList<qint64> indices, int count)
{
    // A count of 0, from a missing or bad count key, drops every index.
    indices.erase(std::remove_if(indices.begin(), indices.end(), [count](qint64 i) { return i >= count; }),
                  indices.end());
    // childKeys gives no particular order, so sorting restores index order. A gap stays a gap:
    // File0 and File2 with count 3 read as two files.
    std::sort(indices.begin(), indices.end());
    return indices;
}

// The texts of the keys head + index for the indices below count, in index
// order; absent ones skipped.
QStringList readTexts(const QSettings& ini, const QString& head, const QList<qint64>& indices, int count)
{
    QStringList texts;
    for (const qint64 i : indicesBelow(indices, count)) {
        const QString text = readIniText(ini, head + QString::number(i));
        // An absent text drops that slot instead of adding an empty string.
        if (text != kIniKeyAbsent)
            texts.append(text);
    }
    return texts;
}

// What saveList wrote: how many files and, per entry, its numbers of wipe
// and keep masks.
struct WrittenCounts
{
    int files = 0;
    QList<QPair<int, int>> masks;
};

// D39: every key of the list beyond what was just written goes, so that a
// removed file, entry or mask leaves nothing behind.
void removeKeysBeyond(QSettings& ini, const QStringList& keys, const QString& prefix, const WrittenCounts& written)
{
    // Like the reading pattern, but it also matches a folder's Flag1 to Flag3 and its WipeCount
    // and KeepCount keys. Capture 3 is that suffix, 4 is Wipe or Keep and 5 is the mask index.
    // FilesCount and MasksCount match neither branch.
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(prefix) + QStringLiteral("(?:File") +
                                  kIndex + QStringLiteral("|Folder") + kIndex +
                                  QStringLiteral("(Flag[123]|WipeCount|KeepCount|(Wipe|Keep)Mask") + kIndex +
                                  QStringLiteral(")?)$"));
    for (const QString& key : keys) {
        const QRegularExpressionMatch m = name.match(key);
        if (!m.hasMatch())
            continue;
        bool beyond = false;
        if (m.capturedLength(1) > 0) {
            beyond = keyIndex(m.captured(1)) >= written.files;
        } else {
            const qint64 entry = keyIndex(m.captured(2));
            // An entry past the written ones loses every key, its folder key included. Within
            // range only mask keys are tested, so its flag and count keys, just rewritten, stay.
            if (entry >= written.masks.size()) {
                beyond = true;
            } else if (m.capturedLength(4) > 0) {
                const QPair<int, int>& counts = written.masks.at(int(entry));
                const int count = m.captured(4) == QLatin1String("Wipe") ? counts.first : counts.second;
                // For example, an entry written with one wipe mask keeps WipeMask0 and loses an
                // old WipeMask1.
                beyond = keyIndex(m.captured(5)) >= count;
            }
        }
        if (beyond)
            ini.remove(key);
    }
}

// The box for an entry without a wipe mask (D26).
void warnNoWipeMask()
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"),
                    QStringLiteral("Enter at least one Wipe mask. Specify *.* to wipe all files in the folders."),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace

// Without a controller mainWindow stays null; the methods here that test it then leave the page
// alone.
CategoryWipelist::CategoryWipelist(int taskNumber) : m_taskNumber(taskNumber)
{
    Controller* controller = Controller::instance();
    mainWindow = controller ? controller->mainWindow() : nullptr;
}

CategoryWipelist::~CategoryWipelist() = default;

// The buttons are reconnected before loading so that this list, not the one shown before, answers
// them. Their enabled states then follow the rows just loaded.
void CategoryWipelist::show()
{
    connectButtons();
    ensureLoaded();
    updateButtons(nullptr);
    showModels(filesModel, folderModel);
}

void CategoryWipelist::ensureLoaded()
{
    // A built files model marks the list as loaded. loadList builds the models before any read, so
    // even an empty or missing file loads only once.
    if (!filesModel)
        loadList(nullptr);
}

void CategoryWipelist::saveList(const QString& prefix)
{
    // A list never shown or run in this process is not written: the file
    // keeps what it holds, byte for byte.
    if (!filesModel)
        return;
    // The list as it stands now joins the save that asked for it.
    SettingsStore::addTasksEdit([prefix, files = fileList(), entries = folderEntries()](QSettings& ini) {
        // The lambda holds copies of the lists taken when saveList ran. Keys are listed before any
        // write, so the cleanup sees only keys that already existed; those rewritten within the
        // new counts are not beyond and stay.
        const QStringList keys = ini.childKeys();
        WrittenCounts written;
        for (int i = 0; i < files.size(); ++i)
            ini.setValue(prefix + QStringLiteral("File") + QString::number(i), files.at(i));
        // readList ignores indices at or above FilesCount and MasksCount, so both counts must
        // match what is written here.
        ini.setValue(prefix + QStringLiteral("FilesCount"), QString::number(files.size()));
        written.files = int(files.size());
        ini.setValue(prefix + QStringLiteral("MasksCount"), QString::number(entries.size()));
        for (int i = 0; i < entries.size(); ++i) {
            const WipeListEntry& entry = entries.at(i);
            const QString head = prefix + QStringLiteral("Folder") + QString::number(i);
            ini.setValue(head, entry.folder);
            for (int k = 0; k < entry.keepMasks.size(); ++k)
                ini.setValue(head + QStringLiteral("KeepMask") + QString::number(k), entry.keepMasks.at(k));
            for (int w = 0; w < entry.wipeMasks.size(); ++w)
                ini.setValue(head + QStringLiteral("WipeMask") + QString::number(w), entry.wipeMasks.at(w));
            // Flags are stored as "1" or "0"; readNumber turns any positive number back into true.
            const bool flags[] = {entry.flag1, entry.flag2, entry.flag3};
            for (int f = 0; f < 3; ++f)
                ini.setValue(head + QStringLiteral("Flag") + QString::number(f + 1),
                             flags[f] ? QStringLiteral("1") : QStringLiteral("0"));
            ini.setValue(head + QStringLiteral("WipeCount"), QString::number(entry.wipeMasks.size()));
            ini.setValue(head + QStringLiteral("KeepCount"), QString::number(entry.keepMasks.size()));
            written.masks.append({int(entry.wipeMasks.size()), int(entry.keepMasks.size())});
        }
        removeKeysBeyond(ini, keys, prefix, written);
    });
}

void CategoryWipelist::loadList(WipingThread* thread)
{
    buildModels();
    // Without a path the models stay empty and the buttons are not refreshed here. A path whose
    // file does not exist yet reads nothing but still refreshes them.
    const QString path = iniFilePathToRead();
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)) {
        QSettings ini(path, QSettings::IniFormat);
        // readList expects the group already entered, so its childKeys are the Tasks keys alone.
        ini.beginGroup(kGroupTasks);
        readList(ini);
        ini.endGroup();
    }
    updateButtons(thread);
}

void CategoryWipelist::readList(const QSettings& ini)
{
    const QString prefix = QStringLiteral("Task%1").arg(m_taskNumber);
    const StoredListKeys stored = storedListKeys(ini.childKeys(), prefix);

    addFiles(readTexts(ini, prefix + QStringLiteral("File"), stored.files,
                       readNumber(ini, prefix + QStringLiteral("FilesCount"))));

    const int entryCount = readNumber(ini, prefix + QStringLiteral("MasksCount"));
    // Folder indices below MasksCount are visited in ascending order; a missing index just yields
    // no entry.
    for (const qint64 i : indicesBelow(stored.folders, entryCount)) {
        const QString head = prefix + QStringLiteral("Folder") + QString::number(i);
        WipeListEntry entry;
        entry.folder = readIniText(ini, head);
        // A folder key that reads back as absent drops the whole entry, with its masks and flags.
        if (entry.folder == kIniKeyAbsent)
            continue;
        entry.flag1 = readNumber(ini, head + QStringLiteral("Flag1")) != 0;
        entry.flag2 = readNumber(ini, head + QStringLiteral("Flag2")) != 0;
        entry.flag3 = readNumber(ini, head + QStringLiteral("Flag3")) != 0;
        // value(i) gives an empty list for an entry without stored mask keys, so its masks read as
        // none whatever its count says.
        entry.wipeMasks = readTexts(ini, head + QStringLiteral("WipeMask"), stored.wipeMasks.value(i),
                                    readNumber(ini, head + QStringLiteral("WipeCount")));
        entry.keepMasks = readTexts(ini, head + QStringLiteral("KeepMask"), stored.keepMasks.value(i),
                                    readNumber(ini, head + QStringLiteral("KeepCount")));
        setFolderEntry(entry, false, -1);
    }
}

void CategoryWipelist::fillRunSnapshot(RunSnapshot* snapshot)
{
    connectButtons();
    ensureLoaded();
    updateButtons(nullptr);
    // A null snapshot still loads the list and refreshes the buttons; only the copy is skipped.
    if (!snapshot)
        return;
    snapshot->wipeListFiles = fileList();
    snapshot->wipeListEntries = folderEntries();
}

QStringList CategoryWipelist::fileList() const
{
    QStringList files;
    for (int row = 0; filesModel && row < filesModel->rowCount(); ++row) {
        const QStandardItem* item = filesModel->item(row);
        // A row without an item yields an empty path, so the list keeps one element per row.
        files.append(item ? item->text() : QString());
    }
    return files;
}

void CategoryWipelist::connectButtons()
{
    if (!mainWindow)
        return;
    using Slot = void (CategoryWipelist::*)();
    // handlers[i] answers wipeListButton(i): 0 add file, 1 remove file, 2 add mask, 3 edit mask, 4
    // remove mask.
    const Slot handlers[] = {&CategoryWipelist::slotAddFileToWipelist, &CategoryWipelist::slotRemoveFileFromWipelist,
                             &CategoryWipelist::slotAddMaskToWipelist, &CategoryWipelist::slotEditMaskInWipelist,
                             &CategoryWipelist::slotRemoveMaskFromWipelist};
    for (int i = 0; i < 5; ++i) {
        QAbstractButton* button = mainWindow->wipeListButton(i);
        // A missing button is skipped and the others are still wired.
        if (!button)
            continue;
        // Every receiver of the button's own signals, so that the other
        // task's list lets go; not destroyed() and the like, on which Qt's
        // own bookkeeping may hang.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        QObject::disconnect(button, &QAbstractButton::pressed, nullptr, nullptr);
        QObject::disconnect(button, &QAbstractButton::released, nullptr, nullptr);
        QObject::disconnect(button, &QAbstractButton::toggled, nullptr, nullptr);
        connect(button, &QAbstractButton::clicked, this, handlers[i]);
    }
}

void CategoryWipelist::updateButtons(WipingThread* thread)
{
    const bool files = filesModel && filesModel->rowCount() > 0;
    const bool entries = folderModel && folderModel->rowCount() > 0;
    const bool states[] = {entries, entries, files};  // buttons 1 edit, 2 remove mask, 3 remove file
    for (int which = 1; which <= 3; ++which) {
        // With a worker thread the states go through its setButtonEnabled instead of the window;
        // with neither a thread nor a window nothing changes.
        if (thread)
            thread->setButtonEnabled(which, states[which - 1]);
        else if (mainWindow)
            mainWindow->setWipeListButtonEnabled(which, states[which - 1]);
    }
}

void CategoryWipelist::markTaskModified()
{
    // D24, D43: the schedule's question at a page change, close or quit
    // then covers the list as well.
    if (AbstractTask* task = TaskController::instance()->task(m_taskNumber))
        task->setModified(true);
}

void CategoryWipelist::slotAddFileToWipelist()
{
    // The list is loaded first, so the chosen files join the stored ones instead of going to a
    // model that is not built yet.
    ensureLoaded();
    QFileDialog dialog(nullptr, QStringLiteral("Select one or several files"), QString(), QStringLiteral("*"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::ReadOnly);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    // Only files that addFiles reports as added mark the task; a cancelled or empty choice returns
    // before this point.
    if (addFiles(chosen) > 0)
        markTaskModified();
    updateButtons(nullptr);
}

void CategoryWipelist::slotRemoveFileFromWipelist()
{
    ensureLoaded();
    QListView* view = mainWindow ? mainWindow->wipeListFilesView() : nullptr;
    if (!view || !view->selectionModel())
        return;
    // Repaints are held off while the rows go, so the view redraws once after the removal.
    view->setUpdatesEnabled(false);
    const int removed = removeSelectedFiles(view->selectionModel()->selectedIndexes());
    view->setUpdatesEnabled(true);
    if (removed > 0)
        markTaskModified();
    updateButtons(nullptr);
}

bool CategoryWipelist::takeEntryChange(EntryChange change)
{
    // NoWipeMask brings up the warning. Every outcome other than Applied returns false without
    // marking the task.
    if (change == EntryChange::NoWipeMask)
        warnNoWipeMask();
    if (change != EntryChange::Applied)
        return false;
    markTaskModified();
    updateButtons(nullptr);
    return true;
}

QModelIndexList CategoryWipelist::selectedMaskRows() const
{
    QTreeView* tree = mainWindow ? mainWindow->wipeListMasksView() : nullptr;
    // Empty when there is no window, no tree or no selection model.
    return tree && tree->selectionModel() ? tree->selectionModel()->selectedIndexes() : QModelIndexList();
}

void CategoryWipelist::slotAddMaskToWipelist()
{
    ensureLoaded();
    // The folder column takes what the flag columns leave: no resize to do.
    takeEntryChange(addFolderEntry(mainWindow));
}

void CategoryWipelist::slotEditMaskInWipelist()
{
    ensureLoaded();
    const QModelIndexList selected = selectedMaskRows();
    // With nothing selected there is nothing to edit: no dialog and no warning.
    if (!selected.isEmpty())
        takeEntryChange(editFolderEntry(mainWindow, selected));
}

void CategoryWipelist::slotRemoveMaskFromWipelist()
{
    ensureLoaded();
    const QModelIndexList selected = selectedMaskRows();
    if (selected.isEmpty())
        return;
    bool changed = false;
    // changed and the return value are separate. A removal can change rows and mark the task, and
    // a false return still brings up the no-wipe-mask warning.
    const bool allRemoved = removeSelectedFolders(selected, &changed);
    if (changed)
        markTaskModified();
    updateButtons(nullptr);
    if (!allRemoved)
        warnNoWipeMask();
}
