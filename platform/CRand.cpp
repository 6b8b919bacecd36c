#include "platform/CRand.h"

namespace platform {

namespace {

constexpr quint32 kMultiplier = 214013u;
constexpr quint32 kIncrement = 2531011u;
// Lanes of the one sequence stepped side by side by crtRandFill: enough to
// fill several whole vector registers, so that each multiplication's latency
// is hidden behind the others.
constexpr int kLanes = 64;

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

// Lane j starts at the state of call j + 1: the step composed j + 1 times,
// worked out once, so the lanes start from the state side by side rather
// than one after the other (a fill is often only a kibibyte).
struct LaneStarts
{
    quint32 multiplier[kLanes];
    quint32 increment[kLanes];
};

constexpr LaneStarts laneStarts()
{
    LaneStarts starts{};
    for (int j = 0; j < kLanes; ++j) {
        const Jump jump = jumpOf(j + 1);
        starts.multiplier[j] = jump.multiplier;
        starts.increment[j] = jump.increment;
    }
    return starts;
}

constexpr LaneStarts kLaneStarts = laneStarts();

inline quint32 step(quint32 state)
{
    return state * kMultiplier + kIncrement;
}

// The step undone: the multiplier is odd, so it has an inverse modulo 2^32
// (Newton's iteration, each round doubling the bits that are right).
constexpr quint32 inverseOf(quint32 odd)
{
    quint32 inverse = odd;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - odd * inverse;
    return inverse;
}

constexpr Jump kStepBack{inverseOf(kMultiplier), 0u - inverseOf(kMultiplier) * kIncrement};
static_assert(kStepBack.multiplier * kMultiplier == 1u, "the step's inverse");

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

// On x86-64 the fill is also built for AVX-512 (the byte stores need its
// BW part, hence GCC's x86-64-v4; Clang names the base set), for AVX2 and
// for SSE4.1 (the first with a 32-bit vector multiply: three times the plain
// SSE2 build), chosen at load time by what the processor has; elsewhere the
// compiler's default vectors serve. Sanitizer builds keep to the default:
// the load-time choice runs before a sanitizer's runtime is set up, and
// ThreadSanitizer's hooks in it crash the program at its start.
#if defined(__x86_64__) && defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QOR_FILL_CLONES __attribute__((target_clones("avx512f", "avx2", "sse4.1", "default")))
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QOR_FILL_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "arch=x86-64-v2", "default")))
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
        const quint32 start = crtState;
        for (int j = 0; j < kLanes; ++j)
            lanes[j] = start * kLaneStarts.multiplier[j] + kLaneStarts.increment[j];
        for (std::size_t r = 0; r < rounds; ++r) {
            for (int j = 0; j < kLanes; ++j) {
                buffer[done + j] = static_cast<unsigned char>(lanes[j] >> 16);
                lanes[j] = lanes[j] * kLaneJump.multiplier + kLaneJump.increment;
            }
            done += kLanes;
        }
        // Lane 0 now holds the state of call done + 1; the state after
        // `done` calls is the one before it.
        crtState = jump(lanes[0], kStepBack);
    }
    for (; done < count; ++done) {
        crtState = step(crtState);
        buffer[done] = static_cast<unsigned char>(crtState >> 16);
    }
}

}  // namespace platform
