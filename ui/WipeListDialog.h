#pragma once

#include "core/WipeListEntry.h"
#include "ui_WipeListDialog.h"

#include <QDialog>
#include <QString>
#include <QStringList>

// The dialog that edits one folder entry of a wipe list: the folder, the
// wipe and keep masks (list items whose user data is 0 for a wipe mask and 1
// for a keep mask, in the order added, mixed) and the three flags as the
// check boxes. It only edits its widgets; whoever runs it reads them back
// after Apply. Enabling follows the content: no folder text, no mask input
// and no flags; no list item or no absolute folder, no Apply (D40).
class WipeListDialog : public QDialog, public Ui::WipeListDialog
{
    Q_OBJECT

public:
    // A dialog for a new entry.
    explicit WipeListDialog(QWidget* parent);
    // A dialog filled from an existing entry, as if the user had typed the
    // folder, then added the wipe masks and then the keep masks in order.
    WipeListDialog(const QString& folder, const QStringList& wipeMasks, const QStringList& keepMasks, bool flag1,
                   bool flag2, bool flag3, QWidget* parent);

    // Runs a dialog on the stack, without a parent, modally: empty, or filled
    // from *entry when `editing`. True when accepted; *entry then holds what
    // the dialog shows (the folder as typed). False leaves *entry unchanged.
    static bool runForEntry(WipeListEntry* entry, bool editing);

public slots:
    // The add buttons follow whether a mask is typed.
    void slotMaskChanged(const QString& text);
    // The mask field and the flags follow whether a folder is typed (an
    // emptied folder also empties the mask field); Apply follows whether it
    // is absolute.
    void slotFolderChanged(const QString& text);
    // Lets the user choose the folder with a file dialog of its own.
    void slotSelectFolder();
    // Appends the typed mask as a wipe mask and empties the field.
    void slotAddMask();
    // Appends the typed mask as a keep mask (with the lock icon) and empties
    // the field.
    void slotAddKeep();
    // Deletes the selected masks.
    void slotRemove();
};
