#pragma once

#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/LinuxFileSystem.h"
#include "platform/OverwriteFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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
