/*
 * Builds the table of stored-option descriptors: the constructor walks the ids in order, taking
 * each name from settingName and each widget kind from a fixed per-id table, and the destructor
 * frees every descriptor it made.
 */
#include "core/StoredSettingsController.h"

#include <QCoreApplication>

namespace {

// The widget kind of each id, in id order.
constexpr SettingKind kKinds[SETTING_COUNT] = {
    SettingKindSlider,    // PrivacySettings
    SettingKindComboBox,  // WipingSpaceAlgorithm
    SettingKindComboBox,  // WipingFilesAlgorithm
    SettingKindCheckBox,  // WipeMFT
    SettingKindCheckBox,  // WipeCluster
    SettingKindCheckBox,  // WipeDataStream
    SettingKindCheckBox,  // WipeBeforeDeleteManualTask
    SettingKindCheckBox,  // WipeBeforeDeleteScheduledTask
    SettingKindCheckBox,  // EnableLogging
    SettingKindCheckBox,  // ExplorerContextMenu
    SettingKindCheckBox,  // RecycleBinContextMenu
};

}  // namespace

StoredSettingsController::StoredSettingsController()
{
    QCoreApplication::setApplicationName(QStringLiteral("Fendrel"));
    for (int id = FIRST_SETTING_ID; id <= LAST_SETTING_ID; ++id) {
        auto* setting = new StoredSetting;
        setting->id = SettingId(id);
        setting->name = settingName(setting->id);
        // kKinds is indexed from zero, so FIRST_SETTING_ID reads entry 0; a new id needs its kind
        // at the matching position in that table.
        setting->kind = kKinds[id - FIRST_SETTING_ID];
        settings.append(setting);
    }
    count = settings.size();
}

StoredSettingsController::~StoredSettingsController()
{
    qDeleteAll(settings);
}
