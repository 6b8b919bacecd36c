/*
 * Checks the main window's access to option widgets by object name: isWidgetChecked and
 * setWidgetChecked, getWidgetText and setWidgetText, getWidgetValue and setWidgetValue. The rows
 * pair a name with a kind or radio flag and expect a widget to be reached only when the name
 * matches exactly, the widget's class fits the kind, and the widget sits on the option pages
 * rather than in the header. For any other row, a getter is expected to give false, a null text or
 * 0, and a setter to leave every widget as it was. Signal spies show that a setter's change emits
 * the state signal but never the click or activation signal.
 */
#include "MainWindowFixture.h"

#include <QSignalSpy>

namespace {

using AccessorTest = MainWindowFixture;

// A row expects true only when the exact name, the radio flag matching the widget's class, and a
// checked state all hold together, so each row breaks just one of these.
TEST_F(AccessorTest, CheckedStateMatchesNameAndButtonClass)
{
    struct Row { const char* name; bool radio; bool expected; };
    const Row rows[] = {
        {"checkBox_WipeMFT", false, true},
        {"checkBox_WipeMFT", true, false},                   // a check box is no radio button
        {"checkBox_EnableLogging", false, false},
        {"radioButton_SliderSettings", true, false},         // on, but in the header, outside the option pages
        {"radioButton_SliderSettings", false, false},
        {"checkbox_WipeMFT", false, false},                  // names match exactly
        {"checkBox_WipeMFT ", false, false},
        {"", false, false},
        {"comboBox_WipingFilesAlgorithm", false, false},
    };
    // Streaming the name and flag makes a failing row identifiable among rows that share a name.
    for (const Row& row : rows)
        EXPECT_EQ(window->isWidgetChecked(QString::fromLatin1(row.name), row.radio), row.expected)
            << row.name << " radio=" << row.radio;
}

TEST_F(AccessorTest, SetCheckedChangesOnlyAMatchingCheckBoxAndEmitsNoClick)
{
    QSignalSpy toggled(window->checkBox_WipeCluster, &QCheckBox::toggled);
    QSignalSpy clicked(window->checkBox_WipeCluster, &QCheckBox::clicked);
    window->setWidgetChecked(QStringLiteral("checkBox_WipeCluster"), true, false);
    EXPECT_TRUE(window->checkBox_WipeCluster->isChecked());
    window->setWidgetChecked(QStringLiteral("checkBox_WipeCluster"), false, false);
    EXPECT_FALSE(window->checkBox_WipeCluster->isChecked());
    // Two calls give one toggle: the box already starts checked, so the call setting it on changes
    // nothing, and only the call setting it off emits toggled; clicked stays at 0 because it comes
    // only from a user's press.
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_EQ(clicked.count(), 0);
    // Not a custom choice: the knob stays where it was.
    EXPECT_EQ(window->slider_PrivacySettings->value(), 1);

    // The manual-settings radio button is expected to stay off even with the last argument true.
    window->setWidgetChecked(QStringLiteral("radioButton_ManualSettings"), true, true);
    EXPECT_FALSE(window->radioButton_ManualSettings->isChecked());
}

TEST_F(AccessorTest, TextsByKind)
{
    window->lineEdit_Password->setText(QStringLiteral("secret"));
    struct Row { const char* name; SettingKind kind; const char* expected; };  // null: a null text
    const Row rows[] = {
        {"comboBox_WipingFilesAlgorithm", SettingKindComboBox, "Pseudo-random"},
        {"lineEdit_Password", SettingKindLineEdit, "secret"},
        {"lineEdit_Password", SettingKindComboBox, nullptr},
        {"comboBox_WipingFilesAlgorithm", SettingKindLineEdit, nullptr},
        {"checkBox_WipeMFT", SettingKindCheckBox, nullptr},
        {"slider_PrivacySettings", SettingKindSlider, nullptr},
        {"comboBox_Missing", SettingKindComboBox, nullptr},
        {"comboBox_WipingFilesAlgorithm", static_cast<SettingKind>(7), nullptr},
    };
    // The expected pointer chooses the check: a string compares the text, and null asks for a null
    // QString.
    for (const Row& row : rows) {
        const QString text = window->getWidgetText(QString::fromLatin1(row.name), row.kind);
        if (row.expected) {
            EXPECT_EQ(text, QString::fromLatin1(row.expected)) << row.name;
        } else {
            // isNull, not isEmpty: a widget that was reached but holds an empty text would fail
            // here, so these rows prove that no widget was read.
            EXPECT_TRUE(text.isNull()) << row.name << " kind " << int(row.kind);
        }
    }
}

TEST_F(AccessorTest, SetTextReachesOnlyTheMatchingKind)
{
    window->setWidgetText(QStringLiteral("lineEdit_PasswordConfirm"), SettingKindLineEdit, QStringLiteral("abc"));
    EXPECT_EQ(window->lineEdit_PasswordConfirm->text(), QStringLiteral("abc"));
    window->setWidgetText(QStringLiteral("checkBox_EnableLogging"), SettingKindCheckBox, QStringLiteral("Caption"));
    EXPECT_EQ(window->checkBox_EnableLogging->text(), QStringLiteral("Caption"));
    // A non-editable combo box shows no edit text.
    window->setWidgetText(QStringLiteral("comboBox_WipingSpaceAlgorithm"), SettingKindComboBox, QStringLiteral("x"));
    // The combo box keeps its current item, so the text read back is still the selected algorithm.
    EXPECT_EQ(window->comboBox_WipingSpaceAlgorithm->currentText(), QStringLiteral("Pseudo-random"));

    window->setWidgetText(QStringLiteral("lineEdit_Password"), SettingKindCheckBox, QStringLiteral("no"));
    window->setWidgetText(QStringLiteral("checkBox_WipeMFT"), SettingKindLineEdit, QStringLiteral("no"));
    window->setWidgetText(QStringLiteral("slider_PrivacySettings"), SettingKindSlider, QStringLiteral("no"));
    // None of the three mismatched kinds was written: the password field stays empty, and the
    // check box keeps its caption.
    EXPECT_TRUE(window->lineEdit_Password->text().isEmpty());
    EXPECT_EQ(window->checkBox_WipeMFT->text(), QStringLiteral("Wipe MFT Records"));
}

TEST_F(AccessorTest, ValuesByKind)
{
    // Values differing from the defaults tell a real read from a rejected one: the combo row must
    // return 4, while the header slider must return 0 although it holds 3.
    window->horizontalSlider->setValue(3);
    window->comboBox_WipingSpaceAlgorithm->setCurrentIndex(4);
    struct Row { const char* name; SettingKind kind; int expected; };
    const Row rows[] = {
        {"slider_PrivacySettings", SettingKindSlider, 1},
        {"comboBox_WipingSpaceAlgorithm", SettingKindComboBox, 4},
        {"comboBox_WipingSpaceAlgorithm", SettingKindSlider, 0},
        {"slider_PrivacySettings", SettingKindComboBox, 0},
        {"checkBox_WipeMFT", SettingKindCheckBox, 0},
        {"lineEdit_Password", SettingKindLineEdit, 0},
        {"horizontalSlider", SettingKindSlider, 0},  // the header slider is not an option
        {"comboBox_NoSuchOption", SettingKindComboBox, 0},
        {"", SettingKindSlider, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(window->getWidgetValue(QString::fromLatin1(row.name), row.kind), row.expected) << row.name;
}

TEST_F(AccessorTest, SetValueEmitsChangeButNotActivation)
{
    QSignalSpy changed(window->comboBox_WipingFilesAlgorithm, &QComboBox::currentIndexChanged);
    QSignalSpy activated(window->comboBox_WipingFilesAlgorithm, &QComboBox::activated);
    window->setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindComboBox, 3);
    EXPECT_EQ(window->comboBox_WipingFilesAlgorithm->currentIndex(), 3);
    EXPECT_EQ(changed.count(), 1);
    // currentIndexChanged fires once for the new index, while activated is kept for a choice made
    // by the user.
    EXPECT_EQ(activated.count(), 0);
    EXPECT_EQ(window->slider_PrivacySettings->value(), 1);

    window->setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindSlider, 0);
    window->setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindCheckBox, 0);
    window->setWidgetValue(QStringLiteral("comboBox_WipingFilesAlgorithm"), SettingKindLineEdit, 0);
    window->setWidgetValue(QStringLiteral("horizontalSlider"), SettingKindSlider, 4);
    EXPECT_EQ(window->comboBox_WipingFilesAlgorithm->currentIndex(), 3);
    // The header slider is still at 0 after the write of 4, so the option-page rule holds for
    // writes as well as reads.
    EXPECT_EQ(window->horizontalSlider->value(), 0);
}

}  // namespace
