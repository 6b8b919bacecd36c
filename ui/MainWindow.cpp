#include "ui/MainWindow.h"

#include "core/AbstractTask.h"
#include "core/Controller.h"
#include "core/DescriptionTexts.h"
#include "core/ProgressController.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "platform/NotificationArea.h"
#include "ui/AboutDialog.h"
#include "ui/CookiesDialog.h"
#include "ui/DesktopUserInterface.h"
#include "ui/DetailsDialog.h"
#include "ui/QorTreeView.h"
#include "ui/SchedulerDialog.h"
#include "ui/TestHooks.h"
#include "ui/ToolBoxPageRelay.h"
#include "ui/WipeListDialog.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QWhatsThis>
#include <QWindowStateChangeEvent>

namespace {

MainWindow* g_mainWindow = nullptr;

constexpr int kKnobOptimal = 1;
constexpr int kKnobCustom = 2;
constexpr int kKnobHigh = 3;
constexpr int kPresetOptimalAlgorithm = 1;  // "Pseudo-random"
constexpr int kPresetHighAlgorithm = 2;     // "DoD 5220.22-M (3 passes)"

// Dialogs opened by the window: title bar and system menu only.
constexpr Qt::WindowFlags kDialogFlags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

constexpr int kStatusPage = 0;
constexpr int kCategoryTreePage = 1;
constexpr int kShredderPage = 2;
constexpr int kOptionsPage = 3;
constexpr int kScheduledTaskIndex = 1;
constexpr int kToolsPage = 2;
constexpr int kManualModeTipsFlag = 2;
constexpr int kInfoPanelTab = 1;

// The About text's version and build, and the two addresses it links to:
// placeholders under a reserved host until the product has addresses of its own.
constexpr int kAboutMajorVersion = 1;
const char* const kAboutBuild = "0198";
const char* const kProductSiteUrl = "https://norquill.invalid/";
const char* const kSupportUrl = "https://norquill.invalid/support/";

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

template <typename T>
T* MainWindow::optionWidget(const QString& name) const
{
    // An empty name would match the option pages' unnamed plumbing.
    if (name.isEmpty())
        return nullptr;
    return stackedWidget_Options->findChild<T*>(name, Qt::FindChildrenRecursively);
}

bool MainWindow::isWidgetChecked(const QString& name, bool radio) const
{
    if (radio) {
        const QRadioButton* button = optionWidget<QRadioButton>(name);
        return button && button->isChecked();
    }
    const QCheckBox* box = optionWidget<QCheckBox>(name);
    return box && box->isChecked();
}

void MainWindow::setWidgetChecked(const QString& name, bool radio, bool checked)
{
    if (radio) {
        if (QRadioButton* button = optionWidget<QRadioButton>(name))
            button->setChecked(checked);
    } else if (QCheckBox* box = optionWidget<QCheckBox>(name)) {
        box->setChecked(checked);
    }
}

QString MainWindow::getWidgetText(const QString& name, SettingKind kind) const
{
    switch (kind) {
    case SettingKindLineEdit:
        if (const QLineEdit* edit = optionWidget<QLineEdit>(name))
            return edit->text();
        break;
    case SettingKindComboBox:
        if (const QComboBox* combo = optionWidget<QComboBox>(name))
            return combo->currentText();
        break;
    default:
        break;
    }
    return QString();
}

void MainWindow::setWidgetText(const QString& name, SettingKind kind, const QString& text)
{
    switch (kind) {
    case SettingKindLineEdit:
        if (QLineEdit* edit = optionWidget<QLineEdit>(name))
            edit->setText(text);
        break;
    case SettingKindCheckBox:
        if (QCheckBox* box = optionWidget<QCheckBox>(name))
            box->setText(text);
        break;
    case SettingKindComboBox:
        if (QComboBox* combo = optionWidget<QComboBox>(name))
            combo->setEditText(text);
        break;
    default:
        break;
    }
}

int MainWindow::getWidgetValue(const QString& name, SettingKind kind) const
{
    switch (kind) {
    case SettingKindSlider:
        if (const QAbstractSlider* slider = optionWidget<QAbstractSlider>(name))
            return slider->value();
        break;
    case SettingKindComboBox:
        if (const QComboBox* combo = optionWidget<QComboBox>(name))
            return combo->currentIndex();
        break;
    default:
        break;
    }
    return 0;
}

void MainWindow::setWidgetValue(const QString& name, SettingKind kind, int value)
{
    switch (kind) {
    case SettingKindSlider:
        if (QAbstractSlider* slider = optionWidget<QAbstractSlider>(name))
            slider->setValue(value);
        break;
    case SettingKindComboBox:
        if (QComboBox* combo = optionWidget<QComboBox>(name))
            combo->setCurrentIndex(value);
        break;
    default:
        break;
    }
}

void MainWindow::slotSetPrivacySettings(int level)
{
    if (level == kKnobOptimal || level == kKnobHigh) {
        // Saved on every move to a preset, also straight from the other one:
        // "Custom" then brings back that preset.
        savedWipingSettings.wipeMft = checkBox_WipeMFT->isChecked();
        savedWipingSettings.wipeCluster = checkBox_WipeCluster->isChecked();
        savedWipingSettings.wipeDataStream = checkBox_WipeDataStream->isChecked();
        savedWipingSettings.filesAlgorithm = comboBox_WipingFilesAlgorithm->currentIndex();
        savedWipingSettings.spaceAlgorithm = comboBox_WipingSpaceAlgorithm->currentIndex();

        const int algorithm = level == kKnobOptimal ? kPresetOptimalAlgorithm : kPresetHighAlgorithm;
        checkBox_WipeMFT->setChecked(true);
        checkBox_WipeCluster->setChecked(true);
        checkBox_WipeDataStream->setChecked(true);
        comboBox_WipingFilesAlgorithm->setCurrentIndex(algorithm);
        comboBox_WipingSpaceAlgorithm->setCurrentIndex(algorithm);
    } else if (level == kKnobCustom) {
        checkBox_WipeMFT->setChecked(savedWipingSettings.wipeMft);
        checkBox_WipeCluster->setChecked(savedWipingSettings.wipeCluster);
        checkBox_WipeDataStream->setChecked(savedWipingSettings.wipeDataStream);
        comboBox_WipingFilesAlgorithm->setCurrentIndex(savedWipingSettings.filesAlgorithm);
        comboBox_WipingSpaceAlgorithm->setCurrentIndex(savedWipingSettings.spaceAlgorithm);
    }
}

void MainWindow::slotSetPrivacyCustom()
{
    // Blocked, so that moving to "Custom" does not restore over the user's change.
    const QSignalBlocker blocker(slider_PrivacySettings);
    slider_PrivacySettings->setValue(kKnobCustom);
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

void MainWindow::setToolBoxPage(int page)
{
    toolBox->setCurrentIndex(page);
}

int MainWindow::toolBoxPage() const
{
    return toolBox->currentIndex();
}

QObject* MainWindow::toolBoxObject()
{
    return m_toolBoxPageRelay;
}

void MainWindow::insertTaskPage(int index, const QString& title, QWidget* page)
{
    toolBox->insertItem(index, page ? page : new QWidget(), title);
}

void MainWindow::enableToolBoxPages()
{
    QToolBox* box = toolBox;
    for (int i = 0; i < box->count(); ++i) {
        if (i != box->currentIndex())
            box->setItemEnabled(i, true);
    }
    treeView->setEnabled(true);
}

void MainWindow::setWipeListButtonEnabled(int which, bool enabled)
{
    QPushButton* button = nullptr;
    switch (which) {
    case 1:
        button = pushButton_EditMaskInWipelist;
        break;
    case 2:
        button = pushButton_RemoveMaskFromWipelist;
        break;
    case 3:
        button = pushButton_RemoveFileFromWipelist;
        break;
    default:
        return;
    }
    button->setEnabled(enabled);
}

QListView* MainWindow::wipeListFilesView()
{
    return listView_Files;
}

QTreeView* MainWindow::wipeListMasksView()
{
    return treeView_Masks;
}

QAbstractButton* MainWindow::wipeListButton(int index)
{
    switch (index) {
    case 0:
        return pushButton_AddFileToWipelist;
    case 1:
        return pushButton_RemoveFileFromWipelist;
    case 2:
        return pushButton_AddMaskToWipelist;
    case 3:
        return pushButton_EditMaskInWipelist;
    case 4:
        return pushButton_RemoveMaskFromWipelist;
    default:
        return nullptr;
    }
}

bool MainWindow::runWipeListDialog(WipeListEntry* entry, bool editing)
{
    return WipeListDialog::runForEntry(entry, editing);
}

void MainWindow::showTaskHeader(bool show)
{
    const QList<QWidget*> header = {horizontalSlider,           label_13, label_14, radioButton_ManualSettings,
                                    radioButton_SliderSettings, frame,    frame_2,  frame_6};
    for (QWidget* w : header)
        w->setVisible(show);
    // The What's-This button stays on every page.
    toolButton_WhatThis->setVisible(true);
    if (show) {
        label_9->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label_9->setGeometry(2, 6, 848, 35);
    } else {
        // The header picture takes the height the hidden widgets leave.
        label_9->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    }
}

void MainWindow::showCookiesDialog(const QIcon& icon, const QString& browserName)
{
    if (!cookiesDialog)
        cookiesDialog = new CookiesDialog(this, kDialogFlags);
    cookiesDialog->setIcon(icon);
    cookiesDialog->clearList();
    cookiesDialog->setBrowser(browserName);
    cookiesDialog->showList();
}

void MainWindow::showDetailsDialog(const QIcon& icon, const QString& caption)
{
    if (!detailsDialog)
        detailsDialog = new DetailsDialog(this, kDialogFlags);
    detailsDialog->setIcon(icon);
    detailsDialog->clearList();
    detailsDialog->label->setText(caption);
    detailsDialog->showList();
}

void MainWindow::addDetailsEntry(const QString& text)
{
    if (detailsDialog)
        detailsDialog->addItem(text);
}

void MainWindow::promptSaveChangedTask()
{
    // The page being left: the task controller still has it as current while
    // the tool box reports the new page.
    TaskController* tasks = TaskController::instance();
    if (tasks->currentTaskIndex() != kScheduledTaskIndex)
        return;
    AbstractTask* task = tasks->task(kScheduledTaskIndex);
    if (!task || !task->isModified())
        return;
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Norquill"));
    box.setText(task->isScheduled() ? QStringLiteral("You've changed some parameters of the previously saved task.")
                                    : QStringLiteral("You've changed some parameters of the task to be saved."));
    QPushButton* apply = box.addButton(QStringLiteral("   Apply changes   "), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("   Discard changes   "), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() == apply)
        slotShowSchedulerDialog();
    task->setModified(false);
}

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

void MainWindow::slotToolBoxChanged(int page)
{
    // The question needs the task controller still on the page being left.
    promptSaveChangedTask();
    showProgressBar(false);
    TaskController* tasks = TaskController::instance();
    const bool taskPage = page == 0 || page == 1;
    if (taskPage && tasks->tasksLoaded())
        stackedWidget->setCurrentIndex(kCategoryTreePage);
    // The task controller's one switch of the current task per page change,
    // every page, through the connection it made to toolBoxObject().
    m_toolBoxPageRelay->relay(page);
    if (page < 0)
        return;
    if (taskPage) {
        if (tasks->tasksLoaded())
            tasks->slotCategorySwitched(0);
        showTaskHeader(true);
    } else if (page == kToolsPage) {
        slotStatisticPanel();
        showTaskHeader(false);
    }
}

void MainWindow::slotAboutDialog()
{
    AboutDialog about(this, kDialogFlags);
    // An anchor whose text is its address.
    const auto link = [](const char* address) {
        return QStringLiteral("<a href=\"%1\">%1</a>").arg(QLatin1String(address));
    };
    // Both numbers in one step: a build number holding "%1" stays literal.
    const QString heading = AboutDialog::tr("<h2>Norquill</h2><br />Version %1.1 (Build: %2)<br /><br />")
                                .arg(QString::number(kAboutMajorVersion), QLatin1String(kAboutBuild));
    about.label_About->setText(heading + QStringLiteral("Product site:  ") + link(kProductSiteUrl) +
                               AboutDialog::tr("<br />Tech.support: ") + link(kSupportUrl));
    about.label_About->setOpenExternalLinks(true);
    // Tab reaches each link and Return opens it, as a click does; the text
    // itself stays as unselectable as before.
    about.label_About->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    about.exec();
}

void MainWindow::slotShowStartCleanWarning()
{
    if (QMessageBox::question(this, tr("Warning"), tr("Do you want to burn items right now?"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QToolBox* box = toolBox;
    for (int i = 0; i < box->count(); ++i) {
        if (i != box->currentIndex())
            box->setItemEnabled(i, false);
    }
    treeView->setEnabled(false);
    // Refused (another run, e.g. a scheduled one, is going on): nothing
    // started, so nothing stays locked.
    Controller* controller = Controller::instance();
    if (!controller || !controller->startClean(true))
        enableToolBoxPages();
}

void MainWindow::slotShowStopWarning()
{
    if (QMessageBox::question(this, tr("Warning"), tr("Do you want to stop burning right now?"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    if (Controller* controller = Controller::instance())
        controller->startClean(false);
}

void MainWindow::slotShowSchedulerDialog()
{
    AbstractTask* task = TaskController::instance()->currentTaskOrNull();
    if (!task)
        return;
    if (!schedulerDialog)
        schedulerDialog = new SchedulerDialog(this, kDialogFlags);
    schedulerDialog->loadSchedule();
    const int result = schedulerDialog->exec();
    task->setModified(false);
    if (result == QDialog::Accepted)
        schedulerDialog->applySchedule();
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

void MainWindow::slotChangeSettingsGroup(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString text = item->text();
    if (text == QLatin1String("Wiping"))
        stackedWidget_Options->setCurrentIndex(0);
    else if (text == QLatin1String("Logs"))
        stackedWidget_Options->setCurrentIndex(1);
    else if (text == QLatin1String("Advanced"))
        stackedWidget_Options->setCurrentIndex(2);
}

QByteArray MainWindow::saveWindowGeometry() const
{
    return saveGeometry();
}

bool MainWindow::restoreWindowGeometry(const QByteArray& geometry)
{
    return restoreGeometry(geometry);
}

void MainWindow::checkPasswordMatching()
{
    slotCheckPasswordMatching();
}

void MainWindow::slotCheckPasswordMatching()
{
    const bool match = lineEdit_Password->text() == lineEdit_PasswordConfirm->text();
    label_PasswordMatch->setText(match ? QStringLiteral("(ok)") : QStringLiteral("(doesn't match)"));
    checkBox_EnablePassword->setEnabled(match);
}

void MainWindow::slotWhatThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void MainWindow::slotWipeBeforeDeleteManualTaskClicked()
{
    wipeBeforeDeleteClicked(0);
}

void MainWindow::slotWipeBeforeDeleteScheduledTaskClicked()
{
    wipeBeforeDeleteClicked(1);
}

void MainWindow::wipeBeforeDeleteClicked(int taskIndex)
{
    // The radio buttons keep showing what they showed.
    if (AbstractTask* task = TaskController::instance()->task(taskIndex))
        task->setSliderMode(false);
    DesktopUserInterface::showTip(this, kManualModeTipsFlag, DescriptionTexts::tipsTitle(),
                                  DescriptionTexts::manualModeTip());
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

void MainWindow::setToolBoxItemText(int index, const QString& text)
{
    toolBox->setItemText(index, text);
}

void MainWindow::showTaskPage(int page)
{
    if (page < 0 || page >= toolBox->count())
        return;
    if (toolBox->currentIndex() != page)
        toolBox->setCurrentIndex(page);  // its currentChanged runs slotToolBoxChanged
    else
        slotToolBoxChanged(page);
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

QObject* MainWindow::privacySliderObject()
{
    return horizontalSlider;
}

void MainWindow::setPrivacySliderPosition(int position)
{
    horizontalSlider->setValue(position);
}

void MainWindow::setSliderModeButtons(bool sliderMode)
{
    (sliderMode ? radioButton_SliderSettings : radioButton_ManualSettings)->setChecked(true);
}

QObject* MainWindow::windowObject()
{
    return this;
}

QTreeView* MainWindow::categoryTree()
{
    return treeView;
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

bool MainWindow::isSliderModeButtonChecked() const
{
    return radioButton_SliderSettings->isChecked();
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

QAbstractItemModel* MainWindow::categoryTreeModel()
{
    return treeView->model();
}

int MainWindow::privacySliderPosition() const
{
    return horizontalSlider->value();
}

void MainWindow::setSliderModeCaption(const QString& text)
{
    radioButton_SliderSettings->setText(text);
}

void MainWindow::showCookiesDialog(const QVariant& icon, const QString& browserName)
{
    showCookiesDialog(qvariant_cast<QIcon>(icon), browserName);
}

void MainWindow::showDetailsDialog(const QVariant& icon, const QStringList&, const QString& caption)
{
    // The entries follow one by one through addDetailsEntry.
    showDetailsDialog(qvariant_cast<QIcon>(icon), caption);
}
