/*
 * Edits one wipe-list folder entry through the form's widgets. The constructors wire the fields
 * and buttons to the slots, and the filling one replays typing the folder and adding each mask
 * through those slots. appendMask, followItems and followFolder keep the list, Remove and Apply in
 * step with the item count and the folder's form, so every change to the list ends in followItems.
 * runForEntry runs a parentless modal dialog and, only on acceptance, rebuilds the entry from the
 * items' UserRole kinds and the check boxes.
 */
#include "ui/WipeListDialog.h"

#include <QFileDialog>
#include <QIcon>
#include <QListWidgetItem>

namespace {

// The list items' kinds, under Qt::UserRole; the wipe list reads them back.
constexpr int kWipeMask = 0;
constexpr int kKeepMask = 1;

const char kLockIcon[] = ":/icons/misc/res/icon_lock_file.png";

// An absolute folder as the wipe list can scan it: a host path ("/...") or
// a Windows-form one ("C:\..." or "C:/..."). Only the form is checked: the
// text is kept as typed, turned into a host path when scanned, and the folder
// need not exist yet.
bool isAbsoluteFolder(const QString& folder)
{
    if (folder.startsWith(QLatin1Char('/')))
        return true;
    // A drive form needs a letter, a colon and a separator: "C:" and "C:x" are rejected, "c:/" is
    // accepted.
    if (folder.size() < 3 || folder.at(1) != QLatin1Char(':'))
        return false;
    const QChar letter = folder.at(0);
    const bool driveLetter = (letter >= QLatin1Char('A') && letter <= QLatin1Char('Z')) ||
                             (letter >= QLatin1Char('a') && letter <= QLatin1Char('z'));
    return driveLetter && (folder.at(2) == QLatin1Char('\\') || folder.at(2) == QLatin1Char('/'));
}

// Apply needs a mask in the list and an absolute folder (D40): a relative one
// names no folder the wipe list could scan.
void followFolder(WipeListDialog* dialog)
{
    const bool hasItems = dialog->listWidget_MasksList->count() > 0;
    dialog->pushButton_Apply->setEnabled(hasItems && isAbsoluteFolder(dialog->lineEdit_MaskFolder->text()));
}

// The list and Remove follow the item count; Apply too, with the folder.
void followItems(WipeListDialog* dialog)
{
    const bool hasItems = dialog->listWidget_MasksList->count() > 0;
    dialog->listWidget_MasksList->setEnabled(hasItems);
    dialog->pushButton_RemoveFromMasksList->setEnabled(hasItems);
    followFolder(dialog);
}

void appendMask(WipeListDialog* dialog, int kind)
{
    const QString mask = dialog->lineEdit_MaskInput->text();
    // An empty mask adds nothing, but the enabling is still recomputed and the field cleared.
    if (!mask.isEmpty()) {
        auto* item = new QListWidgetItem(mask);
        item->setData(Qt::UserRole, kind);
        if (kind == kKeepMask)
            item->setIcon(QIcon(QString::fromLatin1(kLockIcon)));
        dialog->listWidget_MasksList->addItem(item);
    }
    followItems(dialog);
    dialog->lineEdit_MaskInput->clear();
}

}  // namespace

WipeListDialog::WipeListDialog(QWidget* parent) : QDialog(parent, Qt::WindowFlags())
{
    setupUi(this);
    // String-based connections: a slot name that does not match a declared slot fails only at run
    // time.
    connect(lineEdit_MaskInput, SIGNAL(textChanged(QString)), this, SLOT(slotMaskChanged(QString)));
    connect(lineEdit_MaskFolder, SIGNAL(textChanged(QString)), this, SLOT(slotFolderChanged(QString)));
    connect(pushButton_SelectMaskFolder, SIGNAL(clicked()), this, SLOT(slotSelectFolder()));
    connect(pushButton_AddWipeMask, SIGNAL(clicked()), this, SLOT(slotAddMask()));
    connect(pushButton_AddKeepMask, SIGNAL(clicked()), this, SLOT(slotAddKeep()));
    connect(pushButton_RemoveFromMasksList, SIGNAL(clicked()), this, SLOT(slotRemove()));
}

WipeListDialog::WipeListDialog(const QString& folder, const QStringList& wipeMasks, const QStringList& keepMasks,
                               bool flag1, bool flag2, bool flag3, QWidget* parent)
    : WipeListDialog(parent)
{
    // The folder is set first, so its textChanged reaches slotFolderChanged before any mask is
    // added; each mask then goes through the button's slot, getting its kind, the lock icon for
    // keep masks, and the enabling update.
    lineEdit_MaskFolder->setText(folder);
    for (const QString& mask : wipeMasks) {
        lineEdit_MaskInput->setText(mask);
        slotAddMask();
    }
    for (const QString& mask : keepMasks) {
        lineEdit_MaskInput->setText(mask);
        slotAddKeep();
    }
    checkBox_WipeInSubfolders->setChecked(flag1);
    checkBox_DeleteEmptySubfolders->setChecked(flag2);
    checkBox_DeleteEmptyFolder->setChecked(flag3);
}

bool WipeListDialog::runForEntry(WipeListEntry* entry, bool editing)
{
    // A null entry returns false without showing a dialog.
    if (!entry)
        return false;
    // On acceptance the entry is rebuilt from scratch: items are split by their UserRole kind
    // (anything but kKeepMask counts as a wipe mask), keeping their order within each kind; *entry
    // is written only after Accepted.
    auto run = [entry](WipeListDialog& dialog) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        WipeListEntry result;
        result.folder = dialog.lineEdit_MaskFolder->text();
        for (int row = 0; row < dialog.listWidget_MasksList->count(); ++row) {
            const QListWidgetItem* item = dialog.listWidget_MasksList->item(row);
            if (item->data(Qt::UserRole).toInt() == kKeepMask)
                result.keepMasks << item->text();
            else
                result.wipeMasks << item->text();
        }
        result.flag1 = dialog.checkBox_WipeInSubfolders->isChecked();
        result.flag2 = dialog.checkBox_DeleteEmptySubfolders->isChecked();
        result.flag3 = dialog.checkBox_DeleteEmptyFolder->isChecked();
        *entry = result;
        return true;
    };
    // Each dialog lives on the stack of its branch and is destroyed when that branch returns.
    if (!editing) {
        WipeListDialog dialog(nullptr);
        return run(dialog);
    }
    WipeListDialog dialog(entry->folder, entry->wipeMasks, entry->keepMasks, entry->flag1, entry->flag2, entry->flag3,
                          nullptr);
    return run(dialog);
}

void WipeListDialog::slotMaskChanged(const QString& text)
{
    pushButton_AddWipeMask->setEnabled(!text.isEmpty());
    pushButton_AddKeepMask->setEnabled(!text.isEmpty());
}

void WipeListDialog::slotFolderChanged(const QString& text)
{
    const bool hasFolder = !text.isEmpty();
    lineEdit_MaskInput->setEnabled(hasFolder);
    checkBox_WipeInSubfolders->setEnabled(hasFolder);
    checkBox_DeleteEmptySubfolders->setEnabled(hasFolder);
    checkBox_DeleteEmptyFolder->setEnabled(hasFolder);
    // Clearing the mask field emits textChanged, so slotMaskChanged also disables both add
    // buttons.
    if (!hasFolder && !lineEdit_MaskInput->text().isEmpty())
        lineEdit_MaskInput->clear();
    // Only Apply depends on the folder's form; the widgets above need only some text, so "data"
    // enables them while Apply stays off.
    followFolder(this);
}

void WipeListDialog::slotSelectFolder()
{
    QFileDialog dialog(nullptr, tr("Select folder"), QString(), QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    dialog.setModal(true);
    // A cancelled chooser or an empty selection leaves the folder text unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
        lineEdit_MaskFolder->setText(chosen.first());
}

void WipeListDialog::slotAddMask()
{
    appendMask(this, kWipeMask);
}

void WipeListDialog::slotAddKeep()
{
    appendMask(this, kKeepMask);
}

void WipeListDialog::slotRemove()
{
    // Deleting a QListWidgetItem takes it out of its list widget; followItems then recomputes from
    // the new count.
    qDeleteAll(listWidget_MasksList->selectedItems());
    followItems(this);
}
