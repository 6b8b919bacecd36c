/*
 * Checks three removal helpers: the room a name has under a length cap, the shape and exact
 * content of generated random names, and the three-way answer of the folder-empty check. The name
 * tests fix the platform tick count and reset it to nullptr at the end, so later tests get the
 * normal source back. The known-state test also seeds the random state and replays the same linear
 * congruential steps to build the expected name.
 */
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/RandomSource.h"

#include "platform/SystemFacts.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

namespace {

// The rows expect min(cap, 255 − length), floored at zero: length 20 with cap 252 gives 235,
// length 20 with cap 63 gives 63, and length 256 gives 0.
TEST(RemovalBasics, NameRoom)
{
    struct Row
    {
        int length, cap, room;
    };
    for (const Row row : {Row{20, 252, 235}, Row{20, 63, 63}, Row{250, 252, 5}, Row{255, 252, 0}, Row{256, 252, 0},
                          Row{1000, 63, 0}, Row{0, 252, 252}}) {
        EXPECT_EQ(nameRoom(row.length, row.cap), row.room) << row.length << " " << row.cap;
    }
}

TEST(RemovalBasics, RandomNameShape)
{
    platform::setTickCountSource([] { return quint64(0xABCDEF); });
    // Two table characters, the filler run at position 4, then the numbers.
    const QRegularExpression shape(
        QStringLiteral("^[{_@z]{2}[0-9A-F]{2}[~$]*[0-9A-F]{6}[0-9a-f]{4,}\\d+\\.[0-9A-F]+$"));
    for (int i = 0; i < 200; ++i) {
        // Rounds 0 to 25 repeat, so each round number is tried several times.
        const int round = i % 26;
        const QString bare = makeRandomName(round, 0);
        EXPECT_TRUE(shape.match(bare).hasMatch()) << bare.toStdString();
        EXPECT_LT(bare.size(), 30);
        const QString padded = makeRandomName(round, 30);
        ASSERT_EQ(padded.size(), 30) << padded.toStdString();
        EXPECT_TRUE(shape.match(padded).hasMatch()) << padded.toStdString();
        EXPECT_TRUE(padded.at(4) == '~' || padded.at(4) == '$');
        EXPECT_EQ(makeRandomName(round, 252).size(), 252);
    }
    // The round number stands before the dot.
    EXPECT_TRUE(makeRandomName(17, 0).contains(QRegularExpression(QStringLiteral("17\\.[0-9A-F]+$"))));
    platform::setTickCountSource(nullptr);
}

TEST(RemovalBasics, RandomNameFromAKnownState)
{
    platform::setTickCountSource([] { return quint64(0x10); });
    setRandomState(0);
    quint32 s = 0;
    auto next = [&s] { return s = s * 214013u + 2531011u; };
    // Draws are taken in the order the generator is expected to use them: a 16-bit value added to
    // the tick count, then the eight-digit number, a shift of 0 or 8, two values for the table
    // characters, and finally the 16-bit number after the dot.
    const quint32 c = next() & 0xFFFF, f = 0x10 + c, d = next(), sh = next() & 8, e = next(), g = next(),
                  h = next() & 0xFFFF;
    // Masking with 9 leaves only indexes 0, 1, 8 and 9, which are the four characters the shape
    // test allows.
    const char table[] = "{_~-^}=#@zx==";
    const QString expected = QString::asprintf("%c%c%.8X%.4x%u.%X", table[((f + e) >> sh) & 9],
                                               table[((d + g) >> sh) & 9], d, f >> sh, 3u, h);
    EXPECT_EQ(makeRandomName(3, 0), expected);
    platform::setTickCountSource(nullptr);
}

// Expects 1 for an empty folder, with or without a trailing slash. Expects 0 when it holds
// anything, even just a hidden file or an empty sub-folder. Expects -1 for a missing path, an
// empty string or a regular file.
TEST(RemovalBasics, IsFolderEmpty)
{
    qortest::ScopedTestEnvironment env;
    const QString base = env.path();
    QDir().mkpath(base + "/empty");
    QDir().mkpath(base + "/nested/inner");
    wipetest::makeFile(base + "/full/.hidden", "x");
    wipetest::makeFile(base + "/file.txt", "x");
    EXPECT_EQ(isFolderEmpty(base + "/empty"), 1);
    EXPECT_EQ(isFolderEmpty(base + "/empty/"), 1);
    EXPECT_EQ(isFolderEmpty(base + "/nested"), 0);  // only an empty sub-folder
    EXPECT_EQ(isFolderEmpty(base + "/full"), 0);
    EXPECT_EQ(isFolderEmpty(base + "/missing"), -1);
    EXPECT_EQ(isFolderEmpty(QString()), -1);
    EXPECT_EQ(isFolderEmpty(base + "/file.txt"), -1);
    // No length limit on paths.
    QString deep = base + "/empty";
    while (deep.size() < 600)
        deep += "/a-rather-long-folder-name-to-pass-the-old-limit";
    QDir().mkpath(deep);
    EXPECT_EQ(isFolderEmpty(deep), 1);
}

}  // namespace
