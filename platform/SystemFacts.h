#pragma once

// Facts about the (stand-in) Windows system that the program branches on.
// Each can be set by a test: through the environment (QOR_WINVER,
// QOR_ELEVATED, QOR_WOW64) or through the overrides below. Values are read
// afresh on every call, so a test may change them between steps.

#include <QDateTime>
#include <QtGlobal>

#include <functional>

class QObject;

namespace platform {

// QSysInfo::WindowsVersion values of the systems the program tells apart.
enum WindowsVersion : int {
    WV_XP = 0x30,
    WV_VISTA = 0x80,
    WV_WINDOWS7 = 0x90,
};

// QOR_WINVER = xp | vista | 7 (default 7).
int windowsVersion();
// Vista or 7: the systems with elevation, protected mode and shutdown blocks.
bool isVistaOr7();

// The process runs as an administrator (on Vista and 7: with the full,
// elevated token). QOR_ELEVATED = 0 | 1; default: the effective uid is 0.
bool isElevated();

// The process is a 32-bit program on 64-bit Windows. QOR_WOW64 = 0 | 1,
// default 0. A 64-bit module (the shell extension) calls
// setNative64Bit(true): it then never runs under WOW64, whatever QOR_WOW64
// says.
bool isWow64Process();
void setNative64Bit(bool native64);

// Milliseconds since the system started. GetTickCount64 exists from Vista
// on; on XP only the 32-bit count does.
bool hasTickCount64();
quint64 tickCount64();
quint32 tickCount();
// Tests fix the tick count; a null function restores the real clock
// (CLOCK_BOOTTIME).
void setTickCountSource(std::function<quint64()> source);

// The current date and time (local). Tests set a clock; a null function
// restores the system clock.
QDateTime currentDateTime();
void setClock(std::function<QDateTime()> clock);

// Every single-shot timer of the program: calls `member` (a SLOT() text) of
// `target` once, `milliseconds` from now, on the target's thread, unless the
// target is gone by then. A test sets a hook that receives the calls instead
// (to record them and fire them without waiting); a null hook restores the
// real timers.
using SingleShotHook = std::function<void(int milliseconds, QObject* target, const char* member)>;
void singleShot(int milliseconds, QObject* target, const char* member);
void setSingleShotHook(SingleShotHook hook);

// Clears the tick, clock, single-shot and process-list overrides (not the
// environment, not the 64-bit switch, which belongs to the module rather than
// to a test).
void resetSystemFactOverrides();

}  // namespace platform
