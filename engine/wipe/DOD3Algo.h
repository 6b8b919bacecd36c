/*
 * Declares DOD3Algo, whose overrides give method 2's names, pass count and pass bytes.
 */
#pragma once

#include "engine/wipe/AbstractAlgo.h"

// Method 2: zeros, ones, random.
class DOD3Algo : public AbstractAlgo
{
public:
    QString rawName() override;
    QString displayName() override;
    int passes() override;
    bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) override;
};
