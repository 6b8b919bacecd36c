#pragma once

#include "ui_DetailsDialog.h"

#include <QDialog>

class QIcon;

// The entries found for one item of the category tree: its icon, its name and
// one plain line per entry; nothing is done with them. One non-modal
// instance, owned by the main window, which writes the caption straight into
// `label`.
class DetailsDialog : public QDialog, public Ui::DetailsDialogClass
{
    Q_OBJECT

public:
    DetailsDialog(QWidget* parent, Qt::WindowFlags flags);

    // The icon's 32 x 32 picture.
    void setIcon(const QIcon& icon);
    void clearList();
    // Makes line 0 current and shows the dialog without waiting.
    void showList();
    // One plain line: selectable, never checkable.
    void addItem(const QString& text);
};
