#pragma once

// The wiping methods in their flat form, and the factory of the class form.

#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/WipeAlgorithmId.h"

#include <memory>

// A new object of the method's class; none for an id outside 0 to 4.
std::unique_ptr<AbstractAlgo> createWipeAlgorithm(WipeAlgorithmId id);

// 1, 1, 3, 7, 35 for ids 0 to 4; 0 for any other id.
unsigned passCount(WipeAlgorithmId id);

// AbstractAlgo::fill without an object; random passes come from fillRandom.
// False, with the buffer untouched, for an unknown id, a pass the method does
// not have, or a null buffer with a size above 0.
bool fillPattern(WipeAlgorithmId id, unsigned pass, unsigned char* buffer, unsigned size, unsigned chunk);
