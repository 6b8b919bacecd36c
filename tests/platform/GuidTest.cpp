/*
 * Checks that Guid::parse accepts only the braced form of 32 hex digits, in either case, and that
 * toString gives it back in upper case. Also checks that fromString fills data1, data2, data3 and
 * data4 in text order, and that toBuffer wants room for the 38 characters plus a NUL.
 */
#include "platform/Guid.h"

#include <gtest/gtest.h>

using platform::Guid;

TEST(Guid, ParsesAndFormatsLikeStringFromGuid2)
{
    struct Row
    {
        const char* in;
        bool ok;
        const char* out;
    };
    // Lower-case hex is accepted and comes back upper case. Missing braces, one digit short, a
    // non-hex 'G' and the empty string all fail.
    const Row rows[] = {
        {"{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}", true, "{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}"},
        {"{8F43D7A6-4DA3-40ca-907F-67D02A38B2B1}", true, "{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}"},
        {"{00000000-0000-0000-0000-000000000000}", true, "{00000000-0000-0000-0000-000000000000}"},
        {"8F43D7A6-4DA3-40CA-907F-67D02A38B2B1", false, ""},
        {"{8F43D7A6-4DA3-40CA-907F-67D02A38B2B}", false, ""},
        {"{8F43D7A6-4DA3-40CA-907F-67D02A38B2BG}", false, ""},
        {"", false, ""},
    };
    for (const Row& row : rows) {
        Guid g;
        EXPECT_EQ(Guid::parse(QString::fromLatin1(row.in), &g), row.ok) << row.in;
        // With no out-parameter parse still gives the same verdict.
        EXPECT_EQ(Guid::parse(QString::fromLatin1(row.in), nullptr), row.ok) << row.in;
        if (row.ok) {
            EXPECT_EQ(g.toString(), QString::fromLatin1(row.out));
        }
    }
    Guid g = Guid::fromString("{645FF040-5081-101B-9F08-00AA002F954E}");
    EXPECT_EQ(g.data1, 0x645FF040u);
    EXPECT_EQ(g.data2, 0x5081);
    EXPECT_EQ(g.data3, 0x101B);
    EXPECT_EQ(g.data4[0], 0x9F);
    EXPECT_EQ(g.data4[7], 0x4E);
    EXPECT_TRUE(Guid::fromString("junk").isNull());
}

TEST(Guid, ToBufferNeedsRoomForTheNul)
{
    const Guid g = Guid::fromString("{8F43D7A6-4DA3-40CA-907F-67D02A38B2B1}");
    char16_t buffer[40];
    // The braced text is 38 characters, so 38 units leave no room for the NUL and nothing is
    // written; 39 succeeds and returns 39, counting the NUL.
    EXPECT_EQ(g.toBuffer(buffer, 38), 0);
    EXPECT_EQ(g.toBuffer(buffer, 39), 39);
    EXPECT_EQ(buffer[38], u'\0');
    EXPECT_EQ(QString::fromUtf16(buffer), g.toString());
}
