// The file shredder's passes count only where they land on the data's own
// blocks (D61), and a file's streams go with it when the run asks for them
// (D55), tried on real file systems in loop images.

#include "engine/FileShredder.h"
#include "engine/wipe/InPlace.h"
#include "engine/wipe/WipeRun.h"

#include "EngineTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/xattr.h>

namespace {

using enginetest::WorkerRecorder;
using wipetest::LandingCase;

RunSnapshot withStreams(WipeAlgorithmId id)
{
    RunSnapshot snapshot;
    snapshot.wipeOptions = WipeOptions{id, false, true};
    return snapshot;
}

using ShredderLanding = wipetest::LandingFixture;

// A wipe list with streams on, as a task runs it: what the file system keeps
// elsewhere is told and the list is not wiped, though the file goes.
TEST_P(ShredderLanding, TellsWhatItCouldNotOverwriteInPlace)
{
    const LandingCase& c = GetParam();
    WorkerRecorder worker(withStreams(WIPE_DOD_3));
    FileShredder shredder(nullptr);
    EXPECT_EQ(shredder.wipePaths(worker.thread(), {path}), !c.contentTold && !c.streamTold);

    EXPECT_FALSE(QFileInfo::exists(path));
    const QString elsewhere = QStringLiteral(" (%1)").arg(QString::fromLatin1(kCopiesElsewhere));
    QStringList expected{"2|wiped: " + path};
    if (c.contentTold)
        expected << "2|not overwritten: " + path + elsewhere;
    if (c.streamTold)
        expected << "2|not overwritten: " + path + ":note" + elsewhere;
    QStringList lines = worker.lines;
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);
    // What is called overwritten left nothing on the disk, its stream
    // neither.
    if (!c.contentTold) {
        EXPECT_FALSE(markerLeft());
    }
    if (!c.streamTold) {
        EXPECT_FALSE(streamMarkerLeft());
    }
}

INSTANTIATE_TEST_SUITE_P(Volumes, ShredderLanding, ::testing::ValuesIn(wipetest::kLandingCases),
                         wipetest::landingCaseName);

// On a volume mounted data=journal the run says once that its journal keeps
// file contents; the files themselves were overwritten in place.
TEST(ShredderJournal, AVolumeMountedDataJournalIsToldOncePerRun)
{
    qortest::ScopedTestEnvironment env;
    wipetest::LoopVolume volume;
    if (!volume.mount(env.path(), "ext4", "data=journal", 32))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << volume.error.toStdString();
    // Small files wait for a shared sync, a large one is synced on its own.
    const struct
    {
        const char* name;
        int size;
    } files[] = {{"a.txt", 3000}, {"b.txt", 3000}, {"c.bin", 2000000}};
    QStringList paths;
    for (const auto& file : files) {
        paths << volume.mountPoint + '/' + file.name;
        ASSERT_TRUE(enginetest::writeFile(paths.last(), QByteArray(file.size, 'x')));
    }
    WorkerRecorder worker;
    FileShredder shredder(nullptr);
    {
        const WipeRun run;
        EXPECT_TRUE(shredder.wipePaths(worker.thread(), paths.mid(0, 2)));
        EXPECT_TRUE(shredder.wipePath(worker.thread(), paths[2]));
    }
    EXPECT_EQ(worker.lines.filter("|journal keeps copies: ").size(), 1) << worker.lines.join('\n').toStdString();
    EXPECT_TRUE(worker.lines.contains("2|journal keeps copies: " + volume.mountPoint +
                                      " (mounted data=journal: file contents are written there first and stay "
                                      "until it wraps round)"))
        << worker.lines.join('\n').toStdString();
    for (const QString& path : paths)
        EXPECT_FALSE(QFileInfo::exists(path));
}

// A wipe list with streams on: a file's stream is overwritten before the
// file goes, so that its attribute's own block (found by debugfs) holds no
// copy; the journal may keep the one its commit wrote, nothing else does.
TEST(ShredderStreams, AStreamLeavesNoCopyOutsideTheJournal)
{
    qortest::ScopedTestEnvironment env;
    wipetest::LoopVolume volume;
    if (!volume.mount(env.path(), "ext4", "", 16))
        GTEST_SKIP() << "no ext4 image could be mounted here: " << volume.error.toStdString();
    const QByteArray marker = wipetest::uniqueMarker("QOR-STREAM");
    const QByteArray value = wipetest::repeated(marker, 900);
    const QString path = volume.mountPoint + "/noted.txt";
    ASSERT_TRUE(enginetest::writeFile(path, "a file with a note"));
    ASSERT_EQ(::setxattr(QFile::encodeName(path).constData(), "user.note", value.constData(), size_t(value.size()), 0),
              0);
    ::sync();
    wipetest::Ext4AttributeBlock where;
    QString error;
    if (!wipetest::ext4AttributeBlock(volume.image, "/noted.txt", &where, &error))
        GTEST_SKIP() << error.toStdString();
    ASSERT_TRUE(where.blockSize > 0 && !where.journal.isEmpty());
    ASSERT_NE(where.block, 0u) << "the attribute is kept in the inode, not in a block of its own";

    WorkerRecorder worker(withStreams(WIPE_ZEROS));
    EXPECT_TRUE(FileShredder(nullptr).wipePaths(worker.thread(), {path}));
    EXPECT_EQ(worker.lines, QStringList{"2|wiped: " + path});
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(volume.unmount()) << volume.error.toStdString();
    const QByteArray raw = enginetest::contentOf(volume.image);
    EXPECT_FALSE(raw.mid(qsizetype(where.block) * where.blockSize, where.blockSize).contains(marker.left(20)));
    EXPECT_EQ(wipetest::copiesOutsideJournal(raw, marker.left(20), where), QList<quint64>());
}

}  // namespace
