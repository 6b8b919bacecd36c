// The Options page: its widgets reached by object name, the wiping knob and
// its presets, the settings groups and the password pair.

#include "ui/MainWindow.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

namespace {

// Knob positions, as slider values: 1 and 3 are the presets and 2 is Custom.
// slotSetPrivacySettings ignores any other value.
constexpr int kKnobOptimal = 1;
constexpr int kKnobCustom = 2;
constexpr int kKnobHigh = 3;
// Combo-box indexes that a preset gives to both the files and the free-space algorithm boxes.
constexpr int kPresetOptimalAlgorithm = 1;  // "Pseudo-random"
constexpr int kPresetHighAlgorithm = 2;     // "DoD 5220.22-M (3 passes)"

}  // namespace

// Searches the whole option stack, including nested pages, for a child of type T with this object
// name. It returns null when none matches or when the widget with that name is of another type.
template <typename T>
T* MainWindow::optionWidget(const QString& name) const
{
    // An empty name would match the option pages' unnamed plumbing.
    if (name.isEmpty())
        return nullptr;
    return stackedWidget_Options->findChild<T*>(name, Qt::FindChildrenRecursively);
}

// The radio flag picks which widget type is looked up. A missing widget, or one of the other type,
// reads as unchecked.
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

// Only line edits and combo boxes give text. Any other kind, like a missing widget, gives an empty
// string.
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

// For a check box, the text becomes its caption. For a combo box, it goes to the edit field, not
// to the list of items.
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

// Sliders give their position and combo boxes their current index. A missing widget gives 0, which
// cannot be told apart from a real first index or a slider at 0.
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

// Example: the user has MFT off and files algorithm 0, then moves to 1. That saves {off, 0} and
// sets all three boxes on and both algorithms to 1. Moving to 2 then restores {off, 0}.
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

// The current widget values stay as they are, and savedWipingSettings is left untouched.
void MainWindow::slotSetPrivacyCustom()
{
    // Blocked, so that moving to "Custom" does not restore over the user's change.
    const QSignalBlocker blocker(slider_PrivacySettings);
    slider_PrivacySettings->setValue(kKnobCustom);
}

// The group is chosen by exact item text. A renamed or translated item switches no page. A null
// item, for example when the list has no current item, is ignored.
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

// The same check as the slot, for callers outside a signal connection.
void MainWindow::checkPasswordMatching()
{
    slotCheckPasswordMatching();
}

// The comparison is exact, so two empty fields match and enable the check box. A mismatch only
// disables the check box; its checked state stays as it was.
void MainWindow::slotCheckPasswordMatching()
{
    const bool match = lineEdit_Password->text() == lineEdit_PasswordConfirm->text();
    label_PasswordMatch->setText(match ? QStringLiteral("(ok)") : QStringLiteral("(doesn't match)"));
    checkBox_EnablePassword->setEnabled(match);
}
