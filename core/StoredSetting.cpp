/*
 * Maps a widget kind to the object-name prefix that, joined with a stored option's name, names
 * that option's widget.
 */
#include "core/StoredSetting.h"

QString StoredSetting::widgetPrefix(int kind)
{
    switch (kind) {
    case SettingKindCheckBox:
        return QStringLiteral("checkBox_");
    case SettingKindLineEdit:
        return QStringLiteral("lineEdit_");
    case SettingKindComboBox:
        return QStringLiteral("comboBox_");
    case SettingKindSlider:
        return QStringLiteral("slider_");
    default:
        return QString();
    }
}
