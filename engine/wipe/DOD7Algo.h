#pragma once

#include "engine/wipe/AbstractAlgo.h"

// Method 3: six fixed bytes, then random.
class DOD7Algo : public AbstractAlgo
{
public:
    QString rawName() override;
    QString displayName() override;
    int passes() override;
    bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) override;
};
