#include "categories/CateroryWipelistView.h"

#include "core/MainWindowView.h"

#include <QHeaderView>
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
        // Every column in sight: the flag columns as wide as their headers
        // (measured when drawn, after the page's style applies), the folders
        // in what is left, a long path shortened in its middle.
        QHeaderView* header = masks->header();
        if (header->count() == 4) {
            header->setStretchLastSection(false);
            header->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int column = 1; column < 4; ++column)
                header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
        masks->setTextElideMode(Qt::ElideMiddle);
    }
}
