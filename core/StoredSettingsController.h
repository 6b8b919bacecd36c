#pragma once

#include "core/StoredSetting.h"

#include <QVector>

// The table of the eleven stored options, in id order, which is also the
// order of their keys in the settings file.
class StoredSettingsController
{
public:
    // Sets the application name ("Fendrel") and builds the descriptors.
    StoredSettingsController();
    virtual ~StoredSettingsController();
    StoredSettingsController(const StoredSettingsController&) = delete;
    StoredSettingsController& operator=(const StoredSettingsController&) = delete;

protected:
    int count = 0;
    // Whether a first run has been seen (see SettingsController::isFirstRun).
    bool firstRunCached = false;
    // Owned; ids 1..11 in order.
    QVector<StoredSetting*> settings;
};
