#pragma once

// The C runtime's rand() as Windows has it, so code written against it gives
// the same numbers here: each thread keeps its own state, starting at seed 1;
// a call steps state = state * 214013 + 2531011 and returns
// (state >> 16) & 0x7FFF. No locks: the state is thread-local.

#include <QtGlobal>

#include <cstddef>

namespace platform {

constexpr int CRAND_MAX = 0x7FFF;

int crtRand();
// srand() for the calling thread.
void crtSrand(quint32 seed);
// The calling thread's state, so that work handed to another thread can go
// on with the same sequence (crtSrand there, and back again afterwards).
quint32 crtRandState();

// Fills `count` bytes, each the low 8 bits of one crtRand() call, in order,
// and leaves the thread's state where `count` calls would. The same bytes as
// the plain loop, several times faster: it steps independent lanes of the one
// sequence side by side.
void crtRandFill(unsigned char* buffer, std::size_t count);

}  // namespace platform
