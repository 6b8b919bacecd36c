#include "platform/CRand.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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

// The lane fill gives the bytes of the plain loop and leaves the state where
// the loop would, whatever the length and wherever the sequence stands.
TEST(CRand, FillMatchesOneCallPerByte)
{
    for (const std::size_t count : {0, 1, 15, 16, 17, 63, 64, 65, 1000, 1024, 4099}) {
        platform::crtSrand(0xDEADBEEFu + quint32(count));
        std::vector<unsigned char> expected(count + 1);
        for (std::size_t i = 0; i < count; ++i)
            expected[i] = static_cast<unsigned char>(platform::crtRand() & 0xFF);
        const int nextExpected = platform::crtRand();

        platform::crtSrand(0xDEADBEEFu + quint32(count));
        std::vector<unsigned char> filled(count + 1, 0x5A);
        platform::crtRandFill(filled.data(), count);
        EXPECT_EQ(filled[count], 0x5A) << "wrote past " << count;
        filled[count] = expected[count];
        EXPECT_EQ(filled, expected) << count << " bytes";
        EXPECT_EQ(platform::crtRand(), nextExpected) << count << " bytes";
    }
}

}  // namespace
