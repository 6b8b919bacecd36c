#pragma once

// A wiping method as an object: its pass count and the bytes of each pass.
// The Qt-file wiper uses passes() and fill(); the three names are part of
// the interface. Random passes draw on fillRandomBytes (the C runtime's
// rand), unlike the flat form fillPattern, which uses the flat random source.

#include "engine/wipe/WipeAlgorithmId.h"

#include <QString>

class AbstractAlgo
{
public:
    // Objects are owned through this base (createWipeAlgorithm).
    virtual ~AbstractAlgo();

    // The raw name, cached on the first call.
    virtual QString name();
    // "Zeros", "Pseudo-random", "DoD 5220.22-M (3)", ...
    virtual QString rawName() = 0;
    // The translated name, cached on the first call.
    virtual QString displayName() = 0;
    virtual int passes() = 0;
    // Fills `size` bytes with pass `pass` (0-based) for write chunk `chunk`
    // (0-based within the pass). False, with the buffer untouched, for a pass
    // the method does not have, a negative size, or a null buffer with a size
    // above 0.
    virtual bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) = 0;

    // `count` bytes, each the low 8 bits of one call of the C runtime's rand.
    static bool fillRandomBytes(unsigned char* buffer, unsigned count);

protected:
    bool fillPass(WipeAlgorithmId id, int pass, unsigned char* buffer, int size, unsigned chunk);

    QString m_name;
    QString m_displayName;
};
