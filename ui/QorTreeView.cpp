#include "ui/QorTreeView.h"

QorTreeView::QorTreeView(QWidget* parent)
    : QTreeView(parent)
{
}
