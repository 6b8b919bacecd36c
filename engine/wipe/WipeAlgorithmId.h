#pragma once

// The wiping method: the item index of the method combo box. Any value
// outside 0 to 4 is no method (0 passes, no pattern).
using WipeAlgorithmId = int;

enum WipeAlgorithm : WipeAlgorithmId {
    WIPE_ZEROS = 0,
    WIPE_PSEUDO_RANDOM = 1,
    WIPE_DOD_3 = 2,
    WIPE_DOD_7 = 3,
    WIPE_GUTMANN = 4,
};
