#include "ui/MainWindow.h"

#include "core/ProgressController.h"
#include "ui/QorTreeView.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {

MainWindow* g_mainWindow = nullptr;

constexpr int kKnobOptimal = 1;
constexpr int kKnobCustom = 2;
constexpr int kKnobHigh = 3;
constexpr int kPresetOptimalAlgorithm = 1;  // "Pseudo-random"
constexpr int kPresetHighAlgorithm = 2;     // "DoD 5220.22-M (3 passes)"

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

    savedWipingSettings = SavedWipingSettings();

    connect(checkBox_WipeMFT, &QCheckBox::clicked, this, &MainWindow::slotSetPrivacyCustom);
    connect(checkBox_WipeCluster, &QCheckBox::clicked, this, &MainWindow::slotSetPrivacyCustom);
    connect(checkBox_WipeDataStream, &QCheckBox::clicked, this, &MainWindow::slotSetPrivacyCustom);
    connect(comboBox_WipingSpaceAlgorithm, &QComboBox::activated, this, &MainWindow::slotSetPrivacyCustom);
    connect(comboBox_WipingFilesAlgorithm, &QComboBox::activated, this, &MainWindow::slotSetPrivacyCustom);
    connect(slider_PrivacySettings, &QAbstractSlider::valueChanged, this, &MainWindow::slotSetPrivacySettings);
    connect(pushButton_ClearLog, &QPushButton::clicked, progressController, &ProgressController::slotClearLogFile);

    horizontalSlider->setEnabled(false);
    stackedWidget->setCurrentIndex(0);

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
