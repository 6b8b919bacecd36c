#pragma once

#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/OverwriteFile.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace wipetest {

// Records what the wiper tells; asks for a stop once it has been polled
// `stopAfterPolls` times (never when negative).
class RecordingSink : public WipeProgressSink
{
public:
    explicit RecordingSink(int stopAfterPolls = -1) : m_stopAfter(stopAfterPolls) {}
    bool isStopRequested() override
    {
        ++polls;
        if (stopWhen && stopWhen())
            return true;
        return m_stopAfter >= 0 && polls > m_stopAfter;
    }
    void setCurrentFile(const QString& path) override { files.append(path); }
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override
    {
        problems.append(problem + ": " + path);
        reasons.append(reason);
    }
    std::function<bool()> stopWhen;  // also asks for a stop when it says so
    int polls = 0;
    QStringList files;
    QStringList problems;
    QStringList reasons;

private:
    int m_stopAfter;
};

// A file in memory: records every write and sync; fails the writes listed in
// failWrites (by their running number) with a 0-byte result.
class MemoryFile : public platform::OverwriteFile
{
public:
    struct Write
    {
        quint64 offset;
        quint64 size;
        QByteArray head;  // the first bytes written (up to 16)
        bool uniform;     // every byte equal to the first
        QByteArray data;  // all of it, in the pass keepDataOfPass
    };
    explicit MemoryFile(quint64 size, quint32 sector = 512, quint32 cluster = 4096)
        : m_size(size), m_sector(sector), m_cluster(cluster)
    {
    }
    QString path() const override { return QStringLiteral("/memory"); }
    quint64 size() const override { return m_size; }
    quint32 sectorSize() const override { return m_sector; }
    quint32 clusterSize() const override { return m_cluster; }
    quint64 writeAt(quint64 offset, const char* data, quint64 n, platform::FsStatus* status) override
    {
        const int number = writeCount++;
        if (failWrites.contains(number)) {
            *status = platform::FsStatus::fromErrno(5);
            return 0;
        }
        if (keepWrites) {
            bool uniform = true;
            for (quint64 i = 1; i < n && uniform; ++i)
                uniform = data[i] == data[0];
            writes.append({offset, n, QByteArray(data, int(qMin<quint64>(n, 16))), uniform,
                           syncs == keepDataOfPass ? QByteArray(data, int(n)) : QByteArray()});
        }
        bytesWritten += n;
        *status = platform::FsStatus::success();
        return n;
    }
    platform::FsStatus sync() override
    {
        ++syncs;
        return failSyncs ? platform::FsStatus::fromErrno(5) : platform::FsStatus::success();
    }
    QList<platform::DataExtent> dataExtents(quint64 length) const override
    {
        return sparse ? extents : platform::OverwriteFile::dataExtents(length);
    }

    // A sparse file: only `extents` hold data.
    bool sparse = false;
    QList<platform::DataExtent> extents;
    bool keepWrites = true;
    int keepDataOfPass = -1;  // the pass (counted by the syncs before it) whose bytes are kept whole
    bool failSyncs = false;
    QList<int> failWrites;
    QList<Write> writes;
    int writeCount = 0;
    quint64 bytesWritten = 0;  // by the writes that succeeded
    int syncs = 0;

private:
    quint64 m_size;
    quint32 m_sector;
    quint32 m_cluster;
};

// Puts a fault-injecting file system in front of the Linux one for the
// lifetime of the object.
class ScopedFaultyFileSystem
{
public:
    ScopedFaultyFileSystem() : fs(real) { platform::setFileSystem(&fs); }
    ~ScopedFaultyFileSystem() { platform::setFileSystem(nullptr); }
    platform::LinuxFileSystem real;
    platform::FaultInjectingFileSystem fs;
};

// Writes a file with the given bytes; returns false on failure.
bool makeFile(const QString& path, const QByteArray& data);
QByteArray contentOf(const QString& path);
// Reads all of an open descriptor from offset 0.
QByteArray readAll(int fd);
// The names in a folder, sorted, without "." and "..".
QStringList namesIn(const QString& folder);
// A byte pattern that is not any wipe pattern.
QByteArray sampleData(int size, char seed = 'a');

// A sparse file of `size` bytes: `data` at each of `offsets`, holes between.
// False when it cannot be made, or when the file system here keeps no holes
// (it takes as much room as its size).
bool makeSparseFile(const QString& path, quint64 size, const QList<quint64>& offsets, const QByteArray& data);
// The room a file takes on the disk (st_blocks), 0 when it is missing.
quint64 allocatedBytes(const QString& path);
// Whether every byte of the file is 0 (false when it cannot be read).
bool allZeros(const QString& path);

// Runs a program; its output in *output.
bool run(const QString& program, const QStringList& args, QString* output);
// A program in the system folders, or an empty text.
QString systemProgram(const QString& name);

// A file system of `type` ("ext4", "btrfs", "xfs", "ntfs"), made by its mkfs with
// the defaults on a new sparse image of `bytes` (XFS needs 300 MiB), mounted
// at `mountPoint` through a loop device with `options` (comma-separated, may
// be empty). A loop device that another process takes at the same moment
// is tried again. Needs root; false with the reason in *error otherwise.
bool mountImage(const QString& type, const QString& image, const QString& mountPoint, quint64 bytes,
                const QString& options, QString* error);
// Unmounts (lazily when busy, then false with the reason in *error).
bool unmountImage(const QString& mountPoint, QString* error);
// Whether a file, a disk image, holds `pattern` anywhere; read in pieces, so
// that a large sparse image costs no more memory than one of them.
bool imageHolds(const QString& image, const QByteArray& pattern);

// A volume of one type in a loop image in a test's folder ("disk.img",
// mounted at "mnt"), unmounted when it goes.
class LoopVolume
{
public:
    LoopVolume() = default;
    ~LoopVolume();
    LoopVolume(const LoopVolume&) = delete;
    LoopVolume& operator=(const LoopVolume&) = delete;
    // See mountImage.
    bool mount(const QString& folder, const QString& type, const QString& options, quint64 megabytes);
    bool unmount();
    QString image, mountPoint, error;
};

// Where an ext4 image keeps a file's streams, by debugfs: the block of its
// attributes, the block size and the journal's blocks (inode 8).
struct Ext4AttributeBlock
{
    quint64 block = 0;
    int blockSize = 0;
    QSet<quint64> journal;
};
// The block size and the journal's blocks alone (`block` left 0), which
// need no file on the image. False with the reason in *error when debugfs is
// missing or fails.
bool ext4Journal(const QString& image, Ext4AttributeBlock* out, QString* error);
// False with the reason in *error when debugfs is missing or fails; a block
// of 0: the attributes are kept in the inode.
bool ext4AttributeBlock(const QString& image, const QString& pathInImage, Ext4AttributeBlock* out, QString* error);
// The blocks of an image outside its journal that hold `pattern`.
QList<quint64> copiesOutsideJournal(const QByteArray& raw, const QByteArray& pattern, const Ext4AttributeBlock& where);

// A volume and a file on it, for the tests of where passes land (D61): the
// file holds a marker and a 900-byte stream ("user.note") holding another.
struct LandingCase
{
    const char* name;
    const char* type;     // for mkfs
    const char* options;  // for mount
    quint64 megabytes;
    enum File {
        Plain,      // 200,000 bytes
        Small,      // 1,500 bytes (btrfs keeps it inline, in its tree)
        NoCow,      // marked NOCOW while empty, then written
        Reflinked,  // plain, and cloned to a second file that shares its extents
    } file;
    bool contentTold;  // "not overwritten: <path> (the file system writes copies elsewhere)"
    bool streamTold;   // "not overwritten: <path>:note (...)"
};
// ext4, btrfs (nodiscard: freed blocks keep what they held), XFS and NTFS
// (ntfs-3g).
extern const LandingCase kLandingCases[7];
// Makes the case's file at `path` (synced), its content `marker` repeated,
// its stream `streamMarker` repeated. False with the reason in *error.
bool makeLandingFile(const LandingCase& c, const QString& path, const QByteArray& marker,
                     const QByteArray& streamMarker, QString* error);
// `marker` repeated up to `size` bytes.
QByteArray repeated(const QByteArray& marker, int size);
// A marker no other test writes.
QByteArray uniqueMarker(const char* prefix);

// A test of one landing case: SetUp mounts its volume (the test skips when
// that cannot be done here) and makes its file at `path`, whose marker has
// reached the image.
class LandingFixture : public ::testing::TestWithParam<LandingCase>
{
protected:
    void SetUp() override;
    // Unmounts the volume and tells whether its image still holds the
    // file's marker anywhere.
    bool markerLeft();
    // Unmounts the volume and tells whether its image still holds the
    // stream's marker where a program could reach it: on ext4 outside its
    // journal, which keeps the first value written (D61).
    bool streamMarkerLeft();

    qortest::ScopedTestEnvironment env;
    LoopVolume volume;
    QString path;
    QByteArray marker;
    QByteArray streamMarker;

private:
    void unmountVolume();
};
// The rows' names for INSTANTIATE_TEST_SUITE_P.
std::string landingCaseName(const ::testing::TestParamInfo<LandingCase>& info);

// Sets the flat wiper's wipeBeforeDelete for one scope, as a task run does.
class ScopedWipeSwitch
{
public:
    explicit ScopedWipeSwitch(bool on) : m_saved(wipeBeforeDelete.load()) { wipeBeforeDelete = on; }
    ~ScopedWipeSwitch() { wipeBeforeDelete = m_saved; }
    ScopedWipeSwitch(const ScopedWipeSwitch&) = delete;
    ScopedWipeSwitch& operator=(const ScopedWipeSwitch&) = delete;

private:
    bool m_saved;
};

}  // namespace wipetest
