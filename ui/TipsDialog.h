#pragma once

#include "ui_TipsDialog.h"

#include <QDialog>

// A hint with a "Don't show again" box. The dialog reads and writes no
// settings: DesktopUserInterface::showTip sets its title line and text, runs
// it and stores showAgain() into the tip flag of its use when it was accepted.
// Callers reach `label`, `textBrowser`, `checkBox` and `pushButton` by their
// form names.
class TipsDialog : public QDialog, public Ui::TipsDialogClass
{
    Q_OBJECT

public:
    TipsDialog(QWidget* parent, Qt::WindowFlags flags);

    // False when "Don't show again" is ticked.
    bool showAgain() const;
};
