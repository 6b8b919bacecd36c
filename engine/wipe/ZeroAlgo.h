#pragma once

#include "engine/wipe/AbstractAlgo.h"

// Method 0: one pass of zero bytes.
class ZeroAlgo : public AbstractAlgo
{
public:
    QString rawName() override;
    QString displayName() override;
    int passes() override;
    bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) override;
};
