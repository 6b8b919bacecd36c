/*
 * Builds the form and wires its OK button to close the dialog.
 */
#include "ui/AboutDialog.h"

AboutDialog::AboutDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
    connect(pushButton_OK, &QPushButton::clicked, this, &AboutDialog::slotOK);
}

void AboutDialog::slotOK()
{
    reject();
}
