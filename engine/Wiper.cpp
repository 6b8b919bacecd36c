#include "engine/Wiper.h"

#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/GatherSize.h"
#include "engine/wipe/InPlace.h"
#include "engine/wipe/ScrubbedBuffer.h"
#include "engine/wipe/StreamOverwrite.h"
#include "engine/wipe/SyncBatch.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <memory>

namespace {

// A stop is looked at between two writes: it takes effect within as much
// writing as the flat wiper's.
static_assert(quint64(Wiper::kWriteSize) <= kGatherSize, "a stop within one gathered write");

void fillGroup(AbstractAlgo& algo, int pass, unsigned char* buffer, int n, int chunk, unsigned first)
{
    for (int k = 0; k < n; ++k)
        algo.fill(pass, buffer + size_t(k) * size_t(chunk), chunk, first + unsigned(k));
}

void tell(WipeProgressSink* sink, const char* problem, const QString& path, const QString& reason)
{
    if (sink)
        sink->reportProblem(QString::fromLatin1(problem), path, reason);
}

}  // namespace

bool Wiper::Batch::isFull() const
{
    return m_waiting.size() >= size_t(kSyncBatchFiles);
}

void Wiper::Batch::finish()
{
    if (m_waiting.empty())
        return;
    platform::FileSystem& fs = platform::fileSystem();
    // One sync per volume: every waiting file's last pass is on the disk
    // before the first of them goes.
    std::vector<std::pair<quint64, platform::FsStatus>> volumes;
    for (const Waiting& waiting : m_waiting) {
        const quint64 device = waiting.dir.device();
        if (std::none_of(volumes.begin(), volumes.end(), [device](const auto& v) { return v.first == device; }))
            volumes.emplace_back(device, fs.syncVolume(waiting.dir));
    }
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        const Waiting& waiting = m_waiting[i];
        const QString path = waiting.dir.childPath(waiting.name);
        const quint64 device = waiting.dir.device();
        const platform::FsStatus& synced =
            std::find_if(volumes.begin(), volumes.end(), [device](const auto& v) { return v.first == device; })->second;
        // Perhaps never on the disk: not wiped (D54), though it goes.
        if (!synced.ok())
            tell(waiting.sink, WipeProgressSink::NotOverwritten, path, synced.reason());
        const platform::FsStatus removed = fs.deleteFile(waiting.dir, waiting.name);
        if (!removed.ok() && !removed.notFound())
            tell(waiting.sink, WipeProgressSink::NotRemoved, path, removed.reason());
        // Each folder once, after the last of its files went.
        const auto sameFolder = [&waiting](const Waiting& later) {
            return later.dir.device() == waiting.dir.device() && later.dir.inode() == waiting.dir.inode() &&
                   waiting.dir.inode() != 0;
        };
        if (std::none_of(m_waiting.begin() + qsizetype(i) + 1, m_waiting.end(), sameFolder))
            fs.syncDirectory(waiting.dir);
    }
    m_waiting.clear();
}

Wiper::Wiper(const QString* path, WipeProgressSink* sink) : m_path(path), m_sink(sink) {}

Wiper::~Wiper() = default;

Wiper::Outcome Wiper::wipe(WipeAlgorithmId id)
{
    return m_path ? wipeFile(*m_path, id) : Outcome();
}

void Wiper::report(const char* problem, const QString& path, const QString& reason)
{
    tell(m_sink, problem, path, reason);
}

void Wiper::reportUnreached(const QString& path, const QString& reason)
{
    report(WipeProgressSink::NotOverwritten, path, reason);
    report(WipeProgressSink::NotRemoved, path, reason);
}

Wiper::Outcome Wiper::wipeFile(const QString& path, WipeAlgorithmId id)
{
    if (path.isEmpty())
        return Outcome();
    if (refuseInexactName(path, m_sink)) {
        Outcome outcome;
        outcome.found = true;
        return outcome;
    }
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    if (name.isEmpty())
        return Outcome();
    platform::Directory dir;
    const platform::FsStatus status = platform::fileSystem().openContainingDirectory(folder, &dir);
    if (status.notFound())
        return Outcome();
    if (!status.ok()) {
        // Whatever is there was not reached at all.
        Outcome outcome;
        outcome.found = true;
        report(WipeProgressSink::NotOverwritten, path, status.reason());
        report(WipeProgressSink::NotRemoved, path, status.reason());
        return outcome;
    }
    return wipeEntry(dir, name, id);
}

Wiper::Outcome Wiper::wipeFileBelow(const QString& root, const QString& relative, WipeAlgorithmId id)
{
    platform::Directory dir;
    QByteArray name;
    const platform::FsStatus status =
        platform::openContainingFolderBelowRoot(platform::fileSystem(), root, relative, &dir, &name);
    if (status.notFound() || (status.ok() && name.isEmpty()))
        return Outcome();
    if (!status.ok()) {
        // Whatever is there was not reached at all.
        Outcome outcome;
        outcome.found = true;
        const QString path = platform::joinBelowRoot(root, relative);
        report(WipeProgressSink::NotOverwritten, path, status.reason());
        report(WipeProgressSink::NotRemoved, path, status.reason());
        return outcome;
    }
    return wipeEntry(dir, name, id);
}

Wiper::Outcome Wiper::wipeEntry(const platform::Directory& dir, const QByteArray& name, WipeAlgorithmId id)
{
    platform::FileSystem& fs = platform::fileSystem();
    const QString path = dir.childPath(name);
    Outcome outcome;

    platform::EntryInfo info;
    platform::FsStatus status = fs.entryInfo(dir, name, &info);
    if (status.notFound())
        return outcome;
    outcome.found = true;
    if (!status.ok()) {
        report(WipeProgressSink::NotOverwritten, path, status.reason());
        report(WipeProgressSink::NotRemoved, path, status.reason());
        return outcome;
    }
    // A folder or file mounted or bound there is another mount's (D53).
    if (!platform::onSameMount(dir, info)) {
        report(WipeProgressSink::NotRemoved, path, platform::mountPointStatus().reason());
        return outcome;
    }

    const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(id);
    if (!algo) {
        const QString reason = QStringLiteral("no wiping method %1").arg(id);
        if (info.type == platform::EntryType::File)
            report(WipeProgressSink::NotOverwritten, path, reason);
        report(WipeProgressSink::NotRemoved, path, reason);
        return outcome;
    }

    if (info.type == platform::EntryType::Directory) {
        // Files of it may still wait.
        if (m_batch)
            m_batch->finish();
        status = fs.removeDirectory(dir, name);
        outcome.removed = status.ok() || status.notFound();
        if (!outcome.removed)
            report(WipeProgressSink::NotRemoved, path,
                   status.error == win::ERROR_DIR_NOT_EMPTY ? QStringLiteral("not empty") : status.reason());
        fs.syncDirectory(dir);
        return outcome;
    }

    // Links, FIFOs, sockets and devices hold nothing of their own to
    // overwrite and are never opened; a file with other links keeps its
    // content for them.
    const bool hardLinked = info.type == platform::EntryType::File && info.links > 1;
    if (info.type == platform::EntryType::File && !hardLinked) {
        std::unique_ptr<QFile> file;
        status = fs.openForRewrite(dir, name, &file);
        if (status.notFound())
            return Outcome();  // gone meanwhile
        if (!status.ok()) {
            report(WipeProgressSink::NotOverwritten, path,
                   status.detail == QLatin1String("hard-linked") ? QStringLiteral("hard-linked") : status.reason());
        } else {
            const quint64 length = quint64(file->size());
            // A small file's last pass may wait for the batch's sync, when
            // the batch can hold on to its folder.
            platform::Directory held;
            if (m_batch && length <= kSyncBatchFileSize)
                held = dir.duplicate();
            const int passes = algo->passes();
            int pass = 0;
            QString syncError;
            // The wipe's own fill is new data: its passes count wherever
            // they land (D61).
            PlacementCheck watch(m_fillFiles ? platform::DataPlacement() : fs.placement(*file));
            const auto passWritten = [&fs, &file, &watch] {
                watch.passWritten(
                    [&fs, &file](const platform::DataPlacement& before) { return fs.keptPlacement(*file, before); });
            };
            const auto sync = [&fs, &file, &syncError, &held, &pass, passes, &watch, &passWritten] {
                if (++pass == passes && held.isOpen()) {
                    passWritten();
                    return !watch.elsewhere();
                }
                const platform::FsStatus synced = fs.syncFile(*file);
                if (!synced.ok() && syncError.isEmpty())
                    syncError = synced.reason();
                if (synced.ok())
                    passWritten();
                return synced.ok() && !watch.elsewhere();
            };
            const auto stop = [this, &outcome, &watch] {
                outcome.stopped = outcome.stopped || (m_sink && m_sink->isStopRequested());
                return outcome.stopped || watch.elsewhere();
            };
            const bool written =
                !watch.elsewhere() && writePasses(*file, length, fs.dataExtents(*file, length), *algo, sync, stop);
            const QString writeError = file->error() != QFileDevice::NoError ? file->errorString() : QString();
            file.reset();
            // Never deleted unwiped after a stop, nor called wiped: the file
            // stays as it is.
            if (outcome.stopped) {
                wipesink::reportStopped(m_sink, path);
                return outcome;
            }
            outcome.overwritten = written;
            // Streams go with the file, also where its content was left.
            if ((written || watch.elsewhere()) &&
                !afterContent(dir, name, id, written ? watch.before().journal : QString())) {
                outcome.stopped = true;
                wipesink::reportStopped(m_sink, path);
                return outcome;
            }
            if (written && held.isOpen()) {
                outcome.waiting = true;
                m_batch->m_waiting.push_back({std::move(held), name, m_sink});
                return outcome;
            }
            if (!written) {
                QString reason = watch.elsewhere()       ? QString::fromLatin1(kCopiesElsewhere)
                                 : !writeError.isEmpty() ? writeError
                                                         : syncError;
                if (reason.isEmpty())
                    reason = QStringLiteral("a pass could not be written");
                report(WipeProgressSink::NotOverwritten, path, reason);
            }
        }
    }

    status = fs.deleteFile(dir, name);
    outcome.removed = status.ok() || status.notFound();
    fs.syncDirectory(dir);
    if (!outcome.removed)
        report(WipeProgressSink::NotRemoved, path, status.reason());
    else if (hardLinked)
        report(WipeProgressSink::HardLinked, path, QString());
    return outcome;
}

bool Wiper::afterContent(const platform::Directory& dir, const QByteArray& name, WipeAlgorithmId id,
                         const QString& journal)
{
    QString reason;
    switch (overwriteStreams(dir, name, m_sink, id, false, m_dataStreams && !m_fillFiles, &reason)) {
    case WipeOutcome::Stopped:
        return false;
    case WipeOutcome::Failed:
        report(WipeProgressSink::NotOverwritten, dir.childPath(name), reason);
        break;
    default:
        break;
    }
    if (!m_fillFiles)
        tellDataJournal(journal, m_sink);
    return true;
}

bool Wiper::writePasses(QIODevice& device, quint64 length, AbstractAlgo& algo, const std::function<bool()>& syncPass,
                        const std::function<bool()>& stopRequested)
{
    return writePasses(device, length, {{0, length}}, algo, syncPass, stopRequested);
}

bool Wiper::writePasses(QIODevice& device, quint64 length, const QList<platform::DataExtent>& extents,
                        AbstractAlgo& algo, const std::function<bool()>& syncPass,
                        const std::function<bool()>& stopRequested)
{
    // The runs within the file, and how much data they hold.
    QList<platform::DataExtent> runs;
    quint64 data = 0;
    for (const platform::DataExtent& extent : extents) {
        if (extent.offset >= length || extent.length == 0)
            continue;
        runs.append({extent.offset, qMin(extent.length, length - extent.offset)});
        data += runs.last().length;
    }
    if (data == 0)
        return true;
    const int passes = algo.passes();
    const int chunk = int(qMin<quint64>(length, kBufferSize));
    quint64 widest = 0;  // chunks of the longest run
    for (const platform::DataExtent& run : runs)
        widest = qMax(widest, (run.length + chunk - 1) / chunk);
    const int perWrite = int(qMin<quint64>(widest, qMax(1, kWriteSize / chunk)));
    // Filled on this thread, right before each write: the fill runs several
    // times faster than the copy into the page cache, and a hand-over to a
    // helper thread and back cost more than it saved, most of all on a busy
    // machine. The C runtime's sequence is this thread's own throughout.
    ScrubbedBuffer buffer(size_t(perWrite) * size_t(chunk));
    if (!buffer.data())
        return false;
    const auto stopped = [&stopRequested] { return stopRequested && stopRequested(); };

    bool all = true;
    for (int pass = 0; pass < passes; ++pass) {
        // Only the file's own bytes count: what runs past its old end may
        // not fit on a full disk, and nothing of the file is there.
        quint64 written = 0;
        unsigned index = 0;
        bool broken = false;
        for (const platform::DataExtent& run : runs) {
            const quint64 end = run.offset + run.length;
            // Only the run at the file's end goes on to a whole chunk: past
            // another one lies a hole.
            const bool last = end == length;
            quint64 at = run.offset;
            quint64 left = (run.length + chunk - 1) / chunk;
            broken = !device.seek(qint64(at));
            while (!broken && left > 0) {
                // A stop leaves the rest of the file as it is, unsynced: the
                // caller keeps the file.
                if (stopped())
                    return false;
                const int n = int(qMin<quint64>(left, quint64(perWrite)));
                fillGroup(algo, pass, buffer.data(), n, chunk, index);
                qint64 bytes = qint64(n) * chunk;
                if (!last)
                    bytes = qMin<qint64>(bytes, qint64(end - at));
                const qint64 w = device.write(reinterpret_cast<const char*>(buffer.data()), bytes);
                if (w > 0) {
                    written += qMin<quint64>(quint64(w), end - qMin(at, end));
                    at += quint64(w);
                }
                broken = w != bytes;
                left -= quint64(n);
                index += unsigned(n);
            }
            if (broken)
                break;
        }
        const bool passOk = written >= data;
        all = syncPass() && all && passOk;
    }
    return all;
}
