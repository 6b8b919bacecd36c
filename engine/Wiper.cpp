#include "engine/Wiper.h"

#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/FillAhead.h"
#include "engine/wipe/GatherSize.h"
#include "engine/wipe/ScrubbedBuffer.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/CRand.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QIODevice>

#include <memory>

namespace {

void fillGroup(AbstractAlgo& algo, int pass, unsigned char* buffer, int n, int chunk, unsigned first)
{
    for (int k = 0; k < n; ++k)
        algo.fill(pass, buffer + size_t(k) * size_t(chunk), chunk, first + unsigned(k));
}

}  // namespace

Wiper::Wiper(const QString* path, WipeProgressSink* sink) : m_path(path), m_sink(sink) {}

Wiper::~Wiper() = default;

Wiper::Outcome Wiper::wipe(WipeAlgorithmId id)
{
    return m_path ? wipeFile(*m_path, id) : Outcome();
}

void Wiper::report(const char* problem, const QString& path, const QString& reason)
{
    if (m_sink)
        m_sink->reportProblem(QString::fromLatin1(problem), path, reason);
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

    const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(id);
    if (!algo) {
        const QString reason = QStringLiteral("no wiping method %1").arg(id);
        if (info.type == platform::EntryType::File)
            report(WipeProgressSink::NotOverwritten, path, reason);
        report(WipeProgressSink::NotRemoved, path, reason);
        return outcome;
    }

    if (info.type == platform::EntryType::Directory) {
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
            QString syncError;
            const auto sync = [&fs, &file, &syncError] {
                const platform::FsStatus synced = fs.syncFile(*file);
                if (!synced.ok() && syncError.isEmpty())
                    syncError = synced.reason();
                return synced.ok();
            };
            const auto stop = [this, &outcome] {
                outcome.stopped = outcome.stopped || (m_sink && m_sink->isStopRequested());
                return outcome.stopped;
            };
            const bool written = writePasses(*file, length, *algo, sync, stop);
            const QString writeError = file->error() != QFileDevice::NoError ? file->errorString() : QString();
            file.reset();
            // Never deleted unwiped after a stop: the file stays as it is.
            if (outcome.stopped)
                return outcome;
            outcome.overwritten = written;
            if (!written) {
                QString reason = !writeError.isEmpty() ? writeError : syncError;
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

bool Wiper::writePasses(QIODevice& device, quint64 length, AbstractAlgo& algo, const std::function<bool()>& syncPass,
                        const std::function<bool()>& stopRequested)
{
    if (length == 0)
        return true;
    const int passes = algo.passes();
    const int chunk = int(qMin<quint64>(length, kBufferSize));
    const quint64 chunks = (length + chunk - 1) / chunk;
    const int perWrite = int(qMin<quint64>(chunks, qMax<quint64>(1, kGatherSize / chunk)));
    ScrubbedBuffer first(size_t(perWrite) * size_t(chunk));
    if (!first.data())
        return false;
    // A random pass of more than one write fills the next one meanwhile.
    std::unique_ptr<ScrubbedBuffer> second;
    std::unique_ptr<FillAhead> ahead;
    if (chunks > quint64(perWrite)) {
        second = std::make_unique<ScrubbedBuffer>(first.size());
        if (second->data())
            ahead = std::make_unique<FillAhead>();
    }
    const auto stopped = [&stopRequested] { return stopRequested && stopRequested(); };

    bool all = true;
    for (int pass = 0; pass < passes; ++pass) {
        bool passOk = device.seek(0);
        quint64 written = 0;
        quint64 left = chunks;
        unsigned index = 0;
        unsigned char* current = first.data();
        int n = int(qMin<quint64>(left, quint64(perWrite)));
        const quint32 stateBefore = platform::crtRandState();
        if (passOk)
            fillGroup(algo, pass, current, n, chunk, index);
        // A pass of fixed bytes fills far faster than a hand-over to another
        // thread and back: only a pass that draws on the random sequence is
        // filled ahead.
        const bool fillAhead = ahead && platform::crtRandState() != stateBefore;
        unsigned char* next = fillAhead ? second->data() : nullptr;
        while (passOk && left > 0) {
            // A stop leaves the rest of the file as it is, unsynced: the
            // caller keeps the file.
            if (stopped())
                return false;
            const quint64 after = left - quint64(n);
            const int nextN = int(qMin<quint64>(after, quint64(perWrite)));
            // The C runtime's random sequence is the calling thread's own:
            // the helper takes it over for the fill and hands it back.
            quint32 randState = platform::crtRandState();
            if (nextN > 0 && fillAhead) {
                ahead->start([&algo, &randState, pass, next, nextN, chunk, index, n] {
                    platform::crtSrand(randState);
                    fillGroup(algo, pass, next, nextN, chunk, index + unsigned(n));
                    randState = platform::crtRandState();
                });
            }
            const qint64 bytes = qint64(n) * chunk;
            const qint64 w = device.write(reinterpret_cast<const char*>(current), bytes);
            if (nextN > 0) {
                if (fillAhead) {
                    ahead->wait();
                    platform::crtSrand(randState);
                } else {
                    fillGroup(algo, pass, current, nextN, chunk, index + unsigned(n));
                }
            }
            if (w > 0)
                written += quint64(w);
            if (w != bytes)
                break;
            left = after;
            index += unsigned(n);
            n = nextN;
            if (next)
                std::swap(current, next);
        }
        // Only the file's own bytes count: what runs past its old end may
        // not fit on a full disk, and nothing of the file is there.
        passOk = passOk && written >= length;
        if (!syncPass())
            passOk = false;
        all = all && passOk;
    }
    return all;
}
