// The main window itself: its construction, the status page and the Tools
// column, the log and Info tabs, the status-bar progress and the widgets
// reached by name. Its other jobs have files of their own: the task pages
// (MainWindowTasks.cpp), the Options page (MainWindowOptions.cpp), the
// dialogs it opens (MainWindowDialogs.cpp), the notification area and the
// ways out (MainWindowTray.cpp), the Cindral panel (MainWindowCindral.cpp),
// and the log and help windows (MainWindowLogHelp.cpp).

#include "ui/MainWindow.h"

#include "core/Controller.h"
#include "core/ProgressController.h"
#include "platform/NotificationArea.h"
#include "ui/QorTreeView.h"
#include "ui/ToolBoxPageRelay.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QWhatsThis>

namespace {

MainWindow* g_mainWindow = nullptr;

constexpr int kStatusPage = 0;
constexpr int kShredderPage = 2;
constexpr int kOptionsPage = 3;
constexpr int kInfoPanelTab = 1;

}  // namespace

MainWindow* MainWindow::instance(bool create)
{
    if (!g_mainWindow && create)
        g_mainWindow = new MainWindow();
    return g_mainWindow;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent, Qt::WindowFlags())
{
    setupUi(this);

    progressController = ProgressController::instance();

    treeView = new QorTreeView();
    page_4->layout()->addWidget(treeView);
    m_toolBoxPageRelay = new ToolBoxPageRelay(this);

    savedWipingSettings = SavedWipingSettings();

    // The platform layer has no GUI of its own: whether the desktop has a
    // notification area is Qt's answer, asked afresh each time.
    platform::setNotificationAreaProbe([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    createTrayIcon();

    connect(this, &MainWindow::signalPlaceToTray, this, &MainWindow::slotPlaceToTray, Qt::QueuedConnection);
    connect(toolButton_Statistic, &QToolButton::clicked, this, &MainWindow::slotStatisticPanel);
    connect(toolButton_Shredder, &QToolButton::clicked, this, &MainWindow::slotShredderPanel);
    connect(toolButton_Help, &QToolButton::clicked, this, &MainWindow::slotHelpPanel);
    connect(toolButton_Options, &QToolButton::clicked, this, &MainWindow::slotOptionsPanel);
    connect(listWidget_Settings, &QListWidget::itemClicked, this, &MainWindow::slotChangeSettingsGroup);
    connect(pushButton_AddFilesToShredder, &QPushButton::clicked, this, &MainWindow::slotAddFilesToShredder);
    connect(pushButton_AddDirToShredder, &QPushButton::clicked, this, &MainWindow::slotAddDirToShredder);
    connect(pushButton_ViewLog, &QPushButton::clicked, this, &MainWindow::slotDisplayLog);
    connect(pushButton_About, &QPushButton::clicked, this, &MainWindow::slotAboutDialog);
    connect(toolBox, &QToolBox::currentChanged, this, &MainWindow::slotToolBoxChanged);
    connect(checkBox_WipeMFT, &QCheckBox::clicked, this, &MainWindow::slotSetPrivacyCustom);
    connect(checkBox_WipeCluster, &QCheckBox::clicked, this, &MainWindow::slotSetPrivacyCustom);
    connect(checkBox_WipeDataStream, &QCheckBox::clicked, this, &MainWindow::slotSetPrivacyCustom);
    connect(comboBox_WipingSpaceAlgorithm, &QComboBox::activated, this, &MainWindow::slotSetPrivacyCustom);
    connect(comboBox_WipingFilesAlgorithm, &QComboBox::activated, this, &MainWindow::slotSetPrivacyCustom);
    connect(slider_PrivacySettings, &QAbstractSlider::valueChanged, this, &MainWindow::slotSetPrivacySettings);
    connect(pushButton_ClearLog, &QPushButton::clicked, progressController, &ProgressController::slotClearLogFile);
    // The controller tells the two buttons apart by their object names.
    connect(radioButton_ManualSettings, &QRadioButton::clicked, progressController, &ProgressController::slotShowInfo);
    connect(radioButton_SliderSettings, &QRadioButton::clicked, progressController, &ProgressController::slotShowInfo);
    connect(checkBox_WipeBeforeDeleteManualTask, &QCheckBox::clicked, this,
            &MainWindow::slotWipeBeforeDeleteManualTaskClicked);
    connect(checkBox_WipeBeforeDeleteScheduledTask, &QCheckBox::clicked, this,
            &MainWindow::slotWipeBeforeDeleteScheduledTaskClicked);
    connect(lineEdit_Password, &QLineEdit::textChanged, this, &MainWindow::slotCheckPasswordMatching);
    connect(lineEdit_PasswordConfirm, &QLineEdit::textChanged, this, &MainWindow::slotCheckPasswordMatching);
    connect(toolButton_WhatThis, &QToolButton::clicked, this, &MainWindow::slotWhatThis);
    // The controller may be created after the window (tests) and is deleted
    // on the way out; these reach whichever one exists.
    connect(checkBox_ExplorerContextMenu, &QCheckBox::clicked, this, [](bool on) {
        if (Controller* controller = Controller::instance())
            controller->enableExplorerIntegration(on);
    });
    connect(checkBox_RecycleBinContextMenu, &QCheckBox::clicked, this, [](bool on) {
        if (Controller* controller = Controller::instance())
            controller->enableRecycleBinIntegration(on);
    });
    connect(LogInfo, &QTabWidget::tabCloseRequested, this, &MainWindow::slotCloseInfoTab);
    connect(treeView, &QTreeView::clicked, this, [](const QModelIndex& index) {
        if (Controller* controller = Controller::instance())
            controller->slotTreeClicked(index);
    });

    horizontalSlider->setEnabled(false);
    stackedWidget->setCurrentIndex(kStatusPage);
    // A file or folder dropped anywhere on the window goes to the Cindral
    // panel's wipe; the basket (widget_5) keeps accepting drops of its own.
    setAcceptDrops(true);

    progressLabel = new QLabel(this);
    statusbar->addWidget(progressLabel, 1);
    progressLabel->hide();
    progressBar = new QProgressBar(this);
    progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar::chunk { background-color: #FF9100; width: 20px; }"
        "QProgressBar {text-align: center; border: 1px solid #8ca1ad; border-radius: 4px;}"));
    statusbar->addWidget(progressBar, 5);
    progressBar->hide();
}

MainWindow::~MainWindow()
{
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

void MainWindow::selectLogTab()
{
    LogInfo->setCurrentIndex(0);
}

void MainWindow::appendLogLine(const QString& line)
{
    // append() would render a line that looks like markup; the text goes in
    // through a cursor instead, so every character shows as it stands.
    textEdit_Log->append(QString());
    QTextCursor cursor(textEdit_Log->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line);
}

bool MainWindow::isLoggingEnabled() const
{
    return checkBox_EnableLogging->isChecked();
}

void MainWindow::showProgressBar(bool show)
{
    progressBar->setVisible(show);
    progressLabel->setVisible(show);
}

void MainWindow::initProgressBar(int minimum, int maximum, const QString& caption)
{
    progressLabel->setText(caption);
    progressBar->setRange(minimum, maximum);
    progressBar->reset();
}

void MainWindow::setProgressBarValue(int value)
{
    progressBar->setValue(value);
}

void MainWindow::checkToolButton(QToolButton* button)
{
    for (QToolButton* b : {toolButton_Statistic, toolButton_Shredder, toolButton_Options})
        b->setChecked(b == button);
}

void MainWindow::slotShredderPanel()
{
    checkToolButton(toolButton_Shredder);
    stackedWidget->setCurrentIndex(kShredderPage);
}

void MainWindow::slotOptionsPanel()
{
    checkToolButton(toolButton_Options);
    stackedWidget->setCurrentIndex(kOptionsPage);
    listWidget_Settings->setCurrentRow(0);
    stackedWidget_Options->setCurrentIndex(0);
}

void MainWindow::slotStatisticPanel()
{
    checkToolButton(toolButton_Statistic);
    stackedWidget->setCurrentIndex(kStatusPage);
}

void MainWindow::slotCloseInfoTab(int index)
{
    if (index == kInfoPanelTab)
        LogInfo->removeTab(kInfoPanelTab);
}

QByteArray MainWindow::saveWindowGeometry() const
{
    return saveGeometry();
}

bool MainWindow::restoreWindowGeometry(const QByteArray& geometry)
{
    return restoreGeometry(geometry);
}

void MainWindow::slotWhatThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void MainWindow::setLabelText(const QString& name, const QString& text)
{
    if (name.isEmpty())
        return;
    if (QLabel* label = findChild<QLabel*>(name))
        label->setText(text);
}

void MainWindow::setLabelStyleSheet(const QString& name, const QString& styleSheet)
{
    if (name.isEmpty())
        return;
    if (QLabel* label = findChild<QLabel*>(name))
        label->setStyleSheet(styleSheet);
}

void MainWindow::setWidgetEnabled(const QString& name, bool enabled)
{
    if (name.isEmpty())
        return;
    if (QWidget* widget = findChild<QWidget*>(name))
        widget->setEnabled(enabled);
}

QObject* MainWindow::windowObject()
{
    return this;
}

QStackedWidget* MainWindow::stackedWidgetByName(const QString& name) const
{
    if (name == QLatin1String("stackedWidget"))
        return stackedWidget;
    if (name == QLatin1String("stackedWidget_Category"))
        return stackedWidget_Category;
    return nullptr;
}

int MainWindow::stackedWidgetPage(const QString& name) const
{
    const QStackedWidget* stack = stackedWidgetByName(name);
    return stack ? stack->currentIndex() : -1;
}

void MainWindow::setStackedWidgetPage(const QString& name, int page)
{
    if (QStackedWidget* stack = stackedWidgetByName(name))
        stack->setCurrentIndex(page);
}

void MainWindow::setInfoText(const QString& html)
{
    textEdit_Info->setHtml(html);
}

void MainWindow::setInfoTextAutoFormat(const QString& text)
{
    textEdit_Info->setText(text);
}

void MainWindow::selectInfoTab()
{
    // Once the user closed the tab, index 1 is gone and the tab widget
    // ignores it.
    LogInfo->setCurrentIndex(kInfoPanelTab);
}
