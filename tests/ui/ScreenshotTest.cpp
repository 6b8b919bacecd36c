#include "MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <iostream>

namespace {

// Renders the window on each of its four main pages, for a person to look at.
// The pictures are written under the test's build folder and not kept.
TEST_F(MainWindowFixture, RendersEachMainPageToAScreenshot)
{
    const QString folder = QStringLiteral(QOR_TEST_BINARY_DIR "/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    window->resize(1071, 668);
    window->show();
    // The options pages as the Options button shows them.
    window->stackedWidget_Options->setCurrentIndex(0);
    window->listWidget_Settings->setCurrentRow(0);
    ProgressController::instance()->writeToLog(QStringLiteral("Wiping"), QStringLiteral("/tmp/example.txt"), 2);

    const char* pages[] = {"status", "category", "cindral", "options"};
    for (int page = 0; page < 4; ++page) {
        window->stackedWidget->setCurrentIndex(page);
        QApplication::processEvents();
        const QImage shot = window->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(shot.size(), QSize(1071, 668));
        const QString path = folder + QStringLiteral("/mainwindow-%1-%2.png").arg(page).arg(QLatin1String(pages[page]));
        ASSERT_TRUE(shot.save(path)) << path.toStdString();
        std::cout << "screenshot: " << path.toStdString() << std::endl;
    }
}

}  // namespace
