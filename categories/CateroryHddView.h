#pragma once

class MainWindowView;
class QStandardItemModel;

// The view part of the four item categories: puts a category's model into
// the main window's category tree.
class CateroryHddView
{
public:
    // Shows `model` in the main window's tree; without a main window nothing.
    void showModel(QStandardItemModel* model);
    // The same in a given window: the category page of
    // "stackedWidget_Category", the tree with the model (24 x 24 icons, all
    // rows expanded, columns 2, 1 and 0 fitted to their contents), and the
    // category side of "stackedWidget" when its start page shows.
    static void showModelIn(MainWindowView* window, QStandardItemModel* model);
};
