#pragma once

#include <QTreeView>

// The category tree of the main window's category page. The category views
// set its model, icon size, column widths and expansion; a new current item
// is described in the Info panel.
class QorTreeView : public QTreeView
{
public:
    explicit QorTreeView(QWidget* parent = nullptr);

    // Whether the item has a child at its own row and column numbers (not
    // whether it has children at all: an item in row 2 with two children
    // has none there). False for an invalid index.
    static bool hasChildAtOwnPosition(const QModelIndex& index);
    // The display text of the item's parent; empty for a top-level row.
    static QString parentName(const QModelIndex& index);

protected:
    // The standard handling runs first (scrolling, focus), then the current
    // task's description is shown for the new item.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};
