// The notification-area icon and its menu, minimising to it, and the window's
// two ways out (close and "&Quit").

#include "ModalAnswer.h"
#include "RunningWindowFixture.h"

#include "core/IniFilePath.h"
#include "platform/NotificationArea.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QTimer>

using qortest::ModalAnswer;

namespace {

using TrayIcon = MainWindowFixture;

QAction* menuEntry(MainWindow* window, const QString& text)
{
    for (QAction* action : window->trayMenu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// A window with the tasks in place, on the desktop's notification area as
// each test sets it (offscreen has none of its own).
class Tray : public RunningWindowFixture
{
protected:
    void TearDown() override
    {
        platform::setNotificationAreaForTest(std::nullopt);
        RunningWindowFixture::TearDown();
    }
    void clickIcon(QSystemTrayIcon::ActivationReason reason) { emit window->trayIcon->activated(reason); }
    // Minimised, and put into the tray when there is one.
    void minimise()
    {
        window->showMinimized();
        QCoreApplication::processEvents();
    }
};

// The settings file as the program's exits write it, and a change to the
// options that a save would carry into it.
class TrayExit : public Tray
{
protected:
    void SetUp() override
    {
        Tray::SetUp();
        ASSERT_TRUE(g_settingsStore && g_settingsStore->save());
        before = qortest::readFile(iniFilePathToRead());
        ASSERT_FALSE(before.isEmpty());
        window->checkBox_WipeCluster->setChecked(!window->checkBox_WipeCluster->isChecked());
    }
    QByteArray iniNow() const { return qortest::readFile(iniFilePathToRead()); }
    // Runs `action` inside the application's event loop: the exit code, or
    // -1 when the loop did not end within a few seconds.
    static int runInLoop(std::function<void()> action)
    {
        QTimer::singleShot(0, qApp, std::move(action));
        // Its own timer: a stray exit would end some later test's event loop.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
        guard.start(5000);
        return QApplication::exec();
    }

    QByteArray before;
};

}  // namespace

TEST_F(TrayIcon, MenuIconAndToolTipAsBuiltAndHidden)
{
    ASSERT_NE(window->trayIcon, nullptr);
    ASSERT_NE(window->trayMenu, nullptr);
    EXPECT_EQ(window->trayIcon->contextMenu(), window->trayMenu);
    EXPECT_EQ(window->trayIcon->toolTip(), QStringLiteral("Idle"));
    EXPECT_FALSE(window->isTrayIconShown());
    EXPECT_EQ(window->trayIcon->parent(), window.get());
    EXPECT_EQ(window->trayMenu->parent(), window.get());

    QStringList entries;
    for (const QAction* action : window->trayMenu->actions()) {
        entries << (action->isSeparator() ? QStringLiteral("--") : action->text());
        if (!action->isSeparator()) {
            EXPECT_EQ(action->parent(), window.get());
        }
    }
    EXPECT_EQ(entries, QStringList({"Mi&nimize", "Ma&ximize", "&Restore", "--", "&Quit"}));

    const QIcon expected(QStringLiteral(":/icons/tray/res/icon_tray.png"));
    ASSERT_FALSE(expected.pixmap(16).isNull());
    EXPECT_EQ(window->trayIcon->icon().pixmap(16).toImage(), expected.pixmap(16).toImage());

    // A second call keeps the icon and only shows it.
    QSystemTrayIcon* icon = window->trayIcon;
    window->createTrayIcon();
    EXPECT_EQ(window->trayIcon, icon);
    EXPECT_TRUE(window->isTrayIconShown());
}

// The worker sets the tool tip at a run's start; it reaches the icon on the
// GUI thread.
TEST_F(TrayIcon, ToolTipFromAWorkerThreadReachesTheIcon)
{
    QThread* worker = QThread::create([this] { window->setTrayToolTip(QStringLiteral("Velthane")); });
    worker->start();
    ASSERT_TRUE(worker->wait(5000));
    delete worker;
    QTRY_COMPARE(window->trayIcon->toolTip(), QStringLiteral("Velthane"));
}

TEST_F(Tray, MinimisedWindowGoesToTheTrayAndComesBackInItsFormerSize)
{
    platform::setNotificationAreaForTest(true);
    window->showMaximized();
    minimise();
    QTRY_VERIFY(window->isHidden());
    EXPECT_TRUE(window->savedWindowState.testFlag(Qt::WindowMaximized));

    clickIcon(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->savedWindowState, Qt::WindowNoState);

    // From normal size back to normal size.
    window->showNormal();
    minimise();
    QTRY_VERIFY(window->isHidden());
    clickIcon(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(window->isMinimized());
}

// The menu acts on the window without taking a state: "Mi&nimize" only hides
// it, so a click then brings it back in normal size.
TEST_F(Tray, MenuEntriesActOnTheWindowAndMinimizeKeepsNoState)
{
    platform::setNotificationAreaForTest(true);
    menuEntry(window.get(), QStringLiteral("Ma&ximize"))->trigger();
    EXPECT_TRUE(window->isMaximized());
    menuEntry(window.get(), QStringLiteral("Mi&nimize"))->trigger();
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(window->savedWindowState, Qt::WindowNoState);
    clickIcon(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMaximized());

    menuEntry(window.get(), QStringLiteral("Ma&ximize"))->trigger();
    menuEntry(window.get(), QStringLiteral("&Restore"))->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(Tray, ContextAndMiddleClicksLeaveTheWindowAlone)
{
    platform::setNotificationAreaForTest(true);
    window->showMaximized();
    minimise();
    QTRY_VERIFY(window->isHidden());
    for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        clickIcon(reason);
        EXPECT_TRUE(window->isHidden()) << reason;
        EXPECT_TRUE(window->savedWindowState.testFlag(Qt::WindowMaximized)) << reason;
    }
}

// Unsaved changes to the Scheduled task are offered for saving while the
// window still shows. With a tray it then hides; without one (offscreen's own
// answer) it is minimised as any window and stays (D41).
TEST_F(Tray, MinimisingAsksAboutUnsavedScheduleFirst)
{
    for (const bool area : {true, false}) {
        SCOPED_TRACE(area);
        platform::setNotificationAreaForTest(area ? std::optional<bool>(true) : std::nullopt);
        window->showNormal();
        window->toolBox->setCurrentIndex(1);
        QCoreApplication::processEvents();
        tasks[1]->modified = true;
        bool visibleAtPrompt = false;
        QString text;
        auto answer = ModalAnswer::to<QMessageBox>([&](QMessageBox* box) {
            visibleAtPrompt = window->isVisible();
            text = box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QLatin1String("   Discard changes   "))
                    b->click();
            }
        });
        minimise();
        EXPECT_TRUE(answer->answered());
        EXPECT_EQ(text, QStringLiteral("You've changed some parameters of the task to be saved."));
        EXPECT_TRUE(visibleAtPrompt);
        EXPECT_FALSE(tasks[1]->modified);
        if (area) {
            QTRY_VERIFY(window->isHidden());
        } else {
            QTest::qWait(50);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isMinimized());
        }
        window->toolBox->setCurrentIndex(0);
    }
}

// During a run neither way out does anything, not even the question about
// unsaved changes, and nothing is saved.
TEST_F(TrayExit, DuringARunCloseAndQuitDoNothing)
{
    window->showTrayIcon();
    // The Scheduled task's page, where unsaved changes would be asked about.
    window->toolBox->setCurrentIndex(1);
    ASSERT_TRUE(controller->startClean(true));
    ASSERT_TRUE(waitUntil([&] { return bool(tasks[1]->running); }));
    ASSERT_TRUE(controller->isBusy());
    tasks[1]->modified = true;
    auto prompt = ModalAnswer::to<QMessageBox>([](QMessageBox* box) { box->close(); });

    EXPECT_FALSE(window->close());
    menuEntry(window.get(), QStringLiteral("&Quit"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(prompt->answered());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isTrayIconShown());
    EXPECT_EQ(Controller::instance(), controller);
    EXPECT_EQ(iniNow(), before);

    controller->startClean(false);
    ASSERT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
}

// A run that the scheduler starts while the question about unsaved changes
// is open holds either way out as a run from the start does.
TEST_F(TrayExit, ARunBegunDuringTheQuestionHoldsCloseAndQuit)
{
    window->showTrayIcon();
    window->toolBox->setCurrentIndex(1);
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit);
        tasks[1]->modified = true;
        auto prompt = ModalAnswer::to<QMessageBox>([&](QMessageBox* box) {
            EXPECT_TRUE(controller->startClean(true));
            box->close();
        });
        if (quit)
            menuEntry(window.get(), QStringLiteral("&Quit"))->trigger();
        else
            EXPECT_FALSE(window->close());
        QCoreApplication::processEvents();
        EXPECT_TRUE(prompt->answered());
        ASSERT_EQ(Controller::instance(), controller);
        EXPECT_TRUE(controller->isBusy());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(iniNow(), before);

        controller->startClean(false);
        ASSERT_TRUE(waitUntil([&] { return !controller->isRunning(); }));
    }
}

// Another way out taken while the question is open (the session's end, say)
// deletes the controller; "&Quit" then goes on without the one that went.
TEST_F(TrayExit, AQuitDuringTheQuestionEndsTheProgram)
{
    window->showTrayIcon();
    window->toolBox->setCurrentIndex(1);
    tasks[1]->modified = true;
    auto prompt = ModalAnswer::to<QMessageBox>([&](QMessageBox* box) {
        window->quitApplication();
        box->close();
    });
    const int code = runInLoop([&] { menuEntry(window.get(), QStringLiteral("&Quit"))->trigger(); });
    EXPECT_TRUE(prompt->answered());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Controller::instance(), nullptr);
}

TEST_F(TrayExit, CloseInBackgroundModeHidesWindowAndIconOnly)
{
    window->showTrayIcon();
    controller->setBackgroundMode(true);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(window->isTrayIconShown());
    EXPECT_EQ(Controller::instance(), controller);
    EXPECT_EQ(iniNow(), before);
}

// Outside a run, "&Quit" saves and ends the loop with 0, in background mode
// too; closing outside background mode saves and ends it as the last window
// closes. Either way the controller is gone.
struct ExitRow
{
    const char* name;
    bool background;
    bool quit;
};

class TrayExitEndsTheProgram : public TrayExit, public ::testing::WithParamInterface<ExitRow>
{
};

TEST_P(TrayExitEndsTheProgram, SavesDeletesTheControllerAndEndsTheLoopWithZero)
{
    const ExitRow row = GetParam();
    window->showTrayIcon();
    controller->setBackgroundMode(row.background);
    const int code = runInLoop([&] {
        if (row.quit)
            menuEntry(window.get(), QStringLiteral("&Quit"))->trigger();
        else
            window->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Controller::instance(), nullptr);
    EXPECT_FALSE(window->isTrayIconShown());
    EXPECT_NE(iniNow(), before);
    EXPECT_EQ(window->isVisible(), row.quit);  // "&Quit" leaves the window as it is
}

INSTANTIATE_TEST_SUITE_P(Ways, TrayExitEndsTheProgram,
                         ::testing::Values(ExitRow{"Quit", false, true}, ExitRow{"QuitInBackgroundMode", true, true},
                                           ExitRow{"Close", false, false}),
                         [](const ::testing::TestParamInfo<ExitRow>& info) { return std::string(info.param.name); });
