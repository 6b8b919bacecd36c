#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include "categories/Categories.h"
#include "categories/Task.h"
#include "ui/AboutDialog.h"
#include "ui/DetailsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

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

// The screen of a person at 1280 x 1024: the window at its place and size,
// and a dialog, when one is open, centred over it as the window system puts
// it. Each scene goes to screenshots/screen-<name>.png.
class ScreenScenes : public RealTasksWindowFixture
{
protected:
    void SetUp() override
    {
        RealTasksWindowFixture::SetUp();
        folder = QStringLiteral(QOR_TEST_BINARY_DIR "/screenshots");
        ASSERT_TRUE(QDir().mkpath(folder));
        start(wipeListIni(env->path() + QStringLiteral("/docs")));
        window->move(0, 0);
        window->toolBox->setCurrentIndex(0);
        QApplication::processEvents();
    }
    void shoot(const QString& name, QWidget* dialog = nullptr)
    {
        QApplication::processEvents();
        QImage screen(1280, 1024, QImage::Format_RGB32);
        screen.fill(QColor(0x30, 0x30, 0x38));
        QPainter painter(&screen);
        painter.drawPixmap(window->geometry().topLeft(), window->grab());
        if (dialog) {
            QRect place(QPoint(), dialog->size());
            place.moveCenter(window->geometry().center());
            painter.drawPixmap(place.topLeft(), dialog->grab());
        }
        painter.end();
        const QString path = folder + QStringLiteral("/screen-%1.png").arg(name);
        ASSERT_TRUE(screen.save(path)) << path.toStdString();
        std::cout << "screenshot: " << path.toStdString() << std::endl;
    }
    Task* manualTask() const { return dynamic_cast<Task*>(TaskController::instance()->task(0)); }

    QString folder;
};

TEST_F(ScreenScenes, WipeListAboutCindralAfterAWipeAndDetails)
{
    Task* task = manualTask();
    ASSERT_NE(task, nullptr);
    task->showCategory(4);
    shoot(QStringLiteral("wipelist"));

    auto about = qortest::ModalAnswer::to<AboutDialog>([this](AboutDialog* dialog) {
        shoot(QStringLiteral("about"), dialog);
        dialog->pushButton_OK->click();
    });
    window->slotAboutDialog();
    EXPECT_TRUE(about->answered());

    // From the Tools page, as a person gets there: the Cindral button is then
    // the checked one.
    window->toolBox->setCurrentIndex(2);
    window->toolButton_Shredder->click();
    const QString doomed = env->path() + QStringLiteral("/doomed.txt");
    ASSERT_TRUE(qortest::writeFile(doomed, "secret"));
    QTimer yes;
    QObject::connect(&yes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    yes.start(10);
    auto chooser = qortest::ModalAnswer::to<QFileDialog>([&](QFileDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(doomed);
        static_cast<QDialog*>(dialog)->accept();
    });
    window->pushButton_AddFilesToShredder->click();
    yes.stop();
    EXPECT_TRUE(chooser->answered());
    EXPECT_FALSE(QFileInfo::exists(doomed));
    shoot(QStringLiteral("cindral-after-wipe"));

    // The details of the first system item that has a details cell.
    window->toolButton_Statistic->click();
    window->toolBox->setCurrentIndex(0);
    task->showCategory(2);
    QStandardItemModel* system = task->categories()->model(2);
    ASSERT_NE(system, nullptr);
    QModelIndex cell;
    for (int row = 0; row < system->rowCount() && !cell.isValid(); ++row) {
        for (int column = 1; column < system->columnCount(); ++column) {
            if (system->index(row, column).data(Qt::UserRole + 1).toBool())
                cell = system->index(row, column);
        }
    }
    ASSERT_TRUE(cell.isValid());
    controller->slotTreeClicked(cell);
    ASSERT_NE(window->detailsDialog, nullptr);
    shoot(QStringLiteral("details"), window->detailsDialog);
    window->detailsDialog->hide();
}

}  // namespace
