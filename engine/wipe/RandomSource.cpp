/*
 * Keeps one process-wide 32-bit linear congruential state in an atomic, seeded lazily under a
 * mutex. Callers never step the state one value at a time under a lock. Instead, reserveSteps
 * advances it by k steps in one compare-and-swap, using stepPower to build the k-fold step as a
 * single affine map, and the caller then computes those k values privately. fillRandom spreads
 * this work over eight interleaved lanes.
 */
#include "engine/wipe/RandomSource.h"

#include "platform/CursorPosition.h"
#include "platform/Processes.h"
#include "platform/SystemFacts.h"
#include "platform/Threads.h"

#include <QtEndian>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr quint32 kMultiplier = 214013u;
constexpr quint32 kIncrement = 2531011u;

// The flag is stored with release after the state, so a thread whose acquire load sees true also
// sees the seeded state.
std::atomic<quint32> randomStateValue{0};
std::atomic<bool> randomSeededFlag{false};
std::mutex seedMutex;

// x -> a * x + c (mod 2^32).
struct Affine
{
    quint32 a;
    quint32 c;
    // Unsigned 32-bit arithmetic wraps, which is the reduction modulo 2^32.
    quint32 operator()(quint32 x) const { return a * x + c; }
};

constexpr Affine kStep{kMultiplier, kIncrement};

// g after f.
Affine then(const Affine& f, const Affine& g) { return {g.a * f.a, g.a * f.c + g.c}; }

// The step composed `steps` times.
Affine stepPower(quint64 steps)
{
    // Square-and-multiply. For steps = 5 (binary 101), result takes step^1, square becomes step^2
    // and then step^4, and result becomes step^5 after three rounds. Powers of one map commute, so
    // the order of composition does not matter.
    Affine result{1, 0};
    Affine square = kStep;
    while (steps) {
        if (steps & 1)
            result = then(result, square);
        square = then(square, square);
        steps >>= 1;
    }
    return result;
}

void ensureSeeded()
{
    // The lock-free check makes the common case cheap. The second check, under the lock, lets only
    // one thread seed.
    if (randomSeededFlag.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(seedMutex);
    if (!randomSeededFlag.load(std::memory_order_acquire))
        seedRandom();
}

// Takes `steps` steps of the shared stream at once; returns the state before them.
quint32 reserveSteps(quint64 steps)
{
    const Affine jump = stepPower(steps);
    quint32 before = randomStateValue.load(std::memory_order_relaxed);
    // When the exchange fails, `before` is reloaded with the current state and the jump is
    // retried. The caller then owns the values before+1 to before+steps of the stream, and no
    // other thread receives them.
    while (!randomStateValue.compare_exchange_weak(before, jump(before), std::memory_order_relaxed))
        ;
    return before;
}

constexpr int kLanes = 8;

}  // namespace

void seedRandom()
{
    const quint32 t = platform::tickCount();
    int x = 0;
    int y = 0;
    if (!platform::cursorPosition(&x, &y))
        x = y = 0;
    quint32 state = t + platform::currentThreadId() + static_cast<quint32>(platform::currentProcessId())
                    + static_cast<quint32>(y) + static_cast<quint32>(x);
    // Between 0 and 255 further steps, depending on the tick count.
    state = stepPower(t & 0xFF)(state);
    randomStateValue.store(state, std::memory_order_relaxed);
    randomSeededFlag.store(true, std::memory_order_release);
}

quint32 nextRandom()
{
    ensureSeeded();
    // Applying one step to the state before the reservation gives the state the reservation
    // stored.
    return kStep(reserveSteps(1));
}

bool fillRandom(unsigned char* buffer, unsigned count)
{
    // No step is taken and no seeding happens.
    if (count == 0 || !buffer)
        return true;
    ensureSeeded();
    const unsigned words = count / 4;
    const unsigned rest = count % 4;
    // For example, count 10 gives 2 words and 2 remaining bytes, so 4 steps are reserved.
    quint32 last = reserveSteps(quint64(words) + rest);

    // Eight lanes of the same stream: lane j yields words j, j + 8, j + 16, ...
    // so the multiplications do not wait on each other.
    unsigned w = 0;
    if (words >= kLanes) {
        quint32 lane[kLanes];
        // The lanes start with the first eight values after `last`.
        lane[0] = kStep(last);
        for (int j = 1; j < kLanes; ++j)
            lane[j] = kStep(lane[j - 1]);
        // Advancing every lane by eight steps gives the next block of eight consecutive values.
        const Affine jump = stepPower(kLanes);
        for (; w + kLanes <= words; w += kLanes) {
            quint32 out[kLanes];
            for (int j = 0; j < kLanes; ++j)
                out[j] = qToLittleEndian(lane[j]);
            std::memcpy(buffer + 4 * quint64(w), out, sizeof out);
            // `last` tracks the final value written, so the loops after this one continue the
            // stream without a gap.
            last = lane[kLanes - 1];
            for (int j = 0; j < kLanes; ++j)
                lane[j] = jump.a * lane[j] + jump.c;
        }
    }
    // Handles the words left over after the last full block of eight, or every word when there are
    // fewer than eight.
    for (; w < words; ++w) {
        last = kStep(last);
        qToLittleEndian(last, buffer + 4 * quint64(w));
    }
    unsigned char* tail = buffer + 4 * quint64(words);
    for (unsigned i = 0; i < rest; ++i) {
        last = kStep(last);
        tail[i] = static_cast<unsigned char>(last & 0xFF);
    }
    return true;
}

void setRandomState(quint32 state)
{
    // Holding seedMutex keeps a concurrent first seeding from overwriting this state after it is
    // set.
    std::lock_guard<std::mutex> lock(seedMutex);
    randomStateValue.store(state, std::memory_order_relaxed);
    randomSeededFlag.store(true, std::memory_order_release);
}

quint32 randomState() { return randomStateValue.load(std::memory_order_relaxed); }

bool randomSeeded() { return randomSeededFlag.load(std::memory_order_acquire); }

// Pure calculation. The shared state is neither read nor changed.
quint32 randomStateAfter(quint32 state, quint64 steps) { return stepPower(steps)(state); }
