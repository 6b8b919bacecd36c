/*
 * Answers system questions from environment variables read on every call, with defaults taken from
 * the real process. It serves tick counts, the clock and single-shot timers either from test hooks
 * or from the real sources. The hooks share one mutex-guarded static. Each getter copies its hook
 * under the lock and calls the copy after unlocking, so a hook may set or clear hooks itself. The
 * 64-bit switch is a separate atomic that resetSystemFactOverrides leaves alone.
 */
#include "platform/SystemFacts.h"

#include "platform/Processes.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace platform {

namespace {

QByteArray envValue(const char* name)
{
    const char* v = std::getenv(name);
    // Trimming lets " yes " count as yes. An unset variable gives an empty array, which matches no
    // flag word and so yields the fallback.
    return v ? QByteArray(v).trimmed() : QByteArray();
}

// Flag variables: "1", "true", "yes" are on; "0", "false", "no" off; anything
// else (or unset) gives the default.
bool envFlag(const char* name, bool fallback)
{
    const QByteArray v = envValue(name).toLower();
    if (v == "1" || v == "true" || v == "yes")
        return true;
    if (v == "0" || v == "false" || v == "no")
        return false;
    return fallback;
}

std::atomic<bool> g_native64{false};

struct Overrides
{
    QMutex mutex;
    std::function<quint64()> ticks;
    std::function<QDateTime()> clock;
    SingleShotHook singleShot;
};

Overrides& overrides()
{
    static Overrides o;
    return o;
}

quint64 realTicks()
{
    timespec ts{};
    // CLOCK_BOOTTIME includes time spent suspended. If that call fails, CLOCK_MONOTONIC is read
    // instead.
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds become whole milliseconds: 12 s and 345,678,901 ns give 12,345.
    return quint64(ts.tv_sec) * 1000u + quint64(ts.tv_nsec) / 1000000u;
}

}  // namespace

int windowsVersion()
{
    const QByteArray v = envValue("QOR_WINVER").toLower();
    if (v == "xp")
        return WV_XP;
    if (v == "vista")
        return WV_VISTA;
    // Any other value, including unset or "7", gives Windows 7.
    return WV_WINDOWS7;
}

bool isVistaOr7()
{
    const int v = windowsVersion();
    return v == WV_VISTA || v == WV_WINDOWS7;
}

bool isElevated() { return envFlag("QOR_ELEVATED", ::geteuid() == 0); }

bool isWow64Process()
{
    if (g_native64.load())
        return false;
    return envFlag("QOR_WOW64", false);
}

void setNative64Bit(bool native64) { g_native64.store(native64); }

bool hasTickCount64() { return windowsVersion() != WV_XP; }

quint64 tickCount64()
{
    std::function<quint64()> source;
    {
        QMutexLocker lock(&overrides().mutex);
        source = overrides().ticks;
    }
    return source ? source() : realTicks();
}

// Only the low 32 bits are kept, so the count wraps: 4,294,967,297 ms reads as 1.
quint32 tickCount() { return quint32(tickCount64() & 0xFFFFFFFFu); }

void setTickCountSource(std::function<quint64()> source)
{
    QMutexLocker lock(&overrides().mutex);
    overrides().ticks = std::move(source);
}

QDateTime currentDateTime()
{
    std::function<QDateTime()> clock;
    {
        QMutexLocker lock(&overrides().mutex);
        clock = overrides().clock;
    }
    return clock ? clock() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&overrides().mutex);
    overrides().clock = std::move(clock);
}

void singleShot(int milliseconds, QObject* target, const char* member)
{
    SingleShotHook hook;
    {
        QMutexLocker lock(&overrides().mutex);
        hook = overrides().singleShot;
    }
    if (hook)
        hook(milliseconds, target, member);
    else
        QTimer::singleShot(milliseconds, target, member);
}

void setSingleShotHook(SingleShotHook hook)
{
    QMutexLocker lock(&overrides().mutex);
    overrides().singleShot = std::move(hook);
}

void resetSystemFactOverrides()
{
    {
        QMutexLocker lock(&overrides().mutex);
        overrides().ticks = nullptr;
        overrides().clock = nullptr;
        overrides().singleShot = nullptr;
    }
    setProcessListSource(nullptr);
}

}  // namespace platform
