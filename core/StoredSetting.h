#pragma once

#include "core/SettingId.h"
#include "core/SettingKind.h"

#include <QString>

// One stored option: its id, its name (the INI key in group "Settings" and
// the suffix of its widget's object name) and the kind of its widget.
struct StoredSetting
{
    SettingId id = SettingId::PrivacySettings;
    QString name;
    SettingKind kind = SettingKindCheckBox;

    // The object-name prefix of a widget kind ("checkBox_", "lineEdit_",
    // "comboBox_", "slider_"); empty for any other number.
    static QString widgetPrefix(int kind);
};
