#include "engine/Wiper.h"

#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/CRand.h"
#include "platform/FileSystem.h"

#include <QFile>
#include <QIODevice>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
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

// Fills the chunks of the next write on a helper thread while the current
// one is written, so that a random pass runs at the speed of the disk rather
// than of disk plus generator. One fill at a time, in order, and the calling
// thread's random sequence is handed over and back, so the bytes are those of
// filling everything on the calling thread.
class FillAhead
{
public:
    explicit FillAhead(AbstractAlgo& algo) : m_algo(algo), m_thread([this] { run(); }) {}
    ~FillAhead()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    FillAhead(const FillAhead&) = delete;
    FillAhead& operator=(const FillAhead&) = delete;

    // Starts filling n chunks of `chunk` bytes from chunk index `first`; the
    // caller must not draw on its random sequence until wait() returns.
    void start(int pass, unsigned char* buffer, int n, int chunk, unsigned first)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pass = pass;
            m_buffer = buffer;
            m_count = n;
            m_chunk = chunk;
            m_first = first;
            m_state = platform::crtRandState();
            m_pending = true;
        }
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_pending; });
        platform::crtSrand(m_state);
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_pending || m_quit; });
            if (m_quit)
                return;
            platform::crtSrand(m_state);
            for (int k = 0; k < m_count; ++k)
                m_algo.fill(m_pass, m_buffer + size_t(k) * size_t(m_chunk), m_chunk, m_first + unsigned(k));
            m_state = platform::crtRandState();
            m_pending = false;
            m_changed.notify_all();
        }
    }

    AbstractAlgo& m_algo;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_pending = false;
    bool m_quit = false;
    int m_pass = 0;
    unsigned char* m_buffer = nullptr;
    int m_count = 0;
    int m_chunk = 0;
    unsigned m_first = 0;
    quint32 m_state = 0;
    std::thread m_thread;
};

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
    const size_t bufferSize = size_t(perWrite) * size_t(chunk);
    ScrubbedBuffer first(bufferSize);
    // A pass of more than one write fills the next one meanwhile.
    std::unique_ptr<ScrubbedBuffer> second;
    std::unique_ptr<FillAhead> ahead;
    if (chunks > quint64(perWrite)) {
        second = std::make_unique<ScrubbedBuffer>(bufferSize);
        ahead = std::make_unique<FillAhead>(algo);
    }

    bool all = true;
    for (int pass = 0; pass < passes; ++pass) {
        bool passOk = device.seek(0);
        quint64 written = 0;
        quint64 left = chunks;
        unsigned index = 0;
        unsigned char* current = first.data();
        unsigned char* next = second ? second->data() : nullptr;
        int n = int(qMin<quint64>(left, quint64(perWrite)));
        if (passOk)
            fillGroup(algo, pass, current, n, chunk, index);
        while (passOk && left > 0) {
            const quint64 after = left - quint64(n);
            const int nextN = int(qMin<quint64>(after, quint64(perWrite)));
            if (nextN > 0)
                ahead->start(pass, next, nextN, chunk, index + unsigned(n));
            const qint64 bytes = qint64(n) * chunk;
            const qint64 w = device.write(reinterpret_cast<const char*>(current), bytes);
            if (nextN > 0)
                ahead->wait();
            if (w > 0)
                written += quint64(w);
            if (w != bytes)
                break;
            left = after;
            index += unsigned(n);
            n = nextN;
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
