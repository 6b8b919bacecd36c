// Throughput of the Qt-file wiper against the disk itself.
//
//   engine_wiper <folder> [MiB, default 64; 0: small files only] [rounds, default 5]
//
// Overwrites a file of the given size with Pseudo-random (one pass) and with
// Zeros as the Wiper does (opened for rewriting in place, the pass written
// and synced), and wipes another one whole with the Wiper (the same, then
// removed and its folder synced); against them, in the same run, an existing
// file of the same size rewritten with buffered 1 MiB writes and synced once.
// Each round measures the baseline and, right after it, the passes and the
// whole wipe, on freshly written and synced files; prints MB/s and the ratios
// to that round's baseline per round, and the median of the per-round
// ratios. Then small files, as a wipe list or Cindral hands them over: 1000
// files of 3000 bytes (made and synced beforehand) wiped with Zeros as the
// file shredder wipes a list, against 1000 such files created, written,
// synced with fdatasync and unlinked in the same round (the least any honest
// delete does); the median of the per-round ratios and the peak memory. Not
// part of the test suite.

#include "BenchSupport.h"

#include "engine/Wiper.h"
#include "engine/wipe/AbstractAlgo.h"
#include "engine/wipe/WipeAlgorithms.h"

#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::median;
using bench::seconds;
constexpr quint64 kMiB = quint64(1) << 20;

bool makeFile(const QString& path, quint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(int(kMiB), 'a');
    for (quint64 done = 0; done < size; done += kMiB)
        if (file.write(block.constData(), qint64(qMin(kMiB, size - done))) <= 0)
            return false;
    file.flush();
    ::fdatasync(file.handle());
    return true;
}

double rewrite(const QString& path, quint64 size)
{
    std::vector<char> block(kMiB, 0x5A);
    const auto start = Clock::now();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    for (quint64 at = 0; at < size;) {
        const ssize_t w = ::pwrite(fd, block.data(), size_t(qMin(kMiB, size - at)), off_t(at));
        if (w <= 0) {
            ::close(fd);
            return -1;
        }
        at += quint64(w);
    }
    ::fdatasync(fd);
    ::close(fd);
    return seconds(start);
}

// The Wiper's passes over an existing file, without its removal.
double overwrite(const QString& path, WipeAlgorithmId id)
{
    platform::FileSystem& fs = platform::fileSystem();
    QString folder;
    QByteArray name;
    platform::splitPath(path, &folder, &name);
    const auto start = Clock::now();
    platform::Directory dir;
    std::unique_ptr<QFile> file;
    if (!fs.openContainingDirectory(folder, &dir).ok() || !fs.openForRewrite(dir, name, &file).ok())
        return -1;
    const std::unique_ptr<AbstractAlgo> algo = createWipeAlgorithm(id);
    const bool ok = Wiper::writePasses(*file, quint64(file->size()), *algo, [&] { return fs.syncFile(*file).ok(); });
    file.reset();
    return ok ? seconds(start) : -1;
}

// The small files wiped as the file shredder wipes a list of paths. Files
// per second, or a negative value; *left counts what stayed.
double shredSmallFiles(const QString& folder, int* left)
{
    const QStringList paths = bench::makeSmallFiles(folder);
    if (paths.isEmpty())
        return -1;
    const auto start = Clock::now();
    {
        Wiper::Batch batch;
        for (const QString& path : paths) {
            Wiper wiper(&path);
            wiper.setBatch(&batch);
            wiper.wipe(WIPE_ZEROS);
            if (batch.isFull())
                batch.finish();
        }
    }
    const double secs = seconds(start);
    *left = int(QDir(folder).entryList(QDir::Files).size());
    return paths.size() / secs;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [MiB = 64] [rounds = 5]\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const quint64 size = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 64) * kMiB;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    if (rounds < 1) {
        std::fprintf(stderr, "the rounds must be above 0\n");
        return 2;
    }
    const QString basePath = folder + QStringLiteral("/qor-bench-base-%1.bin").arg(::getpid());
    const QString wipePath = folder + QStringLiteral("/qor-bench-wipe-%1.bin").arg(::getpid());
    std::printf("folder %s, %.0f MiB\n", argv[1], double(size) / kMiB);

    const struct
    {
        WipeAlgorithmId id;
        const char* name;
    } methods[] = {{WIPE_PSEUDO_RANDOM, "Pseudo-random"}, {WIPE_ZEROS, "Zeros"}};
    for (const auto& method : methods) {
        if (size == 0)
            break;
        std::vector<double> passRatios, wipeRatios;
        for (int round = 0; round < rounds; ++round) {
            if (!makeFile(basePath, size) || !makeFile(wipePath, size)) {
                std::fprintf(stderr, "cannot make the files\n");
                return 1;
            }
            const double baseSecs = rewrite(basePath, size);
            const double passSecs = overwrite(wipePath, method.id);
            QFile::remove(basePath);
            if (!makeFile(basePath, size)) {
                std::fprintf(stderr, "cannot make the files\n");
                return 1;
            }
            const auto start = Clock::now();
            Wiper wiper(&basePath);
            const Wiper::Outcome outcome = wiper.wipe(method.id);
            const double wipeSecs = seconds(start);
            QFile::remove(wipePath);
            if (baseSecs <= 0 || passSecs <= 0 || !outcome.overwritten || !outcome.removed) {
                std::fprintf(stderr, "a run failed\n");
                return 1;
            }
            const double base = size / 1e6 / baseSecs;
            const double pass = size / 1e6 / passSecs;
            const double wipe = size / 1e6 / wipeSecs;
            passRatios.push_back(pass / base);
            wipeRatios.push_back(wipe / base);
            std::printf(
                "%-14s round %d: baseline %7.1f MB/s   passes %7.1f MB/s (%.2f)   whole wipe %7.1f MB/s (%.2f)\n",
                method.name, round + 1, base, pass, pass / base, wipe, wipe / base);
        }
        std::printf("%-14s median of the per-round ratios:   passes %.2f   whole wipe %.2f\n", method.name,
                    median(passRatios), median(wipeRatios));
    }

    const QString smallFolder = folder + QStringLiteral("/qor-bench-small-%1").arg(::getpid());
    std::vector<double> smallRatios;
    for (int round = 1; round <= rounds; ++round) {
        QDir().mkpath(smallFolder);
        const double base = bench::smallFilesBaseline(smallFolder);
        int left = 0;
        const double rate = base > 0 ? shredSmallFiles(smallFolder, &left) : -1;
        QDir(smallFolder).removeRecursively();
        if (rate <= 0)
            return 1;
        smallRatios.push_back(rate / base);
        std::printf("small files    round %d: baseline %8.1f files/s   wipe %8.1f files/s (%.2f)%s\n", round, base,
                    rate, rate / base, left ? "  (SOME LEFT)" : "");
        std::fflush(stdout);
    }
    std::printf("small files    median of the per-round ratios: %.2f  (%d files of %d bytes, Zeros)\n",
                median(smallRatios), bench::kSmallFiles, bench::kSmallSize);
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
