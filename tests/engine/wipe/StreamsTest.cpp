/*
 * Checks how extended attributes are handled as extra data streams: listing them, overwriting each
 * one at its own size, and leaving them alone when the option is off, the volume has none, or the
 * overwrite was stopped. Each test starts from a 600-byte file with two user attributes, 10 and
 * 1500 bytes long. Calls go to a fault-injecting file system that counts them by operation. When
 * the file system refuses user attributes, the whole fixture is skipped.
 */
#include "engine/wipe/FileOverwrite.h"

#include "support/TestEnvironment.h"
#include "WipeTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace {

using Op = platform::FaultInjectingFileSystem::Operation;

// Asks for the size with a null buffer first, then reads that many bytes; an absent attribute
// gives the literal "<missing>".
QByteArray attribute(const QString& path, const char* name)
{
    const QByteArray native = QFile::encodeName(path);
    const ssize_t size = ::getxattr(native.constData(), name, nullptr, 0);
    if (size < 0)
        return "<missing>";
    QByteArray value(int(size), '\0');
    ::getxattr(native.constData(), name, value.data(), value.size());
    return value;
}

class Streams : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = env.path() + "/file.txt";
        ASSERT_TRUE(wipetest::makeFile(path, wipetest::sampleData(600)));
        const QByteArray native = QFile::encodeName(path);
        if (::setxattr(native.constData(), "user.a", "0123456789", 10, 0) != 0 && errno == ENOTSUP)
            GTEST_SKIP() << "no user extended attributes where the tests run";
        ASSERT_EQ(::setxattr(native.constData(), "user.Zone.Identifier", big.constData(), big.size(), 0), 0);
        faulty.fs.setUnits(512, 4096);
    }

    qortest::ScopedTestEnvironment env;
    wipetest::ScopedFaultyFileSystem faulty;
    QString path;
    const QByteArray big = wipetest::sampleData(1500, 'q');
};

TEST_F(Streams, ListsTheUserAttributes)
{
    QList<StreamEntry> streams;
    ASSERT_TRUE(listDataStreams(path, &streams));
    ASSERT_EQ(streams.size(), 2);
    QMap<QString, quint64> sizes;
    for (const StreamEntry& s : streams)
        sizes[s.name] = s.size;
    // Names trade the "user." prefix for a colon, and the map sorts its keys, so uppercase
    // ":Zone.Identifier" comes before ":a".
    EXPECT_EQ(sizes.keys(), QStringList({":Zone.Identifier", ":a"}));
    EXPECT_EQ(sizes.value(":a"), 10u);
    EXPECT_EQ(sizes.value(":Zone.Identifier"), 1500u);

    const QString bare = env.path() + "/bare.txt";
    wipetest::makeFile(bare, "x");
    // A file with no user attributes still counts as success, with an empty list; only a missing
    // file fails.
    EXPECT_TRUE(listDataStreams(bare, &streams));
    EXPECT_TRUE(streams.isEmpty());
    EXPECT_FALSE(listDataStreams(env.path() + "/missing", &streams));
}

TEST_F(Streams, EachStreamIsOverwrittenAtItsOwnSize)
{
    EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_DOD_7, false, true), WipeOutcome::Overwritten);
    const QByteArray a = attribute(path, "user.a");
    const QByteArray zone = attribute(path, "user.Zone.Identifier");
    EXPECT_EQ(a.size(), 10);
    EXPECT_EQ(zone.size(), 1500);
    EXPECT_NE(a, QByteArray("0123456789"));
    EXPECT_NE(zone, big);
    EXPECT_EQ(faulty.fs.calls(Op::OpenStream), 2);
    // Seven passes each: synced seven times per stream, plus the content's.
    EXPECT_EQ(faulty.fs.calls(Op::Sync), 3 * 7);
}

TEST_F(Streams, OptionOffOrVolumeWithoutStreamsMeansNoQuery)
{
    // The last argument turns stream handling on or off; with it off, no listing is asked for.
    EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_ZEROS, false, false), WipeOutcome::Overwritten);
    EXPECT_EQ(faulty.fs.calls(Op::ListStreams), 0);

    platform::VolumeInfo fat;
    fat.fileSystem = "FAT32";
    fat.driveType = win::DRIVE_FIXED;
    fat.hasStreams = false;
    faulty.fs.setVolume(fat);
    EXPECT_EQ(wipeFileContent(path, nullptr, WIPE_ZEROS, false, true), WipeOutcome::Overwritten);
    EXPECT_EQ(faulty.fs.calls(Op::ListStreams), 0);
    EXPECT_EQ(attribute(path, "user.a"), QByteArray("0123456789"));
}

TEST_F(Streams, StoppedOverwriteSkipsTheStreams)
{
    // This sink makes the overwrite end as Stopped, after which streams are neither listed nor
    // touched.
    wipetest::RecordingSink sink(0);
    EXPECT_EQ(wipeFileContent(path, &sink, WIPE_ZEROS, false, true), WipeOutcome::Stopped);
    EXPECT_EQ(faulty.fs.calls(Op::ListStreams), 0);
    EXPECT_EQ(attribute(path, "user.a"), QByteArray("0123456789"));
}

TEST_F(Streams, AStreamThatCannotBeNamedIsToldNotSkipped)
{
    // An attribute name that is not UTF-8 cannot be asked for again by name:
    // the others are still overwritten and the file is reported.
    const QByteArray odd("user.odd-\xff");
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), odd.constData(), "secret", 6, 0), 0);
    wipetest::RecordingSink sink;
    // With WIPE_ZEROS the readable attribute ends as ten zero bytes, yet the call fails with a
    // single problem naming the file.
    EXPECT_EQ(wipeFileContent(path, &sink, WIPE_ZEROS, false, true), WipeOutcome::Failed);
    EXPECT_EQ(sink.problems, QStringList{"not overwritten: " + path});
    EXPECT_EQ(attribute(path, "user.a"), QByteArray(10, '\0'));
}

}  // namespace
