#include "ui/DetailsDialog.h"

#include <QIcon>

DetailsDialog::DetailsDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi(this);
}

void DetailsDialog::setIcon(const QIcon& icon)
{
    widget_Icon->setPixmap(icon.pixmap(32, 32, QIcon::Normal, QIcon::Off));
    // No picture leaves no empty square before the caption.
    widget_Icon->setVisible(!icon.isNull());
}

void DetailsDialog::clearList()
{
    listWidget_Details->clear();
}

void DetailsDialog::showList()
{
    listWidget_Details->setCurrentRow(0);
    show();
}

void DetailsDialog::addItem(const QString& text)
{
    // A new list line is user-checkable by default; these are only shown.
    auto* line = new QListWidgetItem(text, listWidget_Details);
    line->setFlags(line->flags() & ~Qt::ItemIsUserCheckable);
}
