#include "platform/CRand.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CRand, EveryThreadStartsAtSeedOneWithTheWindowsSequence)
{
    // The first values of the Windows C runtime's rand() after srand(1).
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    int fresh[8];
    std::thread([&fresh] {
        for (int& v : fresh)
            v = platform::crtRand();
    }).join();
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(fresh)));

    // Threads keep their own state: a second fresh thread starts over.
    int again = 0;
    std::thread([&again] { again = platform::crtRand(); }).join();
    EXPECT_EQ(again, 41);

    platform::crtSrand(1);
    EXPECT_EQ(platform::crtRand(), 41);
    EXPECT_LE(platform::crtRand(), platform::CRAND_MAX);
}

}  // namespace
