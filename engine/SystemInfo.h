#pragma once

// One of the twenty Windows trace items of the System category: caches,
// recent-file lists, registry histories, temporary files, the clipboard and
// the Recycle Bin. A scan lists what the item would remove, without changing
// anything; a clean finds the traces afresh and removes them. Both are chosen
// by the item's exact name; what each item finds is a row of the trace tables
// (SystemFileTraces, SystemRegistryTraces), whose finding code the scan and
// the clean share.

#include "engine/SystemItem.h"
#include "engine/wipe/WipeOptions.h"

#include <QString>
#include <QStringList>

#include <functional>

class WipingThread;

class SystemInfo
{
public:
    // `position` is 1-based (1 to itemCount()); the item's name is the
    // name list's entry at position - 1, empty outside it.
    explicit SystemInfo(int position);
    virtual ~SystemInfo();
    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;

    // The fixed list of item names, built on the first call.
    static void itemNames();
    // 20.
    static int itemCount();
    // The name at a 0-based index; empty outside 0 .. itemCount() - 1.
    static QString itemName(int index);
    // The 0-based index (the SystemItem id) of the item with exactly this
    // name; -1 for a name that is no item.
    static int itemIndex(const QString& name);

    QString name() const { return m_name; }
    // What the last scan found, scanning first when the item has not been
    // scanned yet (or since resetScan). The object keeps the list; its size
    // is the item's entry count.
    const QStringList& entries();
    // The list as it stands, never scanning (stale or empty while the item
    // is not scanned); the same object entries() returns.
    const QStringList& listedEntries() const { return m_entries; }
    // Empties the list and lists the item's traces afresh, here and now; a
    // count under way is overtaken (its list is not taken).
    void scan();
    // The next entries() scans again.
    void resetScan() { m_scanned = false; }
    bool isScanned() const { return m_scanned; }

    // A count lists the item on another thread (SystemItemCounts): from
    // startCount until its list is taken with the ticket startCount gave,
    // the item is counting and not scanned. A later startCount or scan
    // overtakes it: takeCount then changes nothing and returns false.
    quint64 startCount();
    bool takeCount(quint64 ticket, QStringList entries);
    bool isCounting() const { return m_counting; }
    // What a scan of the item named `name` finds, touching no object, so
    // that any thread may run it; `stopped` (when given) ends it early.
    static void listEntries(const QString& name, QStringList* entries, const std::function<bool()>& stopped = {});

    // Writes the item's line at level 2 (through the worker, else straight to
    // the log), then removes the traces: files through the flat wiper with
    // `options`, overwritten only while wipeBeforeDelete is set (the Recycle
    // Bin always), the worker as sink (its stop request, its problem lines).
    // Touches no field of the object, so a worker may run it while the GUI
    // thread reads the entries.
    void clean(WipingThread* thread, const WipeOptions& options) const;

    // The line clean() writes for an item name, with the verb that
    // wipeBeforeDelete gives now; empty for a name that is no item.
    static QString cleanMessage(const QString& itemName);

private:
    bool m_scanned = false;
    bool m_counting = false;
    quint64 m_ticket = 0;
    QString m_name;
    QStringList m_entries;
};
