/*
 * Builds the tips dialog from its form and reports the "Don't show again" box inverted.
 */
#include "ui/TipsDialog.h"

TipsDialog::TipsDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
}

bool TipsDialog::showAgain() const
{
    return !checkBox->isChecked();
}
