/*
 * Checks that the two ways of writing a wipe pass produce the same bytes for each method, pass and
 * chunk in the table: the flat fillPattern call and the object from createWipeAlgorithm.
 * Fixed-byte passes must fill the whole buffer with that byte. Random passes differ by source: the
 * flat form draws four bytes per step from the linear congruential state set by setRandomState,
 * while the object form uses one C runtime rand call per byte. The remaining tests cover pass
 * counts, unknown methods, empty or null buffers and method names. They require that any failing
 * call leaves the buffer unchanged.
 */
#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/RandomSource.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/CRand.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <thread>
#include <vector>

namespace {

// -1 in `byte` means "random bytes of the form's source".
struct PassRow
{
    WipeAlgorithmId id;
    // Pass index within the method, counted from 0.
    unsigned pass;
    // Chunk index passed as the last argument; some Gutmann passes rotate their byte by it.
    unsigned chunk;
    int byte;
};

// Gutmann passes 6 to 8 cycle through 0x92, 0x49 and 0x24 by chunk, each pass starting at a
// different byte. So pass 6, chunk 4 gives 0x49, since 4 mod 3 = 1. Passes 27 to 30 cycle the same
// way with their own bytes.
const PassRow kPassRows[] = {
    {WIPE_ZEROS, 0, 0, 0x00},        {WIPE_ZEROS, 5, 3, 0x00},         {WIPE_PSEUDO_RANDOM, 0, 0, -1},
    {WIPE_PSEUDO_RANDOM, 9, 1, -1},  {WIPE_DOD_3, 0, 0, 0x00},         {WIPE_DOD_3, 1, 4, 0xFF},
    {WIPE_DOD_3, 2, 0, -1},          {WIPE_DOD_7, 0, 0, 0x35},         {WIPE_DOD_7, 1, 0, 0xCA},
    {WIPE_DOD_7, 2, 0, 0x97},        {WIPE_DOD_7, 3, 0, 0x68},         {WIPE_DOD_7, 4, 0, 0xAC},
    {WIPE_DOD_7, 5, 0, 0x53},        {WIPE_DOD_7, 6, 0, -1},           {WIPE_GUTMANN, 0, 0, -1},
    {WIPE_GUTMANN, 3, 0, -1},        {WIPE_GUTMANN, 4, 0, 0x55},       {WIPE_GUTMANN, 5, 0, 0xAA},
    {WIPE_GUTMANN, 6, 0, 0x92},      {WIPE_GUTMANN, 6, 1, 0x49},       {WIPE_GUTMANN, 6, 2, 0x24},
    {WIPE_GUTMANN, 6, 4, 0x49},      {WIPE_GUTMANN, 7, 0, 0x49},       {WIPE_GUTMANN, 7, 1, 0x24},
    {WIPE_GUTMANN, 7, 2, 0x92},      {WIPE_GUTMANN, 8, 0, 0x24},       {WIPE_GUTMANN, 8, 1, 0x92},
    {WIPE_GUTMANN, 8, 2, 0x49},      {WIPE_GUTMANN, 9, 0, 0x00},       {WIPE_GUTMANN, 10, 7, 0x11},
    {WIPE_GUTMANN, 17, 0, 0x88},     {WIPE_GUTMANN, 24, 0, 0xFF},      {WIPE_GUTMANN, 25, 0, 0x92},
    {WIPE_GUTMANN, 26, 0, 0x49},     {WIPE_GUTMANN, 27, 0, 0x24},      {WIPE_GUTMANN, 27, 1, 0x92},
    {WIPE_GUTMANN, 27, 2, 0x49},     {WIPE_GUTMANN, 27, 3, 0x24},      {WIPE_GUTMANN, 28, 0, 0x6D},
    {WIPE_GUTMANN, 28, 1, 0xB6},     {WIPE_GUTMANN, 28, 2, 0xDB},      {WIPE_GUTMANN, 29, 0, 0xB6},
    {WIPE_GUTMANN, 29, 1, 0xDB},     {WIPE_GUTMANN, 29, 2, 0x6D},      {WIPE_GUTMANN, 30, 0, 0xDB},
    {WIPE_GUTMANN, 30, 1, 0x6D},     {WIPE_GUTMANN, 30, 2, 0xB6},      {WIPE_GUTMANN, 31, 0, -1},
    {WIPE_GUTMANN, 34, 0, -1},
};

constexpr int kSize = 1000;  // not a multiple of 4, so the random tail is covered too

// Replays the generator from the given state. Each step fills four bytes, lowest byte of the state
// first, and leftover bytes take one step each, keeping only the low byte.
QByteArray expectedRandomFlat(quint32 state)
{
    QByteArray out(kSize, '\0');
    for (int i = 0; i < kSize / 4; ++i) {
        state = state * 214013u + 2531011u;
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = char((state >> (8 * b)) & 0xFF);
    }
    for (int i = kSize / 4 * 4; i < kSize; ++i) {
        state = state * 214013u + 2531011u;
        out[i] = char(state & 0xFF);
    }
    return out;
}

// One rand call per byte, keeping the low eight bits; callers run it on a fresh thread so the
// stream starts at seed 1.
QByteArray expectedRandomClass()
{
    QByteArray out(kSize, '\0');
    for (int i = 0; i < kSize; ++i)
        out[i] = char(platform::crtRand() & 0xFF);
    return out;
}

class PassBytes : public ::testing::TestWithParam<PassRow>
{
};

TEST_P(PassBytes, FlatAndClassFormsWriteThePassTable)
{
    const PassRow row = GetParam();
    // Both buffers start as 0x5A, so a pass that writes only part of them shows up in the
    // comparison.
    QByteArray flat(kSize, '\x5A');
    setRandomState(0xC0FFEE);
    ASSERT_TRUE(fillPattern(row.id, row.pass, reinterpret_cast<unsigned char*>(flat.data()), kSize, row.chunk));

    auto algo = createWipeAlgorithm(row.id);
    ASSERT_TRUE(algo);
    QByteArray object(kSize, '\x5A');
    // Each thread's rand starts at seed 1: a fresh thread gives the expected stream.
    std::thread([&] {
        platform::crtSrand(1);
        ASSERT_TRUE(algo->fill(int(row.pass), reinterpret_cast<unsigned char*>(object.data()), kSize, row.chunk));
    }).join();

    if (row.byte >= 0) {
        EXPECT_EQ(flat, QByteArray(kSize, char(row.byte)));
        EXPECT_EQ(object, QByteArray(kSize, char(row.byte)));
    } else {
        EXPECT_EQ(flat, expectedRandomFlat(0xC0FFEE));
        QByteArray expected;
        // Computed in its own new thread, whose rand starts at seed 1 like the thread seeded
        // explicitly above.
        std::thread([&] { expected = expectedRandomClass(); }).join();
        EXPECT_EQ(object, expected);
    }
}

// Names each case from its method id, pass and chunk, so a failing row can be found in the output.
INSTANTIATE_TEST_SUITE_P(WipeAlgorithms, PassBytes, ::testing::ValuesIn(kPassRows),
                         [](const ::testing::TestParamInfo<PassRow>& info) {
                             return "Method" + std::to_string(info.param.id) + "Pass" +
                                    std::to_string(info.param.pass) + "Chunk" + std::to_string(info.param.chunk);
                         });

TEST(WipeAlgorithms, PassCountsAndMissingPassesWriteNothing)
{
    struct Row
    {
        WipeAlgorithmId id;
        unsigned passes;
        unsigned missingPass;  // first pass the method does not have (0 = accepts every pass)
    };
    // Ids 7 and -1 are unknown: they get no passes, no object and a failing fillPattern.
    const Row rows[] = {{WIPE_ZEROS, 1, 0},  {WIPE_PSEUDO_RANDOM, 1, 0}, {WIPE_DOD_3, 3, 3},
                        {WIPE_DOD_7, 7, 7},  {WIPE_GUTMANN, 35, 35},     {7, 0, 0}, {-1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(passCount(row.id), row.passes);
        auto algo = createWipeAlgorithm(row.id);
        EXPECT_EQ(bool(algo), row.passes > 0);
        if (algo) {
            EXPECT_EQ(algo->passes(), int(row.passes));
        }
        unsigned char buffer[64];
        std::memset(buffer, 0x77, sizeof buffer);
        if (row.passes == 0) {
            EXPECT_FALSE(fillPattern(row.id, 0, buffer, sizeof buffer, 0));
        } else if (row.missingPass > 0) {
            EXPECT_FALSE(fillPattern(row.id, row.missingPass, buffer, sizeof buffer, 0));
            EXPECT_FALSE(algo->fill(int(row.missingPass), buffer, sizeof buffer, 0));
        }
        // Every failing call must leave all 64 bytes at 0x77; methods that accept every pass are
        // only queried, so they write nothing either.
        EXPECT_EQ(std::count(buffer, buffer + sizeof buffer, 0x77), long(sizeof buffer));
    }
}

TEST(WipeAlgorithms, EmptyAndUnwritableBuffers)
{
    for (WipeAlgorithmId id = WIPE_ZEROS; id <= WIPE_GUTMANN; ++id) {
        SCOPED_TRACE(id);
        auto algo = createWipeAlgorithm(id);
        unsigned char buffer[4] = {1, 2, 3, 4};
        // A zero-length fill succeeds and writes nothing; a null buffer or a negative length
        // fails.
        EXPECT_TRUE(fillPattern(id, 0, buffer, 0, 0));
        EXPECT_TRUE(algo->fill(0, buffer, 0, 0));
        EXPECT_EQ(buffer[0], 1);
        // A null buffer stands for one that cannot be written.
        EXPECT_FALSE(fillPattern(id, 0, nullptr, 16, 0));
        EXPECT_FALSE(algo->fill(0, nullptr, 16, 0));
        EXPECT_FALSE(algo->fill(0, buffer, -1, 0));
    }
}

TEST(WipeAlgorithms, NamesRawAndTranslated)
{
    const char* raw[] = {"Zeros", "Pseudo-random", "DoD 5220.22-M (3)", "DoD 5200.28-STD (7)", "Peter Gutmann (35)"};
    const char* shown[] = {"Zero", "Pseudo-random", "DoD 5220.22-M (3)", "DoD 5200.28-STD (7)", "Peter Gutmann (35)"};
    for (WipeAlgorithmId id = WIPE_ZEROS; id <= WIPE_GUTMANN; ++id) {
        auto algo = createWipeAlgorithm(id);
        EXPECT_EQ(algo->rawName(), QString(raw[id]));
        EXPECT_EQ(algo->name(), QString(raw[id]));
        EXPECT_EQ(algo->name(), QString(raw[id]));  // cached
        // Only the zeros method has a display name that differs from its raw name.
        EXPECT_EQ(algo->displayName(), QString(shown[id]));
    }
}

}  // namespace
