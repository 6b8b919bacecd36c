#pragma once

// What every timing program here shares: a clock, and the median that each
// reported ratio is taken as (over the ratios of the single rounds, each
// measured against the machine's own baseline in the same round).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Each round's baseline and measured time, and their ratio.
struct Rounds
{
    std::vector<double> baselines;
    std::vector<double> times;
    std::vector<double> ratios;

    // Records one round; gives its ratio.
    double add(double baseline, double time)
    {
        baselines.push_back(baseline);
        times.push_back(time);
        ratios.push_back(time / baseline);
        return ratios.back();
    }
};

// The small files the wipers' small-file lines use: this many, of this size.
constexpr int kSmallFiles = 1000;
constexpr int kSmallSize = 3000;

// The least an honest delete of small files does: each one created,
// written, synced with fdatasync and unlinked, in `folder`. Files per second,
// or a negative value.
inline double smallFilesBaseline(const QString& folder, int count = kSmallFiles, int size = kSmallSize)
{
    const QByteArray data(size, 'x');
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/b%1.txt").arg(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const bool ok =
            fd >= 0 && ::write(fd, data.constData(), size_t(data.size())) == data.size() && ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok || ::unlink(path.constData()) != 0) {
            std::perror("small baseline");
            return -1;
        }
    }
    return count / seconds(start);
}

// `count` files of `size` bytes made in `folder` ("f0.txt", ...) and synced
// with the rest of the disk, ready to be wiped. Their paths, or none.
inline QStringList makeSmallFiles(const QString& folder, int count = kSmallFiles, int size = kSmallSize)
{
    const QByteArray data(size, 'x');
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/f%1.txt").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            std::fprintf(stderr, "cannot create the small files\n");
            return {};
        }
        paths << file.fileName();
    }
    ::sync();
    return paths;
}

}  // namespace bench
