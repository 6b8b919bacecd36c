/*
 * Shows the current task's description in the Info panel each time the tree's current item
 * changes. currentChanged passes the item's row, its parent's display text and the
 * hasChildAtOwnPosition result along with the task's category.
 */
#include "ui/QorTreeView.h"

#include "core/AbstractTask.h"
#include "core/ProgressController.h"
#include "core/TaskController.h"

QorTreeView::QorTreeView(QWidget* parent) : QTreeView(parent) {}

bool QorTreeView::hasChildAtOwnPosition(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    // Asks the model for the item's child with the item's own row and column.
    return index.model()->index(index.row(), index.column(), index).isValid();
}

QString QorTreeView::parentName(const QModelIndex& index)
{
    return index.parent().data(Qt::DisplayRole).toString();
}

void QorTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // With no current task nothing is described, though the standard handling has already run.
    AbstractTask* task = TaskController::instance()->currentTaskOrNull();
    if (!task)
        return;
    // The task's category number is passed with one added.
    ProgressController::instance()->showDescription(task->currentCategory() + 1, current.row(),
                                                    hasChildAtOwnPosition(current), parentName(current));
}
