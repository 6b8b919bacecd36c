#include "categories/CateroryWipelistView.h"

#include "core/MainWindowView.h"

void CateroryWipelistView::showModels(QStandardItemModel*, QStandardItemModel*)
{
    if (mainWindow)
        mainWindow->setStackedWidgetPage(QStringLiteral("stackedWidget_Category"), 1);
}
