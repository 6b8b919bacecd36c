/*
 * Tests how the settings controller moves option values between the main window's widgets and the
 * settings store and INI file. The fixture gives each test a store. loadFrom rebuilds the window,
 * writes an INI file with the given [Settings] lines, loads a fresh store and has the controller
 * attach the window and load the options into it, so each call starts from the form's defaults.
 * Tests read widgets by object name, or store the widget values and read them back by SettingId.
 * One test also reads the saved file through the shell extension's reader.
 */
#include "MainWindowFixture.h"

#include "core/IniFilePath.h"
#include "core/SettingsController.h"
#include "core/SettingsStore.h"
#include "core/TaskController.h"
#include "shellext/ShellWipeSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QLabel>

// The stored options between the real option widgets and the settings file.
class StoredOptionsForm : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Gives tests that never call loadFrom a store to write into.
        g_settingsStore = new SettingsStore;
    }
    void TearDown() override
    {
        // The controller singletons are deleted first, while the window they were attached to
        // still exists.
        SettingsController::deleteInstance();
        TaskController::deleteInstance();
        delete g_settingsStore;
        g_settingsStore = nullptr;
        MainWindowFixture::TearDown();
    }
    // A fresh window loaded from an INI file with these [Settings] lines.
    void loadFrom(const QByteArray& settingsLines)
    {
        // The old controller is attached to the window that is about to be replaced, so it is
        // deleted first and instance() below gives a new one.
        SettingsController::deleteInstance();
        window = std::make_unique<MainWindow>();
        // The section header is added here, so callers pass only the key lines.
        ASSERT_TRUE(qortest::writeFile(iniFilePath(), "[Settings]\n" + settingsLines));
        // A new store is loaded from the file just written, so no value from the previous load
        // remains.
        delete g_settingsStore;
        g_settingsStore = new SettingsStore;
        g_settingsStore->load();
        SettingsController::instance()->attachMainWindow(window.get());
        SettingsController::instance()->loadOptions();
    }
    QCheckBox* box(const char* name) { return window->findChild<QCheckBox*>(QLatin1String(name)); }
    QComboBox* combo(const char* name) { return window->findChild<QComboBox*>(QLatin1String(name)); }
    QDial* knob() { return window->findChild<QDial*>(QStringLiteral("slider_PrivacySettings")); }
};

TEST_F(StoredOptionsForm, TheFormsStateIsStoredAsTheElevenValuesOfTheTable)
{
    SettingsController::instance()->attachMainWindow(window.get());
    // -1 stores every position. The loop reads the ids from FIRST_SETTING_ID to LAST_SETTING_ID,
    // eleven values for the expected list.
    SettingsController::instance()->storeWidgetValues(-1);
    QList<int> values;
    for (int id = FIRST_SETTING_ID; id <= LAST_SETTING_ID; ++id)
        values << g_settingsStore->value(SettingId(id));
    EXPECT_EQ(values, QList<int>({1, 2, 2, 2, 2, 2, 1, 1, 1, 2, 2}));

    g_settingsStore->setValue(SettingId::WipeCluster, 0);
    // Storing only position 4 rewrites WipeCluster from 0 to the ticked box's 2, so position 4
    // maps to that setting.
    SettingsController::instance()->storeWidgetValues(4);  // one position only
    EXPECT_EQ(g_settingsStore->value(SettingId::WipeCluster), 2);
}

TEST_F(StoredOptionsForm, StoredCheckBoxValuesOutsideTheirRangeLeaveTheForm)
{
    struct Row
    {
        QByteArray stored;
        bool logging;  // form: unticked
        bool cluster;  // form: ticked
    };
    // Check boxes are stored as 1 for clear and 2 for set. 0 and 7 are outside that range and
    // leave the form's defaults, unticked logging and ticked cluster. 1 unticks both boxes and 2
    // ticks both.
    const Row rows[] = {{"0", false, true}, {"1", false, false}, {"2", true, true}, {"7", false, true}};
    for (const Row& row : rows) {
        loadFrom("EnableLogging=" + row.stored + "\nWipeCluster=" + row.stored + "\n");
        EXPECT_EQ(box("checkBox_EnableLogging")->isChecked(), row.logging) << row.stored.constData();
        EXPECT_EQ(box("checkBox_WipeCluster")->isChecked(), row.cluster) << row.stored.constData();
    }
}

TEST_F(StoredOptionsForm, StoredMethodAndKnobValuesOutsideTheirRangeLeaveTheForm)
{
    // The stored method is one more than the combo index: 1 selects 0 and 5 selects 4. 0, 6 and -1
    // leave the form's index 1.
    const QPair<QByteArray, int> methods[] = {{"0", 1}, {"1", 0}, {"5", 4}, {"6", 1}, {"-1", 1}};
    for (const auto& row : methods) {
        loadFrom("WipingFilesAlgorithm=" + row.first + "\n");
        EXPECT_EQ(combo("comboBox_WipingFilesAlgorithm")->currentIndex(), row.second) << row.first.constData();
    }
    // The knob takes a stored value in its range as it stands, here 2. 0 and 9 keep the form's 1.
    const QPair<QByteArray, int> knobs[] = {{"0", 1}, {"2", 2}, {"9", 1}};
    for (const auto& row : knobs) {
        loadFrom("PrivacySettings=" + row.first + "\n");
        EXPECT_EQ(knob()->value(), row.second) << row.first.constData();
    }
}

TEST_F(StoredOptionsForm, StoredMethodsWinOverThePresetTheKnobApplies)
{
    // Knob level 3 applies a preset, but the stored WipingFilesAlgorithm 1 and
    // WipingSpaceAlgorithm 2 still select indexes 0 and 1, and WipeMFT and WipeCluster stored as 1
    // untick both boxes.
    loadFrom("PrivacySettings=3\nWipingFilesAlgorithm=1\nWipingSpaceAlgorithm=2\nWipeMFT=1\nWipeCluster=1\n");
    EXPECT_EQ(knob()->value(), 3);
    EXPECT_EQ(combo("comboBox_WipingFilesAlgorithm")->currentIndex(), 0);
    EXPECT_EQ(combo("comboBox_WipingSpaceAlgorithm")->currentIndex(), 1);
    EXPECT_FALSE(box("checkBox_WipeMFT")->isChecked());
    EXPECT_FALSE(box("checkBox_WipeCluster")->isChecked());
}

TEST_F(StoredOptionsForm, MftCaptionAsksForAdministratorRightsOnlyWhenNotElevatedAndSettingsExist)
{
    const QString formCaption = box("checkBox_WipeMFT")->text();
    const QString asking = QStringLiteral("Wipe MFT Records   (Run as Administrator required)");

    // The test uses this variable to run the caption check both as not elevated and as elevated.
    env->setVar("QOR_ELEVATED", QStringLiteral("0"));
    SettingsController::instance()->attachMainWindow(window.get());
    // No INI file exists yet, so the caption keeps the form's text even though the program is not
    // elevated.
    SettingsController::instance()->loadOptions();  // first run: no file
    EXPECT_EQ(box("checkBox_WipeMFT")->text(), formCaption);

    // With a file present and the program not elevated, the caption asks for administrator rights.
    loadFrom("WipeMFT=2\n");
    EXPECT_EQ(box("checkBox_WipeMFT")->text(), asking);

    env->setVar("QOR_ELEVATED", QStringLiteral("1"));
    loadFrom("WipeMFT=2\n");
    EXPECT_EQ(box("checkBox_WipeMFT")->text(), formCaption);
}

TEST_F(StoredOptionsForm, SavedOptionsComeBackAndTheShellExtensionDecodesThem)
{
    combo("comboBox_WipingFilesAlgorithm")->setCurrentIndex(4);
    box("checkBox_WipeCluster")->setChecked(false);
    box("checkBox_WipeDataStream")->setChecked(true);
    box("checkBox_EnableLogging")->setChecked(true);
    SettingsController::instance()->attachMainWindow(window.get());
    // saveOptions fills the store, and the explicit save writes it to disk for the shell reader.
    SettingsController::instance()->saveOptions();
    ASSERT_TRUE(g_settingsStore->save());

    const qorshell::ShellWipeSettings shell = qorshell::ShellWipeSettings::read(iniFilePath());
    // The shell reader reports the combo index 4, while the store holds 5 below, so the reader
    // subtracts one when it decodes.
    EXPECT_EQ(shell.algorithm, 4);
    EXPECT_FALSE(shell.clusterTips);
    EXPECT_TRUE(shell.dataStreams);
    EXPECT_TRUE(shell.logging);

    SettingsStore reread;
    reread.load();
    EXPECT_EQ(reread.value(SettingId::WipingFilesAlgorithm), 5);
    // The ticked logging box is stored as 2.
    EXPECT_EQ(reread.value(SettingId::EnableLogging), 2);

    const QByteArray ini = qortest::readFile(iniFilePath());
    // Skips "[Settings]" and its line break, 11 bytes counted from where the header starts,
    // because loadFrom adds its own header.
    loadFrom(ini.mid(ini.indexOf("[Settings]") + 11));
    EXPECT_EQ(combo("comboBox_WipingFilesAlgorithm")->currentIndex(), 4);
    EXPECT_FALSE(box("checkBox_WipeCluster")->isChecked());
    EXPECT_TRUE(box("checkBox_EnableLogging")->isChecked());
}

TEST_F(StoredOptionsForm, EmptyPasswordFieldsMatchAfterLoading)
{
    // With the password required, an empty stored password must still count as matching after
    // loading.
    loadFrom("PasswordRequired=1\nPassword=\n");
    window->checkPasswordMatching();
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("label_PasswordMatch"))->text(), QStringLiteral("(ok)"));
    EXPECT_TRUE(box("checkBox_EnablePassword")->isEnabled());
    EXPECT_TRUE(box("checkBox_EnablePassword")->isChecked());
}
