#include "MainWindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QStyle>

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

// Each section of the options list shows its whole caption: wide enough for
// the text in the list's font, tall enough for the icon above the text, inside
// the list, and not covered by the next section's icon.
TEST_F(MainWindowFixture, OptionsSectionCaptionsAreNotClipped)
{
    window->resize(1071, 668);
    window->show();
    window->stackedWidget->setCurrentIndex(3);
    window->listWidget_Settings->setCurrentRow(0);
    QApplication::processEvents();

    QListWidget* list = window->listWidget_Settings;
    const QRect area = list->viewport()->rect();
    // The item view keeps this margin on each side of a text.
    const int textMargin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    QRect previous;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        const QString caption = item->text();
        const QFontMetrics metrics(item->font().resolve(list->font()));
        const QRect rect = list->visualItemRect(item);
        EXPECT_TRUE(area.contains(rect)) << caption.toStdString();
        EXPECT_GE(rect.width(), metrics.horizontalAdvance(caption) + 2 * textMargin) << caption.toStdString();
        EXPECT_GE(rect.height(), list->iconSize().height() + metrics.height()) << caption.toStdString();
        EXPECT_FALSE(rect.intersects(previous)) << caption.toStdString() << " meets the section above it";
        previous = rect;
    }
}

}  // namespace
