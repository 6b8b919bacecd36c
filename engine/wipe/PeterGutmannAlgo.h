/*
 * Declares the 35-pass Gutmann method as an AbstractAlgo: its names, pass count and buffer fill.
 */
#pragma once

#include "engine/wipe/AbstractAlgo.h"

// Method 4: Peter Gutmann's 35 passes.
class PeterGutmannAlgo : public AbstractAlgo
{
public:
    QString rawName() override;
    QString displayName() override;
    int passes() override;
    bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) override;
};
