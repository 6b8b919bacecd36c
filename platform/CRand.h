#pragma once

// The C runtime's rand() as Windows has it, so code written against it gives
// the same numbers here: each thread keeps its own state, starting at seed 1;
// a call steps state = state * 214013 + 2531011 and returns
// (state >> 16) & 0x7FFF. No locks: the state is thread-local.

#include <QtGlobal>

namespace platform {

constexpr int CRAND_MAX = 0x7FFF;

int crtRand();
// srand() for the calling thread.
void crtSrand(quint32 seed);

}  // namespace platform
