#pragma once

// The pass table shared by the class form (AbstractAlgo) and the flat form
// (fillPattern) of the wiping methods: they differ only in where random
// bytes come from.

#include "engine/wipe/WipeAlgorithmId.h"

#include <QtGlobal>

struct WipePass
{
    enum Kind
    {
        None,    // the method has no such pass
        Byte,    // every byte is bytes[0]
        Random,  // random bytes
        Triple,  // bytes[chunk index % 3] for the whole chunk
    };
    Kind kind = None;
    quint8 bytes[3] = {0, 0, 0};
};

// The pass (0-based) of a method; None for a pass or method that does not exist.
WipePass wipePass(WipeAlgorithmId id, unsigned pass);

// Fills a buffer with one pass of one chunk; random bytes come from
// `random`. False (buffer untouched) for a missing pass, or a null buffer
// with a size above 0.
bool fillWipePass(const WipePass& pass, unsigned char* buffer, quint64 size, unsigned chunk,
                  bool (*random)(unsigned char* buffer, unsigned count));
