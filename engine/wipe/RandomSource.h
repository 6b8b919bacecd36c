#pragma once

// The flat wiper's random source: one 32-bit linear congruential generator
// per process (state = state * 214013 + 2531011, modulo 2^32), seeded once
// at its first use from the tick count, the thread and process ids and the
// pointer position. It feeds the random passes of fillPattern and the random
// names. Not cryptographically strong.
//
// All threads share the state. A fill reserves all the steps it needs with
// one atomic compare-and-swap (the state after k steps is the step composed
// k times) and then computes those values on its own, so every value is the
// step formula applied to the one before it in the shared stream.

#include <QtGlobal>

// Seeds the state: t = tick count, state = t + thread id + process id + y + x
// (the pointer position, (0, 0) where it cannot be read), then t & 0xFF steps.
void seedRandom();

// One step (seeding first when needed); returns the new state.
quint32 nextRandom();

// Fills `count` bytes: count / 4 little-endian words of one step each, then
// the low byte of one step for each remaining byte. Always true; a count of
// 0 takes no step and does not seed.
bool fillRandom(unsigned char* buffer, unsigned count);

// For tests and benchmarks: set the state (and count it as seeded), read it.
void setRandomState(quint32 state);
quint32 randomState();
bool randomSeeded();
// The state after `steps` steps from `state`, without touching the source.
quint32 randomStateAfter(quint32 state, quint64 steps);
