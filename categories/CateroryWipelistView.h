#pragma once

class MainWindowView;
class QStandardItemModel;

// The view part of the wipe list: the main window's wipe-list page.
class CateroryWipelistView
{
public:
    // The window it shows in (Controller's main window when the category is
    // made; may be null).
    MainWindowView* mainWindow = nullptr;

    // Page 1 of "stackedWidget_Category", the files model in `listView_Files`,
    // the folder model in `treeView_Masks` with its four columns in sight:
    // the flag columns fitted to their headers, the folders in the rest.
    // Nothing without a window.
    void showModels(QStandardItemModel* filesModel, QStandardItemModel* folderModel);
};
