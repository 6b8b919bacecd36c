#include "engine/wipe/FileOverwrite.h"

#include "engine/wipe/FillAhead.h"
#include "engine/wipe/GatherSize.h"
#include "engine/wipe/InPlace.h"
#include "engine/wipe/ScrubbedBuffer.h"
#include "engine/wipe/StreamOverwrite.h"
#include "engine/wipe/WipeAlgorithms.h"
#include "engine/wipe/WipePatterns.h"

#include "platform/FileSystem.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr int kOpenRetries = 100;
constexpr auto kOpenRetryDelay = std::chrono::milliseconds(50);
static_assert(kWipeChunkSize % ScrubbedBuffer::kAlignment == 0, "the chunk must be whole pages");
static_assert(kGatherSize % kWipeChunkSize == 0, "a gathered write holds whole chunks");

quint64 roundUp(quint64 value, quint64 unit) { return (value + unit - 1) / unit * unit; }

using wipesink::stopRequested;

// The chunks of a pass, as one overwrite lays them out: every chunk `size`
// bytes, the last one the rest of the data rounded up to the unit.
struct ChunkPlan
{
    WipeAlgorithmId id;
    unsigned pass;
    quint64 size;
    unsigned unit;
    quint64 perWrite;  // chunks gathered into one write
};

// Consecutive chunks written with one call.
struct Gather
{
    quint64 bytes = 0;    // what is written, rounding included
    quint64 covers = 0;   // of the data still to be written
    unsigned chunks = 0;
};

// The next write when `remaining` bytes of data are left.
Gather nextGather(const ChunkPlan& plan, quint64 remaining)
{
    Gather gather;
    while (gather.chunks < plan.perWrite && gather.covers < remaining) {
        const quint64 rest = remaining - gather.covers;
        const quint64 chunk = roundUp(qMin(plan.size, rest), plan.unit);
        gather.bytes += chunk;
        gather.covers += qMin(chunk, rest);
        ++gather.chunks;
    }
    return gather;
}

// Each chunk of the write filled as if it were written on its own.
void fillGather(const ChunkPlan& plan, const Gather& gather, quint64 remaining, unsigned firstChunk,
                unsigned char* buffer)
{
    quint64 at = 0;
    for (unsigned k = 0; k < gather.chunks; ++k) {
        const quint64 chunk = roundUp(qMin(plan.size, remaining - qMin(at, remaining)), plan.unit);
        fillPattern(plan.id, plan.pass, buffer + at, static_cast<unsigned>(chunk), firstChunk + k);
        at += chunk;
    }
}

// A run of the file to write: from `offset`, `length` bytes of data (the
// last chunk rounded up to the unit as ever).
struct Range
{
    quint64 offset;
    quint64 length;
};

// The data runs as the writes take them: each starting on a unit boundary,
// runs that then meet or overlap joined.
QList<Range> writeRanges(const QList<platform::DataExtent>& extents, unsigned unit)
{
    QList<Range> ranges;
    for (const platform::DataExtent& extent : extents) {
        if (extent.length == 0)
            continue;
        const quint64 start = extent.offset / unit * unit;
        const quint64 end = extent.offset + extent.length;
        if (!ranges.isEmpty() && start <= roundUp(ranges.last().offset + ranges.last().length, unit)) {
            Range& last = ranges.last();
            last.length = qMax(last.offset + last.length, end) - last.offset;
        } else {
            ranges.append({start, end - start});
        }
    }
    return ranges;
}

}  // namespace

bool overwriteHandle(platform::OverwriteFile& file, WipeProgressSink* sink, unsigned unit, quint64 length,
                     WipeAlgorithmId id, bool syncLastPass)
{
    if (length == 0)
        length = file.size();
    const unsigned passes = passCount(id);
    if (passes == 0 || unit == 0)
        return length == 0;
    ChunkPlan plan{id, 0, 0, unit, 1};
    // A whole number of units, so no rounded chunk outgrows its room.
    plan.size = roundUp(qMax<quint64>(kWipeChunkSize, unit), unit);
    // Holes hold nothing of the file: only the runs that hold data are
    // written, so a sparse file never grows into the free space.
    const QList<Range> ranges = writeRanges(file.dataExtents(length), unit);
    quint64 data = 0;
    quint64 chunks = 0;
    quint64 widest = 0;  // chunks of the longest run
    for (const Range& range : ranges) {
        const quint64 rangeChunks = (range.length + plan.size - 1) / plan.size;
        data += range.length;
        chunks += rangeChunks;
        widest = qMax(widest, rangeChunks);
    }
    plan.perWrite = qMax<quint64>(1, qMin(widest, kGatherSize / plan.size));
    // A file whose runs each fit in one chunk needs no more than its longest
    // run: a small file then costs no large allocation (whose unmapping
    // stalls every thread of a busy process).
    quint64 longest = 0;
    for (const Range& range : ranges)
        longest = qMax(longest, roundUp(range.length, unit));
    ScrubbedBuffer first(widest == 1 ? qMin(longest, plan.size) : plan.perWrite * plan.size);
    if (!first.data())
        return false;
    // Random passes of more than one write fill the next write into a second
    // buffer while the current one is written.
    std::unique_ptr<ScrubbedBuffer> second;
    std::unique_ptr<FillAhead> ahead;

    quint64 total = 0;
    bool cutShort = false;
    for (unsigned pass = 0; pass < passes; ++pass) {
        plan.pass = pass;
        const bool overlap = wipePass(id, pass).kind == WipePass::Random && chunks > plan.perWrite;
        if (overlap && !ahead) {
            second = std::make_unique<ScrubbedBuffer>(first.size());
            if (second->data())
                ahead = std::make_unique<FillAhead>();
        }
        unsigned char* current = first.data();
        unsigned char* next = second ? second->data() : nullptr;
        // The chunks of a pass are counted over all its runs.
        unsigned chunkIndex = 0;
        bool passDone = true;
        for (const Range& range : ranges) {
            bool prefilled = false;
            quint64 remaining = range.length;
            quint64 offset = range.offset;
            Gather gather = nextGather(plan, remaining);
            while (remaining > 0 && !stopRequested(sink)) {
                if (prefilled)
                    ahead->wait();
                else
                    fillGather(plan, gather, remaining, chunkIndex, current);
                const quint64 after = remaining - gather.covers;
                const Gather following = nextGather(plan, after);
                prefilled = overlap && ahead && after > 0;
                if (prefilled) {
                    const unsigned followingIndex = chunkIndex + gather.chunks;
                    ahead->start([plan, following, after, followingIndex, next] {
                        fillGather(plan, following, after, followingIndex, next);
                    });
                }
                platform::FsStatus status;
                const quint64 written =
                    file.writeAt(offset, reinterpret_cast<const char*>(current), gather.bytes, &status);
                if (written < gather.bytes) {
                    total = 0;
                    break;
                }
                total += written;
                chunkIndex += gather.chunks;
                offset += gather.bytes;
                remaining = after;
                gather = following;
                if (prefilled)
                    std::swap(current, next);
            }
            if (ahead)
                ahead->wait();
            if (remaining > 0) {
                passDone = false;
                break;
            }
        }
        // A pass that may not have reached the disk counts as not written.
        if ((syncLastPass || pass + 1 < passes) && !file.sync().ok())
            total = 0;
        if (stopRequested(sink)) {
            cutShort = !passDone || pass + 1 < passes;
            break;
        }
    }
    return !cutShort && total / passes >= data;
}

WipeOutcome wipeEntryContent(const platform::Directory& dir, const QByteArray& name, WipeProgressSink* sink,
                             WipeAlgorithmId id, bool clusterTips, bool dataStreams, QString* reason,
                             bool syncLastPass)
{
    platform::FileSystem& fs = platform::fileSystem();
    const QString path = dir.childPath(name);
    reason->clear();
    if (sink)
        sink->setCurrentFile(path);

    platform::EntryInfo info;
    platform::FsStatus status = fs.entryInfo(dir, name, &info);
    if (status.notFound())
        return WipeOutcome::Missing;
    if (!status.ok()) {
        *reason = status.reason();
        return WipeOutcome::Failed;
    }
    switch (info.type) {
    case platform::EntryType::Directory:
        *reason = QStringLiteral("a folder");
        return WipeOutcome::Folder;
    case platform::EntryType::Symlink:
        *reason = QStringLiteral("a symbolic link");
        return WipeOutcome::NotRegular;
    case platform::EntryType::Other:
        *reason = QStringLiteral("not a regular file");
        return WipeOutcome::NotRegular;
    case platform::EntryType::File:
        break;
    }
    if (info.links > 1) {
        *reason = QStringLiteral("hard-linked");
        return WipeOutcome::HardLinked;
    }
    if (info.readOnly) {
        // Checked again where it is changed (D60): a file that has other
        // names by then keeps its mode and its content (D3).
        status = fs.setReadOnly(dir, name, false);
        if (!status.ok()) {
            *reason = status.reason();
            if (status.detail == QLatin1String("hard-linked"))
                return WipeOutcome::HardLinked;
            return status.notFound() ? WipeOutcome::Missing : WipeOutcome::Failed;
        }
    }
    // Only a lock held by someone else is worth waiting for; a file that is
    // gone or refused for its rights is not.
    std::unique_ptr<platform::OverwriteFile> file;
    for (int attempt = 0;; ++attempt) {
        status = fs.openForOverwrite(dir, name, &file);
        if (status.ok())
            break;
        if (status.notFound())
            return WipeOutcome::Missing;
        const bool locked = status.error == win::ERROR_SHARING_VIOLATION || status.error == win::ERROR_BUSY;
        if (!locked || attempt >= kOpenRetries) {
            *reason = status.reason();
            if (status.detail == QLatin1String("hard-linked"))
                return WipeOutcome::HardLinked;
            return WipeOutcome::Failed;
        }
        if (stopRequested(sink))
            return WipeOutcome::Stopped;
        std::this_thread::sleep_for(kOpenRetryDelay);
        platform::EntryInfo still;
        if (fs.entryInfo(dir, name, &still).notFound())
            return WipeOutcome::Missing;
    }

    const unsigned unit = clusterTips ? file->clusterSize() : file->sectorSize();
    const InPlaceResult content = overwriteInPlace(*file, sink, unit, id, syncLastPass);
    file.reset();
    // A stop that came once every pass was written cut nothing short.
    if (stopRequested(sink) && !content.written)
        return WipeOutcome::Stopped;
    if (!content.written && !content.elsewhere) {
        *reason = QStringLiteral("a pass could not be written");
        return WipeOutcome::Failed;
    }
    // A file whose content was left elsewhere still has its streams
    // overwritten, or told.
    const WipeOutcome streams = overwriteStreams(dir, name, sink, id, clusterTips, dataStreams, reason);
    if (streams == WipeOutcome::Stopped)
        return streams;
    if (content.elsewhere) {
        *reason = QString::fromLatin1(kCopiesElsewhere);
        return WipeOutcome::Failed;
    }
    tellDataJournal(content.journal, sink);
    return streams;
}

WipeOutcome wipeFileContent(const QString& path, WipeProgressSink* sink, WipeAlgorithmId id, bool clusterTips,
                            bool dataStreams)
{
    if (path.isEmpty())
        return WipeOutcome::Missing;
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    platform::Directory dir;
    const platform::FsStatus status = platform::fileSystem().openContainingDirectory(folder, &dir);
    if (status.notFound() || name.isEmpty())
        return WipeOutcome::Missing;
    QString reason;
    WipeOutcome outcome = WipeOutcome::Failed;
    if (status.ok())
        outcome = wipeEntryContent(dir, name, sink, id, clusterTips, dataStreams, &reason);
    else
        reason = status.reason();
    switch (outcome) {
    case WipeOutcome::Failed:
    case WipeOutcome::HardLinked:
    case WipeOutcome::NotRegular:
    case WipeOutcome::Folder:
        if (sink)
            sink->reportProblem(QString::fromLatin1(WipeProgressSink::NotOverwritten), path, reason);
        break;
    case WipeOutcome::Stopped:
        wipesink::reportStopped(sink, path);
        break;
    case WipeOutcome::Overwritten:
    case WipeOutcome::Missing:
        break;
    }
    return outcome;
}

win::UINT getVolumeInfo(const QString& root, QString* label, QString* fileSystem, bool includeRemovable)
{
    label->clear();
    fileSystem->clear();
    platform::VolumeInfo volume;
    platform::fileSystem().volumeInfo(root, &volume);
    if (volume.driveType == win::DRIVE_FIXED || (includeRemovable && volume.driveType == win::DRIVE_REMOVABLE)) {
        *label = volume.label;
        *fileSystem = volume.fileSystem;
    }
    return volume.driveType;
}

bool listDataStreams(const QString& path, QList<StreamEntry>* streams)
{
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    platform::FileSystem& fs = platform::fileSystem();
    platform::Directory dir;
    if (name.isEmpty() || !fs.openContainingDirectory(folder, &dir).ok())
        return false;
    QList<platform::StreamInfo> found;
    if (!fs.listStreams(dir, name, &found).ok())
        return false;
    streams->clear();
    // With their leading colon, so that the file's path and the name together
    // show the stream ("a.txt:Zone.Identifier").
    for (const platform::StreamInfo& stream : found)
        streams->append({stream.size, QLatin1Char(':') + stream.name});
    return true;
}
