// Throughput of the free-space fill against the disk itself.
//
//   engine_free_space_fill <folder> [MiB, default 1024 | all] [rounds, default 5]
//
// Fills the given amount (or, with "all", the whole space this user may
// write, as the free-space wipe does) with the fill of the free-space wipe:
// files of up to 64 MiB in the folder "Qor{}roQ", written in 1 MiB blocks of
// zeros and each synced. Against it, in the same round and right before or
// after it, a sequential write of the same amount in 1 MiB blocks into plain
// files of the same sizes, each ended by the same sync. When the fill meets
// "disk full" (with "all"), the steps that take it to the real end and put
// the file system's records of it in place (the rest of the fill, a volume
// sync) are timed on their own. Files are removed between the two. Prints per
// round MB/s, the ratio fill / baseline and the extra steps as a share of the
// fill, then the median of each over the rounds. Not part of the test suite.

#include "BenchSupport.h"

#include "engine/FillFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::median;
using bench::seconds;
constexpr quint64 kMiB = quint64(1) << 20;
constexpr quint64 kFileSize = 64 * kMiB;


// The fill: files of 64 MiB until `amount` is written or the disk is full
// (*secs, *total); apart from it, the rest of the fill after "disk full" and
// the volume sync at the end (*extraSecs, *extra the bytes the rest added).
bool fill(const QString& root, quint64 amount, quint64* total, double* secs, quint64* extra, double* extraSecs)
{
    const auto start = Clock::now();
    FillFolder folder(root);
    QString reason;
    if (!folder.create(&reason)) {
        std::fprintf(stderr, "fill folder: %s\n", qPrintable(reason));
        return false;
    }
    *total = 0;
    *extra = 0;
    *extraSecs = 0;
    for (int i = 0; *total < amount; ++i) {
        quint64 written = 0;
        bool created = false;
        FillFolder::FillResult result = folder.writeFile(FillFolder::spaceFileName(i), qMin(kFileSize, amount - *total),
                                                         &written, &created, &reason);
        *total += written;
        // As the wipe does: past the first "disk full".
        if (result == FillFolder::FillResult::DiskFull) {
            const auto restStart = Clock::now();
            quint64 more = 0;
            result = folder.fillRest(&more, &reason);
            *extraSecs += seconds(restStart);
            *extra += more;
        }
        if (result == FillFolder::FillResult::Failed) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(reason));
            return false;
        }
        if (result == FillFolder::FillResult::DiskFull)
            break;
    }
    const auto syncStart = Clock::now();
    folder.syncVolume();
    *extraSecs += seconds(syncStart);
    *secs = seconds(start) - *extraSecs;
    folder.removeAll();
    ::sync();
    ::sleep(1);  // let the removal settle before the next measurement
    return true;
}

// The baseline: the same bytes in the same file sizes, 1 MiB per write,
// one fdatasync per file.
bool baseline(const QString& root, quint64 amount, double* secs)
{
    const QString folder = root + QStringLiteral("/qor-bench-baseline");
    std::vector<char> block(kMiB, 0);
    const auto start = Clock::now();
    if (!QDir().mkdir(folder))
        return false;
    QStringList files;
    quint64 done = 0;
    for (int i = 0; done < amount; ++i) {
        const QString path = folder + QStringLiteral("/f%1").arg(i);
        files << path;
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const quint64 size = qMin(kFileSize, amount - done);
        for (quint64 at = 0; at < size;) {
            const ssize_t w = ::pwrite(fd, block.data(), size_t(qMin(kMiB, size - at)), off_t(at));
            if (w <= 0) {
                std::perror("baseline write");
                ::close(fd);
                return false;
            }
            at += quint64(w);
        }
        ::fdatasync(fd);
        ::close(fd);
        done += size;
    }
    *secs = seconds(start);
    for (const QString& path : files)
        QFile::remove(path);
    QDir().rmdir(folder);
    ::sync();
    ::sleep(1);
    return true;
}


}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [MiB = 1024 | all] [rounds = 5]\n", argv[0]);
        return 2;
    }
    const QString root = QFile::decodeName(argv[1]);
    const bool whole = argc > 2 && std::strcmp(argv[2], "all") == 0;
    quint64 amount = (argc > 2 && !whole ? std::strtoull(argv[2], nullptr, 10) : 1024) * kMiB;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    if (whole) {
        struct statvfs vfs;
        if (::statvfs(argv[1], &vfs) != 0)
            return 1;
        // As the wipe does for root: everything the file system counts free.
        amount = quint64(::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail) * vfs.f_frsize + kFileSize;
    }
    if (amount == 0 || rounds < 1)
        return 2;

    std::printf("folder %s, %.1f MiB%s, %d rounds\n", argv[1], double(amount) / kMiB,
                whole ? " (the whole free space)" : "", rounds);
    std::vector<double> ratios, extraShares;
    for (int round = 0; round < rounds; ++round) {
        double baseSecs = 0, fillSecs = 0, extraSecs = 0;
        quint64 filled = 0, extra = 0;
        // The whole file system: the fill measures what fitted, the
        // baseline writes that much, so the fill goes first.
        if (whole || round % 2 == 1) {
            if (!fill(root, amount, &filled, &fillSecs, &extra, &extraSecs) || !baseline(root, filled, &baseSecs))
                return 1;
        } else {
            if (!baseline(root, amount, &baseSecs) || !fill(root, amount, &filled, &fillSecs, &extra, &extraSecs))
                return 1;
        }
        const double base = filled / 1e6 / baseSecs;
        const double rate = filled / 1e6 / fillSecs;
        ratios.push_back(rate / base);
        extraShares.push_back(extraSecs / fillSecs);
        std::printf(
            "round %d: baseline %8.1f MB/s   fill %8.1f MB/s   ratio %.2f   (%.1f MiB)   "
            "extra steps %.3f s (%.1f KiB more) = %.1f %% of the fill\n",
            round + 1, base, rate, rate / base, double(filled) / kMiB, extraSecs, double(extra) / 1024,
            100 * extraSecs / fillSecs);
    }
    std::printf("median of %d rounds: ratio fill / baseline %.2f   extra steps %.1f %% of the fill\n", rounds,
                median(ratios), 100 * median(extraShares));
    return 0;
}
