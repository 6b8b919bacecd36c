#include "engine/Wiper.h"

#include "engine/wipe/InPlace.h"
#include "engine/wipe/WipeAlgorithms.h"
#include "engine/wipe/WipePatterns.h"

#include "EngineTestSupport.h"
#include "WipeTestSupport.h"
#include "support/TestEnvironment.h"

#include "platform/CRand.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using enginetest::RecordingDevice;
using enginetest::RecordingSink;

QByteArray sample(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char('a' + (i * 7) % 23);
    return data;
}

// Counts the fill calls of a method and passes them on.
class CountingAlgo : public AbstractAlgo
{
public:
    explicit CountingAlgo(WipeAlgorithmId id) : m_inner(createWipeAlgorithm(id)) {}
    QString rawName() override { return m_inner->rawName(); }
    QString displayName() override { return m_inner->displayName(); }
    int passes() override { return m_inner->passes(); }
    bool fill(int pass, unsigned char* buffer, int size, unsigned chunk) override
    {
        fills << QStringLiteral("%1/%2/%3").arg(pass).arg(size).arg(chunk);
        return m_inner->fill(pass, buffer, size, chunk);
    }
    QStringList fills;

private:
    std::unique_ptr<AbstractAlgo> m_inner;
};

struct PassCase
{
    const char* name;
    WipeAlgorithmId id;
    int length;
    int passes;
    int chunk;  // bytes per chunk: min(length, 1024)
};

class WiperPasses : public ::testing::TestWithParam<PassCase>
{
};

// Every pass starts at offset 0 and writes whole chunks of min(length, 1 KiB)
// with the method's bytes for its chunk index (the Gutmann triples change
// per 1 KiB chunk), then is synced.
TEST_P(WiperPasses, WritesEveryPassInWholeChunksFromTheStart)
{
    const PassCase c = GetParam();
    RecordingDevice device;
    CountingAlgo algo(c.id);
    int syncs = 0;
    ASSERT_TRUE(Wiper::writePasses(device, quint64(c.length), algo, [&syncs] { return ++syncs, true; }));
    EXPECT_EQ(syncs, c.passes);

    const int chunks = (c.length + c.chunk - 1) / c.chunk;
    ASSERT_EQ(algo.fills.size(), c.passes * chunks);
    // The writes of a pass run from 0 without gaps; a new pass starts at 0.
    QList<QByteArray> passes;
    qint64 expectedOffset = 0;
    for (const RecordingDevice::Write& w : device.writes) {
        if (w.offset == 0) {
            passes << QByteArray();
            expectedOffset = 0;
        }
        ASSERT_EQ(w.offset, expectedOffset);
        passes.last() += w.data;
        expectedOffset += w.data.size();
    }
    ASSERT_EQ(passes.size(), c.passes);
    for (int p = 0; p < c.passes; ++p) {
        ASSERT_EQ(passes.at(p).size(), chunks * c.chunk) << "pass " << p;
        const WipePass pattern = wipePass(c.id, unsigned(p));
        for (int k = 0; k < chunks; ++k) {
            EXPECT_EQ(algo.fills.at(p * chunks + k), QStringLiteral("%1/%2/%3").arg(p).arg(c.chunk).arg(k));
            const QByteArray piece = passes.at(p).mid(k * c.chunk, c.chunk);
            if (pattern.kind == WipePass::Random)
                continue;
            const quint8 expected = pattern.kind == WipePass::Triple ? pattern.bytes[k % 3] : pattern.bytes[0];
            EXPECT_EQ(piece, QByteArray(c.chunk, char(expected))) << "pass " << p << " chunk " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WiperPasses,
                         ::testing::Values(
                             // 35 passes of three 1 KiB chunks (3072 bytes), the triples changing per chunk.
                             PassCase{"Gutmann2500", WIPE_GUTMANN, 2500, 35, 1024},
                             // 7 passes of one 100-byte chunk each.
                             PassCase{"DoD7OnHundredBytes", WIPE_DOD_7, 100, 7, 100},
                             // Many chunks gathered into large writes keep their per-chunk bytes.
                             PassCase{"Dod3OnThreeMiB", WIPE_DOD_3, 3 * 1024 * 1024 + 5, 3, 1024},
                             PassCase{"ZerosOnOneByte", WIPE_ZEROS, 1, 1, 1}),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(WiperPassWriter, EmptyFileGetsNoWrite)
{
    RecordingDevice device;
    CountingAlgo algo(WIPE_GUTMANN);
    int syncs = 0;
    EXPECT_TRUE(Wiper::writePasses(device, 0, algo, [&syncs] { return ++syncs, true; }));
    EXPECT_TRUE(device.writes.isEmpty());
    EXPECT_TRUE(algo.fills.isEmpty());
}

// A random pass of many writes is the calling thread's own C runtime
// sequence, chunk after chunk, and leaves that sequence where one fill of it
// all would.
TEST(WiperPassWriter, RandomPassContinuesTheCallingThreadsSequence)
{
    const int chunks = 3 * 1024 + 1;
    const quint64 length = quint64(chunks - 1) * 1024 + 100;
    platform::crtSrand(12345);
    QByteArray expected(chunks * 1024, '\0');
    platform::crtRandFill(reinterpret_cast<unsigned char*>(expected.data()), size_t(expected.size()));
    const int next = platform::crtRand();

    platform::crtSrand(12345);
    RecordingDevice device;
    const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(WIPE_PSEUDO_RANDOM);
    ASSERT_TRUE(Wiper::writePasses(device, length, *algo, [] { return true; }));
    EXPECT_EQ(platform::crtRand(), next);
    ASSERT_EQ(device.m_content.size(), expected.size());
    EXPECT_TRUE(device.m_content == expected);
}

// A pass that could not be written or synced makes the wipe fail, and the
// remaining passes are still written; what runs past the old end of the file
// does not count, so a disk that is full right behind the file is no failure.
TEST(WiperPassWriter, FailuresCountOnlyWithinTheFile)
{
    struct Row
    {
        const char* why;
        qint64 capacity;
        QList<int> failWrites;
        int failSyncAt;  // -1: none
        bool expected;
    };
    const Row rows[] = {
        {"room only for the file's own bytes", 2500, {}, -1, true},
        {"no room for all of the file's bytes", 2000, {}, -1, false},
        {"a write fails in the second pass", -1, {1}, -1, false},
        {"the second pass is not synced", -1, {}, 1, false},
    };
    for (const Row& row : rows) {
        RecordingDevice device(row.capacity);
        device.failWrites = row.failWrites;
        const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(WIPE_DOD_3);
        int syncs = 0;
        const bool ok = Wiper::writePasses(device, 2500, *algo, [&] { return syncs++ != row.failSyncAt; });
        EXPECT_EQ(ok, row.expected) << row.why;
        EXPECT_EQ(syncs, 3) << row.why;
        int passStarts = 0;
        for (const RecordingDevice::Write& w : device.writes)
            passStarts += w.offset == 0;
        EXPECT_EQ(passStarts, row.failWrites.isEmpty() ? 3 : 2) << row.why;
    }
}

// A stop is looked at before every gathered write of at most 1 MiB: once it
// is asked for, at most one more write goes out, nothing is synced any more
// and the passes count as not written. The stop comes when the device has
// taken `stopAt` bytes of a 35-pass Gutmann wipe of a file of 3 MiB + 5.
TEST(WiperPassWriter, StopEndsTheWipeWithinOneGatheredWrite)
{
    const quint64 length = (quint64(3) << 20) + 5;
    const quint64 rounded = (length + 1023) / 1024 * 1024;
    const quint64 gather = quint64(1) << 20;
    const struct
    {
        const char* when;
        quint64 stopAt;
        int syncs;  // the passes that ended before the stop
    } rows[] = {
        {"before anything is written", 0, 0},
        {"early in the first pass", 1, 0},
        {"in the middle of the first pass", gather + 10, 0},
        {"at the start of the third pass", 2 * rounded, 2},
        {"late in the third pass", 2 * rounded + 2 * gather + 1, 2},
    };
    for (const auto& row : rows) {
        RecordingDevice device;
        const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(WIPE_GUTMANN);
        quint64 taken = 0;
        int syncs = 0;
        const bool ok = Wiper::writePasses(
            device, length, *algo, [&syncs] { return ++syncs, true; },
            [&device, &taken, &row] {
                taken = 0;
                for (const RecordingDevice::Write& w : device.writes)
                    taken += quint64(w.data.size());
                return taken >= row.stopAt;
            });
        EXPECT_FALSE(ok) << row.when;
        EXPECT_EQ(syncs, row.syncs) << row.when;
        EXPECT_GE(taken, row.stopAt) << row.when;
        EXPECT_LT(taken, row.stopAt + gather) << row.when;
    }
}

// A sparse file's runs: each starts a chunk of its own at its offset, the
// chunk index counting on over the runs (Gutmann's pass 6 cycles through
// 0x92, 0x49, 0x24 per chunk); a run before a hole ends where its data does,
// the run at the end in a whole chunk; the holes get no write at all.
TEST(WiperPassWriter, SparseFileGetsWritesOnlyOnItsDataRuns)
{
    RecordingDevice device;
    const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(WIPE_GUTMANN);
    const quint64 length = 65536 + 3000;
    const QList<platform::DataExtent> runs{{0, 1500}, {65536, 3000}};
    int syncs = 0;
    ASSERT_TRUE(Wiper::writePasses(device, length, runs, *algo, [&syncs] { return ++syncs, true; }));
    EXPECT_EQ(syncs, 35);
    ASSERT_EQ(device.writes.size(), 2 * 35);
    const RecordingDevice::Write& first = device.writes[2 * 6];
    const RecordingDevice::Write& second = device.writes[2 * 6 + 1];
    EXPECT_EQ(first.offset, 0);
    EXPECT_EQ(first.data, QByteArray(1024, char(0x92)) + QByteArray(476, char(0x49)));
    EXPECT_EQ(second.offset, 65536);
    EXPECT_EQ(second.data, QByteArray(1024, char(0x24)) + QByteArray(1024, char(0x92)) + QByteArray(1024, char(0x49)));

    RecordingDevice holes;
    EXPECT_TRUE(Wiper::writePasses(holes, length, {}, *algo, [] { return true; }));
    EXPECT_TRUE(holes.writes.isEmpty());

    // A run that cannot be written fails the pass, wherever it lies.
    RecordingDevice failing;
    failing.failWrites = {1};
    const std::unique_ptr<AbstractAlgo> zeros = createWipeAlgorithm(WIPE_ZEROS);
    EXPECT_FALSE(Wiper::writePasses(failing, length, runs, *zeros, [] { return true; }));
}

class WiperFiles : public ::testing::Test
{
protected:
    QString dir() const { return env.path() + "/files"; }
    QString file(const QString& name) const { return dir() + '/' + name; }
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(dir())); }

    Wiper::Outcome wipe(const QString& path, WipeAlgorithmId id)
    {
        Wiper wiper(&path, &sink);
        return wiper.wipe(id);
    }

    qortest::ScopedTestEnvironment env;
    RecordingSink sink;
};

TEST_F(WiperFiles, OverwritesInPlaceThenRemoves)
{
    const QString path = file("secret.txt");
    ASSERT_TRUE(enginetest::writeFile(path, sample(2500)));
    const Wiper::Outcome outcome = wipe(path, WIPE_DOD_7);
    EXPECT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.overwritten);
    EXPECT_TRUE(outcome.removed);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
}

// The file is rewritten, never truncated: with its removal refused, what is
// left is the last pass over whole 1 KiB chunks, past the old end.
TEST_F(WiperFiles, LeavesTheLastPassWhenItCannotRemove)
{
    enginetest::ScopedFaultyFileSystem faulty;
    const QString path = file("kept.bin");
    ASSERT_TRUE(enginetest::writeFile(path, sample(2500)));
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::DeleteFile,
                   platform::FaultInjectingFileSystem::exactly(path),
                   platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, "locked"));
    const Wiper::Outcome outcome = wipe(path, WIPE_DOD_7);
    EXPECT_TRUE(outcome.overwritten);
    EXPECT_FALSE(outcome.removed);
    const QByteArray left = enginetest::contentOf(path);
    ASSERT_EQ(left.size(), 3072);
    EXPECT_EQ(sink.problems, QStringList{"not removed: " + path});
    EXPECT_EQ(sink.reasons, QStringList{"locked"});
    // DoD 5200.28-STD ends with random bytes: nothing of the sample is left.
    EXPECT_EQ(left.indexOf(sample(2500).left(64)), -1);
    EXPECT_EQ(faulty.fs.calls(platform::FaultInjectingFileSystem::Operation::SyncFile), 7);
}

// A stop during a long wipe leaves the file where it is, under its own name,
// as far as the writes before the stop went; nothing more is synced, and the
// file is told not overwritten: it was not wiped.
TEST_F(WiperFiles, StopLeavesTheFileInPlaceWithinOneMebibyte)
{
    enginetest::ScopedFaultyFileSystem faulty;
    const QString path = file("long.bin");
    const int mebibyte = 1 << 20;
    const QByteArray original = sample(4 * mebibyte + 100);
    ASSERT_TRUE(enginetest::writeFile(path, original));
    sink = RecordingSink(2);  // two writes of the first pass, then a stop
    const int twoWrites = 2 * Wiper::kWriteSize;

    const Wiper::Outcome outcome = wipe(path, WIPE_GUTMANN);

    EXPECT_TRUE(outcome.found);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.overwritten);
    EXPECT_FALSE(outcome.removed);
    EXPECT_EQ(enginetest::namesIn(dir()), QStringList{"long.bin"});
    const QByteArray left = enginetest::contentOf(path);
    ASSERT_EQ(left.size(), original.size());
    // The sample repeats every 23 bytes: random bytes never show it.
    EXPECT_EQ(left.left(twoWrites).indexOf(original.left(64)), -1);
    EXPECT_TRUE(left.mid(twoWrites) == original.mid(twoWrites));
    EXPECT_EQ(faulty.fs.calls(platform::FaultInjectingFileSystem::Operation::SyncFile), 0);
    EXPECT_EQ(faulty.fs.calls(platform::FaultInjectingFileSystem::Operation::DeleteFile), 0);
    EXPECT_EQ(sink.problems, QStringList{"not overwritten: " + path});
    EXPECT_EQ(sink.reasons, QStringList{"stopped"});
}

TEST_F(WiperFiles, EmptyFileIsRemoved)
{
    const QString path = file("empty");
    ASSERT_TRUE(enginetest::writeFile(path, QByteArray()));
    const Wiper::Outcome outcome = wipe(path, WIPE_GUTMANN);
    EXPECT_TRUE(outcome.overwritten);
    EXPECT_TRUE(outcome.removed);
    EXPECT_TRUE(sink.problems.isEmpty());
}

TEST_F(WiperFiles, UnknownMethodLeavesTheFileAsItIs)
{
    const QString path = file("keep.txt");
    ASSERT_TRUE(enginetest::writeFile(path, sample(300)));
    const Wiper::Outcome outcome = wipe(path, 9);
    EXPECT_FALSE(outcome.removed);
    EXPECT_EQ(enginetest::contentOf(path), sample(300));
    EXPECT_EQ(sink.problems, QStringList({"not overwritten: " + path, "not removed: " + path}));
}

TEST_F(WiperFiles, FoldersGoOnlyWhenEmpty)
{
    ASSERT_TRUE(QDir().mkpath(file("empty")));
    ASSERT_TRUE(enginetest::writeFile(file("full/inside.txt"), sample(10)));
    EXPECT_TRUE(wipe(file("empty"), WIPE_ZEROS).removed);
    EXPECT_FALSE(wipe(file("full"), WIPE_ZEROS).removed);
    EXPECT_FALSE(QFileInfo::exists(file("empty")));
    EXPECT_EQ(enginetest::contentOf(file("full/inside.txt")), sample(10));
    EXPECT_EQ(sink.problems, QStringList{"not removed: " + file("full")});
    EXPECT_EQ(sink.reasons, QStringList{"not empty"});
}

TEST_F(WiperFiles, MissingPathDoesNothing)
{
    const Wiper::Outcome outcome = wipe(file("nothing-here"), WIPE_ZEROS);
    EXPECT_FALSE(outcome.found);
    EXPECT_TRUE(sink.problems.isEmpty());
    const Wiper::Outcome outcome2 = wipe(file("no-folder/nothing"), WIPE_ZEROS);
    EXPECT_FALSE(outcome2.found);
    EXPECT_TRUE(sink.problems.isEmpty());
}

// Only the named entry is touched: a link goes itself and its target keeps
// its content; a FIFO is unlinked without being opened; a file with another
// hard link keeps its content under the other name.
TEST_F(WiperFiles, NeverReachesPastTheEntry)
{
    const QString target = env.path() + "/target.txt";
    ASSERT_TRUE(enginetest::writeFile(target, sample(500)));
    ASSERT_TRUE(QFile::link(target, file("link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("fifo")).constData(), 0600), 0);
    const QString other = env.path() + "/other-name.txt";
    ASSERT_TRUE(enginetest::writeFile(file("linked.txt"), sample(700)));
    ASSERT_EQ(::link(QFile::encodeName(file("linked.txt")).constData(), QFile::encodeName(other).constData()), 0);

    EXPECT_TRUE(wipe(file("link"), WIPE_DOD_3).removed);
    EXPECT_TRUE(wipe(file("fifo"), WIPE_DOD_3).removed);
    const Wiper::Outcome linked = wipe(file("linked.txt"), WIPE_DOD_3);
    EXPECT_FALSE(linked.overwritten);
    EXPECT_TRUE(linked.removed);

    EXPECT_TRUE(enginetest::namesIn(dir()).isEmpty());
    EXPECT_EQ(enginetest::contentOf(target), sample(500));
    EXPECT_EQ(enginetest::contentOf(other), sample(700));
    EXPECT_EQ(sink.problems, QStringList{"hard-linked, name removed: " + file("linked.txt")});
}

// A path the program built passes through no link below its root (D45),
// nor on the way to the root (D52), with openat2 and with the component walk.
TEST_F(WiperFiles, BuiltPathsPassThroughNoLinkBelowTheirRoot)
{
    const QString outside = env.path() + "/outside";
    ASSERT_TRUE(enginetest::writeFile(outside + "/doc.txt", sample(900)));
    ASSERT_TRUE(QFile::link(outside, file("sub")));
    ASSERT_TRUE(QFile::link(outside + "/doc.txt", file("last")));
    ASSERT_TRUE(QFile::link(dir(), env.path() + "/alias"));
    for (const bool componentWalk : {false, true}) {
        wipetest::ScopedFaultyFileSystem faulty;
        faulty.real.setComponentWalk(componentWalk);
        ASSERT_TRUE(enginetest::writeFile(file("own.txt"), sample(300)));
        sink.problems.clear();
        Wiper wiper(nullptr, &sink);
        for (const char* relative : {"sub/doc.txt", "../outside/doc.txt"}) {
            const Wiper::Outcome refused = wiper.wipeFileBelow(dir(), relative, WIPE_DOD_3);
            EXPECT_TRUE(refused.found && !refused.overwritten && !refused.removed) << relative;
        }
        EXPECT_EQ(sink.problems,
                  (QStringList{"not overwritten: " + file("sub/doc.txt"), "not removed: " + file("sub/doc.txt"),
                               "not overwritten: " + file("../outside/doc.txt"),
                               "not removed: " + file("../outside/doc.txt")}));
        // The root is a folder the program built too: reached through a
        // link, it is refused like any folder below it (D52).
        const Wiper::Outcome aliased = wiper.wipeFileBelow(env.path() + "/alias", "own.txt", WIPE_DOD_3);
        EXPECT_TRUE(aliased.found && !aliased.overwritten && !aliased.removed);
        EXPECT_EQ(enginetest::contentOf(file("own.txt")), sample(300));
        sink.problems.clear();
        const Wiper::Outcome own = wiper.wipeFileBelow(dir(), "own.txt", WIPE_DOD_3);
        EXPECT_TRUE(own.overwritten && own.removed);
        EXPECT_TRUE(sink.problems.isEmpty());
        EXPECT_EQ(enginetest::contentOf(outside + "/doc.txt"), sample(900));
    }
    EXPECT_TRUE(Wiper(nullptr, &sink).wipeFileBelow(dir(), "last", WIPE_DOD_3).removed);
    EXPECT_FALSE(QFileInfo(file("last")).isSymLink());
    EXPECT_EQ(enginetest::contentOf(outside + "/doc.txt"), sample(900));
}

// A read-only file cannot be removed, as on Windows; the user is told. (Root
// may still write it; anyone else cannot, and is told that too.)
TEST_F(WiperFiles, ReadOnlyFileStaysAndIsReported)
{
    const QString path = file("readonly.txt");
    ASSERT_TRUE(enginetest::writeFile(path, sample(100)));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    const Wiper::Outcome outcome = wipe(path, WIPE_ZEROS);
    EXPECT_FALSE(outcome.removed);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(sink.problems.contains("not removed: " + path));
    EXPECT_EQ(sink.problems.contains("not overwritten: " + path), !outcome.overwritten);
    EXPECT_EQ(outcome.overwritten, ::geteuid() == 0);
}

// A sparse file keeps its holes: only its data, the tail at its end
// included, is overwritten, and it takes no more room than before (a large
// one would otherwise fill the disk before the tail was reached).
TEST_F(WiperFiles, ASparseFileKeepsItsHolesAndLosesItsData)
{
    enginetest::ScopedFaultyFileSystem faulty;
    constexpr quint64 kSize = (quint64(256) << 20) + 1000;
    const QList<quint64> offsets{0, quint64(128) << 20, kSize - 6000};
    const QString path = file("sparse.bin");
    if (!wipetest::makeSparseFile(path, kSize, offsets, sample(6000)))
        GTEST_SKIP() << "no sparse files where the tests run";
    const quint64 allocated = wipetest::allocatedBytes(path);
    faulty.fs.fail(platform::FaultInjectingFileSystem::Operation::DeleteFile,
                   platform::FaultInjectingFileSystem::exactly(path),
                   platform::FsStatus::refused(win::ERROR_ACCESS_DENIED, "kept to be looked at"));
    const Wiper::Outcome outcome = wipe(path, WIPE_ZEROS);
    EXPECT_TRUE(outcome.overwritten);
    EXPECT_LE(wipetest::allocatedBytes(path), allocated);
    EXPECT_EQ(QFileInfo(path).size(), qint64(kSize + 24));  // whole 1 KiB chunks from the tail's block
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    for (const quint64 offset : offsets) {
        ASSERT_TRUE(left.seek(qint64(offset)));
        EXPECT_EQ(left.read(6000), QByteArray(6000, '\0')) << offset;
    }
}

// A file that cannot be opened or synced is still removed (as a plain delete
// would), and the log says it was not overwritten.
TEST_F(WiperFiles, FileNotOverwrittenIsToldAndRemoved)
{
    using Op = platform::FaultInjectingFileSystem::Operation;
    const struct
    {
        Op op;
        const char* reason;
    } rows[] = {{Op::OpenForRewrite, "locked"}, {Op::SyncFile, "disk gone"}};
    for (const auto& row : rows) {
        enginetest::ScopedFaultyFileSystem faulty;
        sink = RecordingSink();
        const QString path = file("faulty.bin");
        ASSERT_TRUE(enginetest::writeFile(path, sample(4000)));
        faulty.fs.fail(row.op, platform::FaultInjectingFileSystem::exactly(path),
                       platform::FsStatus::refused(win::ERROR_GEN_FAILURE, row.reason));
        const Wiper::Outcome outcome = wipe(path, WIPE_DOD_3);
        EXPECT_FALSE(outcome.overwritten) << row.reason;
        EXPECT_TRUE(outcome.removed) << row.reason;
        EXPECT_EQ(sink.problems, QStringList{"not overwritten: " + path}) << row.reason;
        EXPECT_EQ(sink.reasons, QStringList{row.reason});
    }
}

// Small files wiped in a batch: every pass of each reaches the disk before
// its name goes, the last passes of all of them with one sync of the volume;
// so a batch syncs far less often than its files have passes.
TEST_F(WiperFiles, ABatchSyncsEveryPassBeforeItsFilesGo)
{
    using Op = platform::FaultInjectingFileSystem::Operation;
    const struct
    {
        WipeAlgorithmId method;
        int passes;
    } rows[] = {{WIPE_ZEROS, 1}, {WIPE_DOD_3, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.passes);
        enginetest::ScopedFaultyFileSystem faulty;
        QStringList paths;
        for (int i = 0; i < 100; ++i) {
            paths << file(QStringLiteral("f%1.txt").arg(i));
            ASSERT_TRUE(enginetest::writeFile(paths.last(), sample(3000)));
        }
        faulty.fs.recordCalls();
        {
            Wiper::Batch batch;
            for (const QString& path : paths) {
                Wiper wiper(&path, &sink);
                wiper.setBatch(&batch);
                EXPECT_TRUE(wiper.wipe(row.method).waiting);
                if (batch.isFull())
                    batch.finish();
            }
        }
        EXPECT_TRUE(sink.problems.isEmpty()) << sink.problems.join('\n').toStdString();
        const QList<platform::FaultInjectingFileSystem::Call> calls = faulty.fs.recordedCalls();
        for (const QString& path : paths) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_FALSE(QFileInfo::exists(path));
            // Its passes are written between its open and the next file's;
            // each sync after its open and before its removal covers one.
            int opened = -1;
            int synced = 0;
            bool removed = false;
            for (int i = 0; i < calls.size() && !removed; ++i) {
                const bool own = calls[i].path == path;
                if (own && calls[i].operation == Op::OpenForRewrite)
                    opened = i;
                else if (opened >= 0 && ((own && calls[i].operation == Op::SyncFile) || calls[i].operation == Op::SyncVolume))
                    ++synced;
                else if (own && calls[i].operation == Op::DeleteFile)
                    removed = true;
            }
            EXPECT_TRUE(removed);
            EXPECT_EQ(synced, row.passes);
        }
        EXPECT_LT(faulty.fs.calls(Op::SyncFile) + faulty.fs.calls(Op::SyncVolume), (row.passes - 1) * 100 + 10);
    }
}

struct LandingRow
{
    const char* name;
    platform::DataPlacement::Landing landing;
    bool keeps;  // a watched file's data still lies where it did after its first pass
    int syncs;   // of DoD's 3 passes
    bool told;
};

class WiperPlacement : public WiperFiles, public ::testing::WithParamInterface<LandingRow>
{
};

// A file whose passes would land elsewhere (D61) is not written at all; one
// whose data moved with its first pass gets no further pass; both are told
// and still removed, and do not count as overwritten. The others are wiped
// as ever. Fill files are the wipe's own new data: they count wherever
// their passes land.
TEST_P(WiperPlacement, WritesOnlyWhereThePassesLandInPlace)
{
    using Op = platform::FaultInjectingFileSystem::Operation;
    const LandingRow& row = GetParam();
    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "a fill file" : "a file");
        enginetest::ScopedFaultyFileSystem faulty;
        sink = RecordingSink();
        const QString path = file("secret.bin");
        ASSERT_TRUE(enginetest::writeFile(path, sample(3000)));
        platform::DataPlacement placement;
        placement.landing = row.landing;
        placement.journal = QStringLiteral("/volume");
        faulty.fs.setPlacement(platform::FaultInjectingFileSystem::exactly(path), placement, row.keeps);

        Wiper wiper(&path, &sink);
        wiper.setFillFiles(fill);
        const Wiper::Outcome outcome = wiper.wipe(WIPE_DOD_3);

        const bool told = row.told && !fill;
        EXPECT_EQ(faulty.fs.calls(Op::SyncFile), told ? row.syncs : 3);
        EXPECT_EQ(outcome.overwritten, !told);
        EXPECT_TRUE(outcome.removed);
        EXPECT_FALSE(QFileInfo::exists(path));
        QStringList expected;
        if (told)
            expected << "not overwritten: " + path;
        else if (!fill)
            expected << "journal keeps copies: /volume";
        EXPECT_EQ(sink.problems, expected);
        if (told) {
            EXPECT_EQ(sink.reasons, QStringList{QString::fromLatin1(kCopiesElsewhere)});
        }
    }
}

const LandingRow kLandingRows[] = {
    {"InPlace", platform::DataPlacement::Landing::InPlace, true, 3, false},
    {"Elsewhere", platform::DataPlacement::Landing::Elsewhere, true, 0, true},
    {"WatchedAndKept", platform::DataPlacement::Landing::Watch, true, 3, false},
    {"WatchedAndMoved", platform::DataPlacement::Landing::Watch, false, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Landings, WiperPlacement, ::testing::ValuesIn(kLandingRows),
                         [](const ::testing::TestParamInfo<LandingRow>& info) { return info.param.name; });

}  // namespace
