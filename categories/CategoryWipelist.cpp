#include "categories/CategoryWipelist.h"

#include "core/Controller.h"
#include "core/MainWindowView.h"

CategoryWipelist::CategoryWipelist(int taskNumber) : m_taskNumber(taskNumber) {}

CategoryWipelist::~CategoryWipelist() = default;

void CategoryWipelist::show()
{
    Controller* controller = Controller::instance();
    if (MainWindowView* window = controller ? controller->mainWindow() : nullptr)
        window->setStackedWidgetPage(QStringLiteral("stackedWidget_Category"), 1);
}

bool CategoryWipelist::run(WipingThread*, const RunSnapshot&)
{
    return true;
}

void CategoryWipelist::saveList(const QString&) {}
