// The program started on a home that holds the desktop's own Firefox (two
// profiles beside its crash reports) and Chrome, and no Windows-form
// browser folder: the Internet category shows both browsers.

#include "RunningWindowFixture.h"

#include "categories/Task.h"
#include "support/BrowserFixtures.h"
#include "ui/QorTreeView.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QIcon>
#include <QImage>

namespace {

class DesktopBrowsersWindow : public RealTasksWindowFixture
{
protected:
    void SetUp() override
    {
        RealTasksWindowFixture::SetUp();
        const QString fixtures = qortest::browserFixtures() + "/AppData";
        ASSERT_FALSE(qortest::browserFixtures().isEmpty());
        const QString firefox = env->path() + "/home/.mozilla/firefox/";
        for (const char* p : {"abcd1234.default", "efgh5678.work"}) {
            ASSERT_TRUE(qortest::copyTreeWritable(fixtures + "/Roaming/Mozilla/Firefox/Profiles/" + p, firefox + p));
        }
        ASSERT_TRUE(qortest::writeFile(firefox + "Crash Reports/InstallTime20240101000000", "1704067200"));
        ASSERT_TRUE(qortest::writeFile(firefox + "Pending Pings/d4e5f6", "{}"));
        ASSERT_TRUE(qortest::copyTreeWritable(fixtures + "/Local/Google/Chrome/User Data/Default",
                                              env->path() + "/config/google-chrome/Default"));
        // No program on the path: the profile alone makes Chrome found.
        env->setVar("PATH", env->path() + "/bin");
    }
};

QImage imageOf(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST_F(DesktopBrowsersWindow, TheInternetCategoryShowsBothBrowsers)
{
    start();
    Task* task = dynamic_cast<Task*>(TaskController::instance()->task(0));
    ASSERT_NE(task, nullptr);
    task->showCategory(1);
    QApplication::processEvents();

    const QAbstractItemModel* model = window->treeView->model();
    ASSERT_NE(model, nullptr);
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, 0).data().toString();
    EXPECT_EQ(rows, QStringList({"Google Chrome", "Mozilla Firefox", "Mozilla Firefox"}));
    // Chrome shows its own picture, not Firefox's in its place.
    const QIcon chrome = model->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_NE(imageOf(chrome), imageOf(QIcon(":/icons/types/res/icon_types_firefox.png")));
    EXPECT_EQ(model->rowCount(model->index(0, 0)), 6);
}

}  // namespace
