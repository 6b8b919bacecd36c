#include "core/ProgressController.h"
#include "support/TestEnvironment.h"
#include "ui/ClarvexApp.h"
#include "ui/MainWindow.h"

#include <QMenu>

#include <gtest/gtest.h>

// The activation a second start asks for, on the one main window: the
// notification-area menu, opened and closed as a person does, holds the
// activation that respects it.
TEST(ClarvexApp, ShowsOnlyAHiddenWindowAndHonoursTheOpenTrayMenu)
{
    qortest::ScopedTestEnvironment env;
    ASSERT_EQ(MainWindow::instance(false), nullptr);
    EXPECT_FALSE(ClarvexApp::showHiddenMainWindow(true));  // no window yet

    MainWindow* window = MainWindow::instance(true);
    struct Row
    {
        bool visible;
        bool menuOpen;
        bool respectMenu;  // the channel does, the poll does not
        bool shows;
    };
    const Row rows[] = {
        {false, false, true, true}, {false, false, false, true}, {true, false, true, false},
        {false, true, true, false}, {false, true, false, true},
    };
    for (const Row& row : rows) {
        window->setVisible(row.visible);
        if (row.menuOpen)
            window->trayMenu->popup(QPoint(0, 0));
        EXPECT_EQ(ClarvexApp::showHiddenMainWindow(row.respectMenu), row.shows)
            << row.visible << row.menuOpen << row.respectMenu;
        EXPECT_EQ(window->isVisible(), row.visible || row.shows);
        window->trayMenu->hide();
    }
    delete window;
    ProgressController::deleteInstance();
    EXPECT_EQ(MainWindow::instance(false), nullptr);
}
