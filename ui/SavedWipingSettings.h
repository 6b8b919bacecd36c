#pragma once

// The five wiping widgets' values that the wiping knob saves when it moves to
// a preset and restores when it moves to "Custom". The defaults are those the
// form starts with, so "Custom" before any preset brings back the defaults.
struct SavedWipingSettings
{
    bool wipeMft = true;
    bool wipeCluster = true;
    bool wipeDataStream = true;
    int filesAlgorithm = 1;  // "Pseudo-random"
    int spaceAlgorithm = 1;
};
