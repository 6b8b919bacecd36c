#pragma once

#include "engine/wipe/WipeOptions.h"

// The values a cleaning run works with, taken from the option widgets on the
// GUI thread when the run starts. The worker reads only these, never a
// widget; a change in the window during the run affects the next run.
struct RunSnapshot
{
    // The task that runs; its end, running mark and switches are this task's,
    // whichever page is shown meanwhile.
    int taskIndex = -1;
    // "Files Wiping": the method, cluster tips and alternate data streams.
    WipeOptions wipeOptions;
    // "Unused Space Wiping": the method and the unused MFT records.
    WipeAlgorithmId spaceAlgorithm = WIPE_PSEUDO_RANDOM;
    bool wipeMft = false;
    // The running task's "wipe before delete" box: clear, trace cleaners
    // delete without overwriting.
    bool wipeBeforeDelete = false;
};
