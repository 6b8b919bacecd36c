#pragma once

#include "engine/wipe/AbstractAlgo.h"

// Method 1: one pass of random bytes.
class RandomAlgo : public AbstractAlgo
{
public:
    QString rawName() override;
    QString displayName() override;
    int passes() override;
    bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) override;
};
