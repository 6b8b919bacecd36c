/*
 * Gives each setting id its name as Latin-1 text, from a table in id order.
 */
#include "core/SettingId.h"

QString settingName(SettingId id)
{
    static const char* const names[SETTING_COUNT] = {
        "PrivacySettings",
        "WipingSpaceAlgorithm",
        "WipingFilesAlgorithm",
        "WipeMFT",
        "WipeCluster",
        "WipeDataStream",
        "WipeBeforeDeleteManualTask",
        "WipeBeforeDeleteScheduledTask",
        "EnableLogging",
        "ExplorerContextMenu",
        "RecycleBinContextMenu",
    };
    // Ids count from FIRST_SETTING_ID, so that id maps to "PrivacySettings". An invalid id gives
    // an empty text.
    return isValidSettingId(id) ? QLatin1String(names[int(id) - FIRST_SETTING_ID]) : QString();
}
