#pragma once

// The kinds of option widget, as stored with each option. An option's widget
// is found by the prefix of its kind followed by the option's name
// ("comboBox_WipingFilesAlgorithm"). The numbers are stored; never reorder.
enum SettingKind : int {
    SettingKindCheckBox = 0,  // "checkBox_"
    SettingKindLineEdit = 1,  // "lineEdit_"
    SettingKindComboBox = 2,  // "comboBox_"
    SettingKindSlider = 3,    // "slider_": any slider class, the wiping knob is a dial
};
