#pragma once

#include "engine/AppPlugin.h"

class WipingThread;

// The plug-in of one of the known applications, its detector and cleaner
// chosen by its exact name (case-sensitive) from the applications' table.
class KnownAppPlugin : public AppPlugin
{
public:
    explicit KnownAppPlugin(const QString& name);
    ~KnownAppPlugin() override;

    void load() override;
    // Writes the application's line to the log (through the worker, or
    // straight to the log without one), then removes its traces. True,
    // whatever was found or removed.
    bool clean(WipingThread* thread);

    static int knownNameCount();
    // The name at a 0-based index, in the table's order; empty outside it.
    static QString knownName(int index);
    // The application's saved tick: 0 to 31 are the bits of
    // "Task<n>StateApp", 32 is bit 0 of "Task<n>StateApp2"; -1 for a name
    // not in the table.
    static int stateBit(const QString& name);
};
