#pragma once

#include <QTreeView>

// The category tree of the main window's category page. The category views
// set its model, icon size, column widths and expansion.
class QorTreeView : public QTreeView
{
public:
    explicit QorTreeView(QWidget* parent = nullptr);
};
