#pragma once

// The stored option values, by id. Each id's name is its INI key in group
// "Settings" and the suffix of its option widget's object name.

#include <QString>

enum class SettingId : int {
    PrivacySettings = 1,
    WipingSpaceAlgorithm = 2,
    WipingFilesAlgorithm = 3,
    WipeMFT = 4,
    WipeCluster = 5,
    WipeDataStream = 6,
    WipeBeforeDeleteManualTask = 7,
    WipeBeforeDeleteScheduledTask = 8,
    EnableLogging = 9,
    ExplorerContextMenu = 10,
    RecycleBinContextMenu = 11,
};

constexpr int FIRST_SETTING_ID = 1;
constexpr int LAST_SETTING_ID = 11;
constexpr int SETTING_COUNT = LAST_SETTING_ID - FIRST_SETTING_ID + 1;

constexpr bool isValidSettingId(SettingId id)
{
    return int(id) >= FIRST_SETTING_ID && int(id) <= LAST_SETTING_ID;
}

// The INI key of an id; an empty text for an id outside 1..11.
QString settingName(SettingId id);
