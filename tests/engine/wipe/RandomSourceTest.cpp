#include "engine/wipe/RandomSource.h"

#include "platform/Processes.h"
#include "platform/SystemFacts.h"
#include "platform/Threads.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

quint32 step(quint32 s) { return s * 214013u + 2531011u; }

TEST(RandomSource, StepsFromAGivenState)
{
    setRandomState(12345);
    EXPECT_EQ(nextRandom(), step(12345));
    EXPECT_EQ(nextRandom(), step(step(12345)));
    EXPECT_EQ(randomState(), step(step(12345)));
    // Wrap-around modulo 2^32.
    setRandomState(0xFFFFFFFFu);
    EXPECT_EQ(nextRandom(), quint32(0xFFFFFFFFu * 214013u + 2531011u));
}

TEST(RandomSource, FillTakesOneStepPerWordAndPerTailByte)
{
    struct Row
    {
        unsigned count;
        unsigned steps;
    };
    for (const Row row : {Row{0, 0}, Row{1, 1}, Row{4, 1}, Row{6, 3}, Row{7, 4}, Row{131072, 32768}}) {
        SCOPED_TRACE(row.count);
        setRandomState(777);
        std::vector<unsigned char> buffer(row.count + 1, 0xEE);
        EXPECT_TRUE(fillRandom(buffer.data(), row.count));
        EXPECT_EQ(randomState(), randomStateAfter(777, row.steps));
        EXPECT_EQ(buffer[row.count], 0xEE);  // nothing past the count
    }
    // Six bytes: one word, then the low bytes of the next two states.
    setRandomState(42);
    unsigned char six[6];
    fillRandom(six, 6);
    const quint32 a = step(42), b = step(a), c = step(b);
    EXPECT_EQ(qFromLittleEndian<quint32>(six), a);
    EXPECT_EQ(six[4], b & 0xFF);
    EXPECT_EQ(six[5], c & 0xFF);
}

TEST(RandomSource, LargeFillMatchesAStepByStepLoop)
{
    // Sizes around the lane width, with and without a tail.
    for (unsigned count : {28u, 32u, 33u, 35u, 64u, 100u, 4099u, 131072u, 1000003u}) {
        SCOPED_TRACE(count);
        setRandomState(0xDEADBEEF);
        std::vector<unsigned char> filled(count);
        fillRandom(filled.data(), count);

        std::vector<unsigned char> expected(count);
        quint32 s = 0xDEADBEEF;
        for (unsigned w = 0; w < count / 4; ++w) {
            s = step(s);
            qToLittleEndian(s, expected.data() + 4 * w);
        }
        for (unsigned i = count / 4 * 4; i < count; ++i) {
            s = step(s);
            expected[i] = s & 0xFF;
        }
        EXPECT_EQ(filled, expected);
        EXPECT_EQ(randomState(), s);
    }
}

TEST(RandomSource, ThreadsShareOneStreamWithoutLosingOrRepeatingValues)
{
    // Each fill reserves its steps at once, so together the threads use
    // exactly the first N values of the stream, each once.
    constexpr int kThreads = 4, kFills = 200, kWords = 257;
    setRandomState(99);
    std::vector<std::vector<quint32>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&got, t] {
            for (int i = 0; i < kFills; ++i) {
                quint32 words[kWords];
                fillRandom(reinterpret_cast<unsigned char*>(words), sizeof words);
                for (quint32 w : words)
                    got[t].push_back(qFromLittleEndian(w));
                got[t].push_back(nextRandom());
            }
        });
    }
    for (auto& t : threads)
        t.join();
    std::vector<quint32> all;
    for (auto& g : got)
        all.insert(all.end(), g.begin(), g.end());
    std::vector<quint32> expected;
    quint32 s = 99;
    for (size_t i = 0; i < all.size(); ++i)
        expected.push_back(s = step(s));
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
}

TEST(RandomSource, SeedMixesTicksIdsAndRunsTheLowTickByteSteps)
{
    platform::setTickCountSource([] { return quint64(0x100000000ull + 0x12345600u); });
    seedRandom();
    const quint32 base = 0x12345600u + platform::currentThreadId() + quint32(platform::currentProcessId());
    EXPECT_EQ(randomState(), base);  // low byte 0: no extra steps
    platform::setTickCountSource([] { return quint64(0x12345603u); });
    seedRandom();
    EXPECT_EQ(randomState(), randomStateAfter(0x12345603u + platform::currentThreadId()
                                                  + quint32(platform::currentProcessId()), 3));
    platform::setTickCountSource(nullptr);
}

TEST(RandomSource, FirstUseSeedsOnceAndAnEmptyFillDoesNot)
{
    // Needs a process whose source was never used: a fresh copy of this binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // That copy builds its own temporary world and ends without taking it
    // down (std::exit skips main's clean-up); it builds it inside this one,
    // which goes when the test ends.
    qortest::ScopedTestEnvironment parentWorld;
    parentWorld.setVar("TMPDIR", parentWorld.path());
    EXPECT_EXIT(
        {
            unsigned char b[1];
            bool ok = !randomSeeded() && fillRandom(b, 0) && !randomSeeded();
            nextRandom();
            ok = ok && randomSeeded();
            const quint32 after = randomState();
            platform::setTickCountSource([] { return quint64(5000000); });
            nextRandom();
            ok = ok && randomState() == step(after);  // not seeded again
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
