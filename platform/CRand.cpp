#include "platform/CRand.h"

namespace platform {

namespace {

constexpr quint32 kMultiplier = 214013u;
constexpr quint32 kIncrement = 2531011u;
// Lanes of the one sequence stepped side by side by crtRandFill: enough to
// fill whole vector registers.
constexpr int kLanes = 32;

thread_local quint32 crtState = 1;

struct Jump
{
    quint32 multiplier;
    quint32 increment;
};

// The step composed n times: state -> state * multiplier + increment.
constexpr Jump jumpOf(int n)
{
    Jump jump{1u, 0u};
    for (int i = 0; i < n; ++i)
        jump = {jump.multiplier * kMultiplier, jump.increment * kMultiplier + kIncrement};
    return jump;
}

constexpr Jump kLaneJump = jumpOf(kLanes);

inline quint32 step(quint32 state)
{
    return state * kMultiplier + kIncrement;
}

// The step composed n times, by squaring: O(log n).
Jump jumpPower(std::size_t n)
{
    Jump result{1u, 0u};
    Jump power{kMultiplier, kIncrement};
    while (n > 0) {
        if (n & 1)
            result = {result.multiplier * power.multiplier, result.increment * power.multiplier + power.increment};
        power = {power.multiplier * power.multiplier, power.increment * power.multiplier + power.increment};
        n >>= 1;
    }
    return result;
}

inline quint32 jump(quint32 state, Jump j)
{
    return state * j.multiplier + j.increment;
}

}  // namespace

int crtRand()
{
    crtState = step(crtState);
    return static_cast<int>((crtState >> 16) & 0x7FFFu);
}

void crtSrand(quint32 seed)
{
    crtState = seed;
}

quint32 crtRandState()
{
    return crtState;
}

// On x86-64 the fill is also built for AVX2, chosen at load time where the
// processor has it; elsewhere the compiler's default vectors serve.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__SANITIZE_ADDRESS__)
#define QOR_FILL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QOR_FILL_CLONES
#endif

QOR_FILL_CLONES
void crtRandFill(unsigned char* buffer, std::size_t count)
{
    std::size_t done = 0;
    const std::size_t rounds = count / kLanes;
    if (rounds > 0) {
        // Lane j holds the state of call done + j + 1; every round moves each
        // lane on by kLanes calls. The lanes do not depend on one another, so
        // the compiler keeps them in vector registers.
        quint32 lanes[kLanes];
        quint32 s = crtState;
        for (int j = 0; j < kLanes; ++j) {
            s = step(s);
            lanes[j] = s;
        }
        for (std::size_t r = 0; r < rounds; ++r) {
            for (int j = 0; j < kLanes; ++j) {
                buffer[done + j] = static_cast<unsigned char>(lanes[j] >> 16);
                lanes[j] = lanes[j] * kLaneJump.multiplier + kLaneJump.increment;
            }
            done += kLanes;
        }
        // After `done` calls the state is that of the last call made.
        crtState = jump(crtState, jumpPower(done));
    }
    for (; done < count; ++done) {
        crtState = step(crtState);
        buffer[done] = static_cast<unsigned char>(crtState >> 16);
    }
}

}  // namespace platform
