#pragma once

#include "ui_AboutDialog.h"

#include <QDialog>

// Product name, version and build, with links to the product site and to
// technical support; the main window fills `label_About` and runs it for one
// showing. OK, Esc and the close box all end it with Rejected.
class AboutDialog : public QDialog, public Ui::AboutDialog
{
    Q_OBJECT

public:
    AboutDialog(QWidget* parent, Qt::WindowFlags flags);

public slots:
    // Closes the dialog as its reject() does.
    void slotOK();
};
