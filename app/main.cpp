#include "core/ProgressController.h"
#include "ui/MainWindow.h"

#include <QApplication>

// Shows the main window with its log attached. The start-up sequence (single
// instance, settings, splash, tasks) replaces this.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    MainWindow* window = MainWindow::instance(true);
    ProgressController::instance()->attachMainWindow(window);
    window->show();
    const int result = app.exec();
    ProgressController::deleteInstance();
    return result;
}
