#pragma once

#include "engine/AppPlugin.h"

class WipingThread;

// The plug-in of one of the known applications, its detector and cleaner
// chosen by its exact name. The list of known names is empty until the
// applications' trace tables exist.
class KnownAppPlugin : public AppPlugin
{
public:
    explicit KnownAppPlugin(const QString& name);
    ~KnownAppPlugin() override;

    void load() override;
    // Runs the application's cleaner; true.
    bool clean(WipingThread* thread);

    static int knownNameCount();
    // The name at a 0-based index; empty outside the list.
    static QString knownName(int index);
};
