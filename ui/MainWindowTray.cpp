// The window's notification-area icon and its menu, hiding and showing the
// window, and the ways out: close, "&Quit" and minimising to the tray.

#include "ui/MainWindow.h"

#include "core/Controller.h"
#include "platform/NotificationArea.h"
#include "ui/TestHooks.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QWindowStateChangeEvent>

bool MainWindow::isWindowHidden() const
{
    return isHidden();
}

void MainWindow::showWindow()
{
    show();
    activateWindow();
}

void MainWindow::hideWindow()
{
    hide();
}

void MainWindow::showTrayIcon()
{
    if (!trayIcon)
        return;
    // A tool tip set before the icon existed.
    if (!m_trayToolTip.isNull())
        trayIcon->setToolTip(m_trayToolTip);
    setTrayIconShown(true);
}

void MainWindow::setTrayIconShown(bool shown)
{
    trayIconShown = shown;
    if (!trayIcon)
        return;
    if (!shown) {
        if (trayIcon->isVisible())
            trayIcon->hide();
        return;
    }
    // Only X11's notification area may come later, and Qt watches for it;
    // elsewhere, without one now, showing the icon would only make Qt connect
    // to a signal the platform lacks (and complain on every start).
    if (QSystemTrayIcon::isSystemTrayAvailable() ||
        QGuiApplication::platformName().compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0)
        trayIcon->show();
}

bool MainWindow::isTrayMenuOpen() const
{
    return trayMenuOpen;
}

void MainWindow::createTrayIcon()
{
    if (trayIcon) {
        setTrayIconShown(true);
        return;
    }
    QAction* minimize = new QAction(tr("Mi&nimize"), this);
    QAction* maximize = new QAction(tr("Ma&ximize"), this);
    QAction* restore = new QAction(tr("&Restore"), this);
    QAction* quit = new QAction(tr("&Quit"), this);
    // The menu acts on the window without activating it; "Mi&nimize" only
    // hides it and keeps no state, so a click on the icon brings it back in
    // normal size.
    connect(minimize, &QAction::triggered, this, &QWidget::hide);
    connect(maximize, &QAction::triggered, this, &QWidget::showMaximized);
    connect(restore, &QAction::triggered, this, &QWidget::showNormal);
    connect(quit, &QAction::triggered, this, &MainWindow::slotExitFromTray);

    trayMenu = new QMenu(this);
    trayMenu->addAction(minimize);
    trayMenu->addAction(maximize);
    trayMenu->addAction(restore);
    trayMenu->addSeparator();
    trayMenu->addAction(quit);

    trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/icons/tray/res/icon_tray.png")), this);
    trayIcon->setContextMenu(trayMenu);
    trayIcon->setToolTip(QStringLiteral("Idle"));

    connect(trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::slotTrayIconActivated);
    connect(trayIcon, &QSystemTrayIcon::messageClicked, this, &MainWindow::slotMessageClicked);
    connect(trayMenu, &QMenu::aboutToHide, this, &MainWindow::aboutToHide);
    connect(trayMenu, &QMenu::aboutToShow, this, &MainWindow::aboutToShow);
}

void MainWindow::hideTrayIcon()
{
    setTrayIconShown(false);
}

void MainWindow::saveSettingsForExit()
{
    const Controller* controller = Controller::instance();
    if (!controller || !controller->isStarted())
        return;
    const bool saved = Controller::saveSettings();
    TestHooks::print(saved ? QStringLiteral("settings saved") : QStringLiteral("settings not saved"));
}

bool MainWindow::deferWhileCindralRuns(std::function<void()> action)
{
    // The Cindral wipe runs on this thread and lets events through; a close
    // or quit arriving meanwhile is held and replayed, queued, once it ends
    // (D25): the wipe goes on writing to the log and the controller up to
    // its last item.
    if (!isCindralRunning())
        return false;
    whenCindralIdle([this, action = std::move(action)] {
        QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
    });
    return true;
}

void MainWindow::quitApplication()
{
    hideTrayIcon();
    // Its destructor stops a worker and waits for it before anything goes.
    Controller::deleteInstance();
    QCoreApplication::exit(0);
}

void MainWindow::slotExitFromTray()
{
    if (const Controller* controller = Controller::instance(); controller && controller->isBusy())
        return;
    if (deferWhileCindralRuns([this] { slotExitFromTray(); }))
        return;
    promptSaveChangedTask();
    // The question let events through: a scheduled run may have begun, or
    // another way out (the session's end) may have deleted the controller.
    if (const Controller* controller = Controller::instance(); controller && controller->isBusy())
        return;
    saveSettingsForExit();
    quitApplication();
}

void MainWindow::slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    setVisible(true);
    activateWindow();
    if (savedWindowState & Qt::WindowMaximized)
        showMaximized();
    else
        showNormal();
    savedWindowState = Qt::WindowNoState;
}

void MainWindow::slotPlaceToTray()
{
    hide();
}

void MainWindow::slotMessageClicked()
{
    show();
}

void MainWindow::aboutToHide()
{
    trayMenuOpen = false;
}

void MainWindow::aboutToShow()
{
    trayMenuOpen = true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Held first: the wipe's end replays the close, once, through all of
    // this (a run started meanwhile still refuses it).
    if (isCindralRunning()) {
        event->ignore();
        if (!m_closeHeld) {
            m_closeHeld = true;
            deferWhileCindralRuns([this] {
                m_closeHeld = false;
                close();
            });
        }
        return;
    }
    // A run's worker must never lose its program under it (D20): no
    // question either.
    if (const Controller* controller = Controller::instance(); controller && controller->isBusy()) {
        event->ignore();
        return;
    }
    promptSaveChangedTask();
    // The prompt may have opened the schedule dialog, whose Apply decides
    // background mode: read it only now.
    const Controller* controller = Controller::instance();
    // The question let events through: a scheduled run may have begun.
    if (controller && controller->isBusy()) {
        event->ignore();
        return;
    }
    if (controller && controller->backgroundMode()) {
        event->ignore();
        hideTrayIcon();
        hide();
        return;
    }
    saveSettingsForExit();
    hideTrayIcon();
    Controller::deleteInstance();
    // The program's only window: once it closes the event loop ends.
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) {
        QMainWindow::changeEvent(event);
        return;
    }
    promptSaveChangedTask();
    // Without a notification area there is nowhere to bring the window back
    // from: it is minimised as any window is (D41).
    if (!platform::hasNotificationArea()) {
        QMainWindow::changeEvent(event);
        return;
    }
    savedWindowState = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    event->ignore();
    // Queued: the window hides once the state change is complete.
    emit signalPlaceToTray();
}

void MainWindow::setTrayToolTip(const QString& text)
{
    // Posting is safe from any thread; the window being gone drops the call.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            m_trayToolTip = text;
            if (trayIcon)
                trayIcon->setToolTip(text);
        },
        Qt::QueuedConnection);
}
