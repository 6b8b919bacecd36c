#include "categories/CateroryWipelistView.h"

#include "core/MainWindowView.h"

#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

void CateroryWipelistView::showModels(QStandardItemModel* filesModel, QStandardItemModel* folderModel)
{
    if (!mainWindow)
        return;
    mainWindow->setStackedWidgetPage(QStringLiteral("stackedWidget_Category"), 1);
    // setModel gives the view a new selection model each time and keeps the
    // old one: only a change of list sets it.
    if (QListView* files = mainWindow->wipeListFilesView()) {
        if (files->model() != filesModel)
            files->setModel(filesModel);
    }
    if (QTreeView* masks = mainWindow->wipeListMasksView()) {
        if (masks->model() != folderModel)
            masks->setModel(folderModel);
        for (int column = 0; column < 4; ++column)
            masks->resizeColumnToContents(column);
    }
}
