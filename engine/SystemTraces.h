#pragma once

// The traces of the system items, as rows: where to look (a folder or a
// registry key), what to take (a name pattern or a value filter) and what to
// do with it (one of a few actions), plus a few named special readings. The
// scan and the clean of an item go through the same finding code; only the
// last step differs. Split in two by where the traces live.

#include "engine/wipe/WipeOptions.h"

#include <QString>
#include <QStringList>

#include <functional>

class WipeProgressSink;

// What one clean works with.
struct SystemTraceRun
{
    // The worker (its stop request and problem lines), or a sink that writes
    // straight to the log for a run on the GUI thread.
    WipeProgressSink* sink = nullptr;
    // The run's wiping options; whether files are overwritten first is the
    // flat wiper's wipeBeforeDelete (the Recycle Bin is always overwritten).
    WipeOptions options;
};

// The items by name (SystemInfo::itemName). Each returns false, doing
// nothing, for a name without rows in its table.

// Files, folders and the Recycle Bin (SystemFileTraces.cpp's rows). The scan
// appends to *entries (the caller emptied it); it touches nothing shared, so
// any thread may run it, and it ends early once `stopped` (when given)
// returns true, leaving what it found so far.
bool scanFileTraces(const QString& item, QStringList* entries, const std::function<bool()>& stopped = {});
bool cleanFileTraces(const QString& item, const SystemTraceRun& run);

// Registry values and the clipboard (SystemRegistryTraces.cpp's rows),
// likewise.
bool scanRegistryTraces(const QString& item, QStringList* entries);
bool cleanRegistryTraces(const QString& item, const SystemTraceRun& run);
