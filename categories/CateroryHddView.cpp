/*
 * Puts a category's item model into the main window's category tree and brings the category pages
 * forward. showModel finds the window through Controller and hands over to showModelIn, which does
 * nothing without a window.
 */
#include "categories/CateroryHddView.h"

#include "core/Controller.h"
#include "core/MainWindowView.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTreeView>

void CateroryHddView::showModel(QStandardItemModel* model)
{
    Controller* controller = Controller::instance();
    showModelIn(controller ? controller->mainWindow() : nullptr, model);
}

void CateroryHddView::showModelIn(MainWindowView* window, QStandardItemModel* model)
{
    if (!window)
        return;
    window->setStackedWidgetPage(QStringLiteral("stackedWidget_Category"), 0);
    if (QTreeView* tree = window->categoryTree()) {
        // The view makes a new selection model for every model it is given
        // and leaves the old one to its owner.
        QItemSelectionModel* oldSelection = tree->selectionModel();
        tree->setModel(model);
        // Given the same model again, the tree keeps its selection model, and this check leaves it
        // alone. A replaced selection model is freed later, because the tree does not free it.
        if (oldSelection && oldSelection != tree->selectionModel())
            oldSelection->deleteLater();
        tree->setIconSize(QSize(24, 24));
        tree->expandAll();
        tree->resizeColumnToContents(2);
        tree->resizeColumnToContents(1);
        tree->resizeColumnToContents(0);
    }
    if (window->stackedWidgetPage(QStringLiteral("stackedWidget")) == 0)
        window->setStackedWidgetPage(QStringLiteral("stackedWidget"), 1);
}
