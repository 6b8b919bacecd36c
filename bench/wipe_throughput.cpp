// Throughput of the flat file wiper against the disk itself.
//
//   wipe_throughput <folder> [size in MiB, default 1024] [baseline write size in KiB, default 128]
//
// Writes one file of the given size sequentially with direct I/O (the
// baseline; by default in writes of the wiper's own chunk size, so the ratio
// shows what the wiper adds to the disk's work), then overwrites it with wipeFileContent for Zeros, Pseudo-random
// and DoD 5220.22-M, and prints MB/s per method (bytes of all passes) and the
// ratio to the baseline; then wipes and deletes 1000 files of 3000 bytes and
// prints files per second. Not part of the test suite.

#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeAlgorithms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double megabytesPerSecond(quint64 bytes, double secs) { return secs > 0 ? bytes / 1e6 / secs : 0; }

bool writeBaseline(const QByteArray& path, quint64 size, quint64 writeSize, double* secs)
{
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_DIRECT, 0600);
    bool direct = true;
    if (fd < 0 && errno == EINVAL) {
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        direct = false;
    }
    if (fd < 0) {
        std::perror("open");
        return false;
    }
    void* buffer = std::aligned_alloc(4096, writeSize);
    std::memset(buffer, 0xA5, writeSize);
    const auto start = Clock::now();
    for (quint64 done = 0; done < size; done += writeSize) {
        if (::pwrite(fd, buffer, writeSize, off_t(done)) != ssize_t(writeSize)) {
            std::perror("write");
            ::close(fd);
            std::free(buffer);
            return false;
        }
    }
    ::fdatasync(fd);
    *secs = seconds(start);
    ::close(fd);
    std::free(buffer);
    if (!direct)
        std::printf("(the file system refused direct I/O: buffered baseline)\n");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [size MiB = 1024] [baseline write KiB = 128]\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const quint64 sizeMiB = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    const quint64 baselineKiB = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : kWipeChunkSize / 1024;
    if (sizeMiB == 0 || baselineKiB == 0 || baselineKiB % 4 != 0 || (sizeMiB * 1024) % baselineKiB != 0) {
        std::fprintf(stderr, "the size must be a whole number of baseline writes (a multiple of 4 KiB)\n");
        return 2;
    }
    const quint64 size = sizeMiB << 20;
    const QString path = folder + QStringLiteral("/qor-bench-%1.bin").arg(::getpid());
    const QByteArray native = QFile::encodeName(path);

    double baseSecs = 0;
    if (!writeBaseline(native, size, baselineKiB << 10, &baseSecs))
        return 1;
    const double base = megabytesPerSecond(size, baseSecs);
    std::printf("file: %s, %llu MiB\n", native.constData(), static_cast<unsigned long long>(sizeMiB));
    std::printf("%-22s %10.1f MB/s  (direct I/O, %llu KiB writes)\n", "baseline", base,
                static_cast<unsigned long long>(baselineKiB));

    const struct
    {
        WipeAlgorithmId id;
        const char* name;
    } methods[] = {{WIPE_ZEROS, "Zeros"}, {WIPE_PSEUDO_RANDOM, "Pseudo-random"}, {WIPE_DOD_3, "DoD 5220.22-M (3)"}};
    for (const auto& method : methods) {
        const auto start = Clock::now();
        const WipeOutcome outcome = wipeFileContent(path, nullptr, method.id, false, false);
        const double secs = seconds(start);
        const double rate = megabytesPerSecond(size * passCount(method.id), secs);
        std::printf("%-22s %10.1f MB/s  ratio %.2f%s\n", method.name, rate, base > 0 ? rate / base : 0.0,
                    outcome == WipeOutcome::Overwritten ? "" : "  (NOT OVERWRITTEN)");
    }
    QFile::remove(path);

    // Small files.
    const QString smallFolder = folder + QStringLiteral("/qor-bench-small-%1").arg(::getpid());
    QDir().mkpath(smallFolder);
    const QByteArray data(3000, 'x');
    constexpr int kSmallFiles = 1000;
    for (int i = 0; i < kSmallFiles; ++i) {
        QFile file(smallFolder + QStringLiteral("/f%1.txt").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            std::fprintf(stderr, "cannot create the small files\n");
            return 1;
        }
    }
    ::sync();
    wipeBeforeDelete = true;
    const auto start = Clock::now();
    for (int i = 0; i < kSmallFiles; ++i)
        wipeAndDeleteFile(smallFolder + QStringLiteral("/f%1.txt").arg(i), nullptr, WipeOptions{});
    const double secs = seconds(start);
    const int left = QDir(smallFolder).entryList(QDir::Files).size();
    QDir().rmdir(smallFolder);
    std::printf("%-22s %10.1f files/s  (%d files of 3000 bytes, Zeros%s)\n", "small files", kSmallFiles / secs,
                kSmallFiles, left ? ", SOME LEFT" : "");

    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
