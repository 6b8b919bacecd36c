// Throughput of the flat file wiper against the disk itself.
//
//   wipe_throughput <folder> [size in MiB, default 1024] [baseline write size in KiB, default 128] [rounds, default 5]
//
// Each round, for Zeros, Pseudo-random and DoD 5220.22-M in turn: writes a
// new file of the given size sequentially with direct I/O (the baseline, in
// writes of the given size) and at once overwrites it with wipeFileContent;
// the ratio of the two rates (bytes of all passes for the wipe) is that
// round's. Then small files: 1000 files of 3000 bytes created, written,
// synced with fdatasync and unlinked (the least any honest delete does),
// against 1000 such files (made beforehand) wiped by wipeFolderTree, and
// against 1000 such files only renamed 26 times and unlinked (the bound the
// wiper's renames set, where the disk syncs fast). Prints every round and
// the median of the per-round ratios, and the peak memory.
// Not part of the test suite.

#include "BenchSupport.h"

#include "engine/wipe/FileOverwrite.h"
#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeAlgorithms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::median;
using bench::seconds;

using bench::kSmallFiles;
using bench::kSmallSize;


double megabytesPerSecond(quint64 bytes, double secs)
{
    return secs > 0 ? bytes / 1e6 / secs : 0;
}


// A new file of `size` bytes written with direct I/O in writes of
// `writeSize`, then synced. Its rate in MB/s, or a negative value.
double writeBaseline(const QByteArray& path, quint64 size, quint64 writeSize, bool* direct)
{
    int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_DIRECT, 0600);
    *direct = true;
    if (fd < 0 && errno == EINVAL) {
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        *direct = false;
    }
    if (fd < 0) {
        std::perror("open");
        return -1;
    }
    void* buffer = std::aligned_alloc(4096, writeSize);
    std::memset(buffer, 0xA5, writeSize);
    bool ok = true;
    const auto start = Clock::now();
    for (quint64 done = 0; ok && done < size; done += writeSize)
        ok = ::pwrite(fd, buffer, writeSize, off_t(done)) == ssize_t(writeSize);
    ok = ok && ::fdatasync(fd) == 0;
    const double secs = seconds(start);
    if (!ok)
        std::perror("write");
    ::close(fd);
    std::free(buffer);
    return ok ? megabytesPerSecond(size, secs) : -1;
}

// 1000 small files made (and synced) beforehand, then wiped with
// wipeFolderTree. Files per second, or a negative value; *left counts what
// stayed.
double smallWipe(const QString& folder, int* left)
{
    if (bench::makeSmallFiles(folder).isEmpty())
        return -1;
    const auto start = Clock::now();
    wipeFolderTree(folder, nullptr, true, WipeOptions{});
    const double secs = seconds(start);
    *left = QDir(folder).entryList(QDir::Files).size();
    return kSmallFiles / secs;
}

// What the renames alone cost: 1000 small files made beforehand, each then
// renamed 26 times in its folder to names as long as the flat wiper's first
// try (the folder path and the name 255 characters together, at most 252 for
// the name) and unlinked, with no data written and no sync. Files per
// second, or a negative value. No wipe that renames as the wiper does can be
// faster than this.
double renamesAlone(const QString& folder)
{
    if (bench::makeSmallFiles(folder).isEmpty())
        return -1;
    const QByteArray native = QFile::encodeName(folder);
    const int dir = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return -1;
    const int length = std::max(12, std::min(252, 255 - int(native.size()) - 1));
    bool ok = true;
    const auto start = Clock::now();
    for (int i = 0; ok && i < kSmallFiles; ++i) {
        QByteArray current = QByteArrayLiteral("f") + QByteArray::number(i) + QByteArrayLiteral(".txt");
        for (int round = 0; ok && round < 26; ++round) {
            QByteArray next = QByteArray::number(i) + '.' + QByteArray::number(round) + '.';
            next += QByteArray(length - int(next.size()), 'a' + char(round));
            ok = ::renameat(dir, current.constData(), dir, next.constData()) == 0;
            current = next;
        }
        ok = ok && ::unlinkat(dir, current.constData(), 0) == 0;
    }
    const double secs = seconds(start);
    ::close(dir);
    if (!ok)
        std::perror("renames alone");
    return ok ? kSmallFiles / secs : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [size MiB = 1024] [baseline write KiB = 128] [rounds = 5]\n", argv[0]);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const quint64 sizeMiB = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
    const quint64 baselineKiB = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : kWipeChunkSize / 1024;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    if (sizeMiB == 0 || baselineKiB == 0 || baselineKiB % 4 != 0 || (sizeMiB * 1024) % baselineKiB != 0 || rounds < 1) {
        std::fprintf(stderr, "the size must be a whole number of baseline writes (a multiple of 4 KiB)\n");
        return 2;
    }
    const quint64 size = sizeMiB << 20;
    const QString path = folder + QStringLiteral("/qor-bench-%1.bin").arg(::getpid());
    const QByteArray native = QFile::encodeName(path);
    std::printf("file: %s, %llu MiB; baseline: direct I/O, %llu KiB writes; %d rounds\n", native.constData(),
                static_cast<unsigned long long>(sizeMiB), static_cast<unsigned long long>(baselineKiB), rounds);

    const struct
    {
        WipeAlgorithmId id;
        const char* name;
    } methods[] = {{WIPE_ZEROS, "Zeros"}, {WIPE_PSEUDO_RANDOM, "Pseudo-random"}, {WIPE_DOD_3, "DoD 5220.22-M (3)"}};
    constexpr int kMethods = int(sizeof methods / sizeof methods[0]);
    std::vector<double> ratios[kMethods];
    std::vector<double> smallRatios;
    std::vector<double> renameRatios;
    const QString smallFolder = folder + QStringLiteral("/qor-bench-small-%1").arg(::getpid());
    bool warnedBuffered = false;

    for (int round = 1; round <= rounds; ++round) {
        for (int m = 0; m < kMethods; ++m) {
            bool direct = true;
            const double base = writeBaseline(native, size, baselineKiB << 10, &direct);
            if (base <= 0)
                return 1;
            if (!direct && !warnedBuffered) {
                std::printf("(the file system refused direct I/O: buffered baseline)\n");
                warnedBuffered = true;
            }
            const auto start = Clock::now();
            const WipeOutcome outcome = wipeFileContent(path, nullptr, methods[m].id, false, false);
            const double rate = megabytesPerSecond(size * passCount(methods[m].id), seconds(start));
            QFile::remove(path);
            ratios[m].push_back(rate / base);
            std::printf("round %d  %-20s baseline %8.1f MB/s  wipe %8.1f MB/s  ratio %.2f%s\n", round, methods[m].name,
                        base, rate, rate / base, outcome == WipeOutcome::Overwritten ? "" : "  (NOT OVERWRITTEN)");
        }

        QDir().mkpath(smallFolder);
        const double base = bench::smallFilesBaseline(smallFolder);
        int left = 0;
        const double rate = base > 0 ? smallWipe(smallFolder, &left) : -1;
        QDir(smallFolder).removeRecursively();
        QDir().mkpath(smallFolder);
        const double renames = rate > 0 ? renamesAlone(smallFolder) : -1;
        QDir(smallFolder).removeRecursively();
        if (rate <= 0 || renames <= 0)
            return 1;
        smallRatios.push_back(rate / base);
        renameRatios.push_back(renames / base);
        std::printf("round %d  %-20s baseline %8.1f files/s  wipe %8.1f files/s  ratio %.2f%s  (renames alone %.2f)\n",
                    round, "small files", base, rate, rate / base, left ? "  (SOME LEFT)" : "", renames / base);
        std::fflush(stdout);
    }

    std::printf("median of the per-round ratios:\n");
    for (int m = 0; m < kMethods; ++m)
        std::printf("  %-20s %.2f\n", methods[m].name, median(ratios[m]));
    std::printf("  %-20s %.2f  (%d files of %d bytes, Zeros, wipeFolderTree)\n", "small files", median(smallRatios),
                kSmallFiles, kSmallSize);
    std::printf("  %-20s %.2f  (the same files renamed 26 times and unlinked, nothing written: the bound of any\n"
                "  %-20s       wipe that renames each file as the flat wiper does)\n",
                "renames alone", median(renameRatios), "");

    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return 0;
}
