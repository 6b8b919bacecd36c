#pragma once

#include "engine/wipe/WipeAlgorithmId.h"

// The options of one wipe, passed as values: the program takes them from its
// run's snapshot of the option widgets, the shell extension from the INI file.
struct WipeOptions
{
    WipeAlgorithmId algorithm = WIPE_ZEROS;
    bool clusterTips = false;  // overwrite up to the end of the last cluster, not the last sector
    bool dataStreams = false;  // also overwrite the file's named streams where the volume has them
};
