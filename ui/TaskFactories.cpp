/*
 * Registers the factories TaskController uses: a Task from name and index (argument order
 * swapped), and a CategoryPanel on the window.
 */
#include "ui/TaskFactories.h"

#include "categories/CategoryPanel.h"
#include "categories/Task.h"
#include "core/TaskController.h"

void installTaskFactories()
{
    TaskController::setTaskFactory(
        [](int index, const QString& name) -> AbstractTask* { return new Task(name, index); });
    TaskController::setPanelFactory(
        [](MainWindowView* window) -> AbstractCategoryPanel* { return new CategoryPanel(window); });
}
