// The cost of one registry change against what the disk needs for the hive.
//
//   registry_write [folder, default the system's temporary folder] [rounds, default 15]
//
// Builds a 2.5 MB HKCU hive of 20,000 values in a private world inside the
// folder; then, each round: writes and syncs a copy of the hive file, renames
// it over a scratch name and syncs the folder (the baseline: what any whole
// rewrite of the file costs), sets one small value, and deletes one value.
// Prints each round and the median of the per-round ratios change/baseline.
// A second part does the same after a 4 MiB binary value is added. A third
// reads two large hives, each the first time (as every start does): 100,000
// sibling keys written in reverse order, and 100,000 values in one key; its
// baseline is reading the file and splitting its text into lines, what any
// reader of the file does. Not part of the test suite.

#include "BenchSupport.h"

#include "platform/Registry.h"
#include "platform/RegistryStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using bench::Clock;
using bench::median;
using bench::seconds;

double millis(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}


// Write, sync, rename, sync the folder: the least a crash-safe rewrite of
// the file does.
double baselineMs(const QString& hive)
{
    const QByteArray data = [&] {
        QFile f(hive);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const QByteArray folder = QFile::encodeName(QFileInfo(hive).absolutePath());
    const QByteArray tmp = folder + "/baseline.tmp";
    const QByteArray target = folder + "/baseline.reg";
    const auto start = Clock::now();
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    qsizetype done = 0;
    while (fd >= 0 && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    ::rename(tmp.constData(), target.constData());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return millis(start);
}

QByteArray utf16z(const QString& text)
{
    QByteArray b((text.size() + 1) * 2, '\0');
    std::copy_n(reinterpret_cast<const char*>(text.utf16()), text.size() * 2, b.data());
    return b;
}

win::LONG setText(const QString& key, const QString& name, const QString& text)
{
    win::HKEY h = nullptr;
    win::LONG rc = win::RegCreateKeyExW(win::HKEY_CURRENT_USER, key, 0, win::KEY_SET_VALUE, &h, nullptr);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    const QByteArray data = utf16z(text);
    rc = win::RegSetValueExW(h, name, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.constData()),
                             win::DWORD(data.size()));
    win::RegCloseKey(h);
    return rc;
}

win::LONG deleteValue(const QString& key, const QString& name)
{
    win::HKEY h = nullptr;
    win::LONG rc = win::RegOpenKeyExW(win::HKEY_CURRENT_USER, key, 0, win::KEY_SET_VALUE, &h);
    if (rc != win::ERROR_SUCCESS)
        return rc;
    rc = win::RegDeleteValueW(h, name);
    win::RegCloseKey(h);
    return rc;
}

// 200 keys of 100 values, each a path-like text: about 2.5 MB of file.
QByteArray bigHive()
{
    QByteArray out = "Windows Registry Editor Version 5.00\n\n";
    for (int k = 0; k < 200; ++k) {
        out += "[HKEY_CURRENT_USER\\Software\\Bench\\Key" + QByteArray::number(k) + "]\n";
        for (int v = 0; v < 100; ++v)
            out += "\"value" + QByteArray::number(v) + "\"=\"C:\\\\Users\\\\someone\\\\AppData\\\\Roaming\\\\"
                   + "Application\\\\folder\\\\sub folder\\\\a file with a longer name, number "
                   + QByteArray::number(k * 100 + v) + ".dat\"\n";
        out += "\n";
    }
    return out;
}

// 100,000 keys side by side, written last first, so that each new key sorts
// before every key already read.
QByteArray reverseSiblingsHive()
{
    QByteArray out = "Windows Registry Editor Version 5.00\n\n";
    for (int k = 99999; k >= 0; --k)
        out += "[HKEY_CURRENT_USER\\Software\\Wide\\Key" + QByteArray::number(k).rightJustified(6, '0') + "]\n\n";
    return out;
}

QByteArray manyValuesHive()
{
    QByteArray out = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Many]\n";
    for (int v = 0; v < 100000; ++v)
        out +=
            "\"value" + QByteArray::number(v) + "\"=dword:" + QByteArray::number(v, 16).rightJustified(8, '0') + "\n";
    return out;
}

// Reads the file and splits its text into lines: the least any reader does.
double readBaselineMs(const QString& hive)
{
    const auto start = Clock::now();
    QFile f(hive);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return lines.isEmpty() ? 0 : millis(start);
}

bool runReadPart(const QString& hive, int rounds)
{
    struct Case
    {
        const char* title;
        QByteArray (*make)();
        const char* key;  // read to make the store parse the file
    };
    const Case cases[] = {
        {"100,000 sibling keys in reverse order", reverseSiblingsHive, "Software\\Wide\\Key000000"},
        {"100,000 values in one key", manyValuesHive, "Software\\Many"},
    };
    for (const Case& c : cases) {
        QFile file(hive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(c.make()) < 0)
            return false;
        file.close();
        std::printf("reading a hive of %s (%.2f MB)\n", c.title, QFileInfo(hive).size() / 1e6);
        std::printf("%6s %10s %10s %8s\n", "round", "base ms", "read ms", "read/b");
        std::vector<double> ratios;
        std::vector<double> reads;
        for (int r = 0; r < rounds; ++r) {
            const double base = readBaselineMs(hive);
            platform::RegistryStore::instance().dropCache();
            const auto start = Clock::now();
            win::HKEY h = nullptr;
            if (win::RegOpenKeyExW(win::HKEY_CURRENT_USER, QString::fromLatin1(c.key), 0, win::KEY_READ, &h) !=
                win::ERROR_SUCCESS)
                return false;
            const double read = millis(start);
            win::RegCloseKey(h);
            ratios.push_back(read / base);
            reads.push_back(read);
            std::printf("%6d %10.2f %10.2f %8.2f\n", r, base, read, read / base);
        }
        std::printf("median: read %.2f ms, ratio %.2f (goal: under a second)\n\n", median(reads), median(ratios));
    }
    return true;
}

bool runPart(const char* title, const QString& hive, int rounds, int* deleteIndex)
{
    std::printf("%s (hive %.2f MB)\n", title, QFileInfo(hive).size() / 1e6);
    std::printf("%6s %10s %10s %10s %8s %8s\n", "round", "base ms", "write ms", "delete ms", "write/b", "delete/b");
    std::vector<double> writeRatios;
    std::vector<double> deleteRatios;
    for (int r = 0; r < rounds; ++r) {
        const double base = baselineMs(hive);
        auto start = Clock::now();
        if (setText(QStringLiteral("Software\\Bench\\Key7"), QStringLiteral("small"), QString::number(r))
            != win::ERROR_SUCCESS)
            return false;
        const double write = millis(start);
        const int i = (*deleteIndex)++;
        start = Clock::now();
        if (deleteValue(QStringLiteral("Software\\Bench\\Key%1").arg(i / 100), QStringLiteral("value%1").arg(i % 100))
            != win::ERROR_SUCCESS)
            return false;
        const double del = millis(start);
        writeRatios.push_back(write / base);
        deleteRatios.push_back(del / base);
        std::printf("%6d %10.2f %10.2f %10.2f %8.2f %8.2f\n", r, base, write, del, write / base, del / base);
    }
    std::printf("median ratio: write %.2f, delete %.2f (goal: at most 2)\n\n", median(writeRatios),
                median(deleteRatios));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const QString parent = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    QTemporaryDir world(parent + QStringLiteral("/registry_write-XXXXXX"));
    if (!world.isValid()) {
        std::fprintf(stderr, "cannot create a folder in %s\n", qPrintable(parent));
        return 1;
    }
    const QByteArray base = QFile::encodeName(world.path());
    ::setenv("HOME", base + "/home", 1);
    ::setenv("XDG_DATA_HOME", base + "/data", 1);
    ::setenv("XDG_CONFIG_HOME", base + "/config", 1);
    ::setenv("QOR_ROOT", base + "/C", 1);
    ::setenv("QOR_ELEVATED", "0", 1);
    ::setenv("QOR_WOW64", "0", 1);

    const QString hive = platform::hkcuHivePath();
    QDir().mkpath(QFileInfo(hive).absolutePath());
    QFile file(hive);
    if (!file.open(QIODevice::WriteOnly) || file.write(bigHive()) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(hive));
        return 1;
    }
    file.close();

    // The first change reads and parses the hive; later ones are what counts.
    const auto start = Clock::now();
    if (setText(QStringLiteral("Software\\Bench\\Key0"), QStringLiteral("warm"), QStringLiteral("up"))
        != win::ERROR_SUCCESS)
        return 1;
    std::printf("first change (reads and parses the file): %.2f ms\n\n", millis(start));

    int deleteIndex = 0;
    if (!runPart("2.5 MB hive of 20,000 values", hive, rounds, &deleteIndex))
        return 1;

    const QByteArray blob(4 << 20, '\x5a');
    win::HKEY h = nullptr;
    if (win::RegCreateKeyExW(win::HKEY_CURRENT_USER, QStringLiteral("Software\\Bench\\Blob"), 0, win::KEY_SET_VALUE,
                             &h, nullptr)
            != win::ERROR_SUCCESS
        || win::RegSetValueExW(h, QStringLiteral("blob"), win::REG_BINARY,
                               reinterpret_cast<const win::BYTE*>(blob.constData()), win::DWORD(blob.size()))
               != win::ERROR_SUCCESS)
        return 1;
    win::RegCloseKey(h);
    if (!runPart("the same with a 4 MiB binary value", hive, rounds, &deleteIndex))
        return 1;
    if (!runReadPart(hive, std::min(rounds, 5)))
        return 1;
    return 0;
}
