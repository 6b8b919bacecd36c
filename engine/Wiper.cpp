#include "engine/Wiper.h"

#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QIODevice>

#include <cstring>
#include <vector>

namespace {

// Chunks are gathered into writes of about this size, so that a large file is
// written in few system calls; the bytes are those of chunk-sized writes.
constexpr quint64 kGatherSize = 1 << 20;

// The write buffer; zeroed before it is given back, so no pattern lingers.
class ScrubbedBuffer
{
public:
    explicit ScrubbedBuffer(size_t size) : m_data(size, 0) {}
    ~ScrubbedBuffer()
    {
        if (!m_data.empty())
            std::memset(m_data.data(), 0, m_data.size());
    }
    ScrubbedBuffer(const ScrubbedBuffer&) = delete;
    ScrubbedBuffer& operator=(const ScrubbedBuffer&) = delete;
    unsigned char* data() { return m_data.data(); }

private:
    std::vector<unsigned char> m_data;
};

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
            const bool written = writePasses(*file, length, *algo, [&fs, &file, &syncError] {
                const platform::FsStatus synced = fs.syncFile(*file);
                if (!synced.ok() && syncError.isEmpty())
                    syncError = synced.reason();
                return synced.ok();
            });
            const QString writeError = file->error() != QFileDevice::NoError ? file->errorString() : QString();
            file.reset();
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

bool Wiper::writePasses(QIODevice& device, quint64 length, AbstractAlgo& algo, const std::function<bool()>& syncPass)
{
    if (length == 0)
        return true;
    const int passes = algo.passes();
    const int chunk = int(qMin<quint64>(length, kBufferSize));
    const quint64 chunks = (length + chunk - 1) / chunk;
    const int perWrite = int(qMin<quint64>(chunks, qMax<quint64>(1, kGatherSize / chunk)));
    ScrubbedBuffer buffer(size_t(perWrite) * size_t(chunk));

    bool all = true;
    for (int pass = 0; pass < passes; ++pass) {
        bool passOk = device.seek(0);
        quint64 written = 0;
        quint64 left = chunks;
        unsigned index = 0;
        while (passOk && left > 0) {
            const int n = int(qMin<quint64>(left, quint64(perWrite)));
            for (int k = 0; k < n; ++k)
                algo.fill(pass, buffer.data() + size_t(k) * chunk, chunk, index++);
            const qint64 bytes = qint64(n) * chunk;
            const qint64 w = device.write(reinterpret_cast<const char*>(buffer.data()), bytes);
            if (w > 0)
                written += quint64(w);
            if (w != bytes)
                break;
            left -= quint64(n);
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
