/*
 * Maps each system item to a display name and a verb for its clean line through a constant table,
 * whose row order is checked at compile time against the SystemItem ids. The static helpers build
 * a cached name list from that table and look rows up by exact name. An instance holds one item's
 * name and its last list of entries. A scan lists traces on the calling thread and bumps the
 * ticket, so any count started earlier is refused by takeCount. Cleaning writes the item's line,
 * then runs the file trace tables and falls back to the registry tables.
 */
#include "engine/SystemInfo.h"

#include "core/WipingThread.h"
#include "engine/DirectLogSink.h"
#include "engine/RunLog.h"
#include "engine/SystemTraces.h"
#include "engine/wipe/FileRemoval.h"

#include <iterator>

namespace {

// How an item's clean line reads.
enum class Verb
{
    Cleaning,       // "Cleaning <subject>": registry and clipboard
    WipingOrDeleting,  // "Wiping"/"Deleting <subject>" by wipeBeforeDelete
    Wiping,         // always "Wiping <subject>" (the Recycle Bin is always overwritten)
};

// One row per item; a null subject makes the clean line name the item itself.
struct ItemRow
{
    SystemItem id;
    const char* name;
    Verb verb;
    // What the line names when it is not the item's name.
    const char* subject;
};

using Id = SystemItem;
// Rows must follow the SystemItem ids, because itemName reads by position and itemIndex returns
// the id.
constexpr ItemRow kItems[] = {
    {Id::ApplicationCompatibilityCache, "Application Compatibility Cache", Verb::Cleaning, nullptr},
    {Id::FontCache, "Font Cache", Verb::WipingOrDeleting, nullptr},
    {Id::GdiPlusFontCache, "GDI+ Font Cache", Verb::WipingOrDeleting, nullptr},
    {Id::IconCache, "Icon Cache", Verb::WipingOrDeleting, nullptr},
    {Id::ShellExtensionCache, "Shell Extension Cache", Verb::Cleaning, nullptr},
    {Id::WpfFontCache, "WPF Font Cache", Verb::WipingOrDeleting, nullptr},
    {Id::ClipboardContent, "Clipboard Content", Verb::Cleaning, nullptr},
    {Id::InvalidDesktopShortcuts, "Invalid Desktop Shortcuts", Verb::WipingOrDeleting, nullptr},
    {Id::TaskbarStartMenuLists, "Lists of Taskbar/Start menu files", Verb::WipingOrDeleting, nullptr},
    {Id::MfuRegistryTraces, "MFU Registry Traces", Verb::Cleaning, nullptr},
    {Id::DotNetFrameworkLogs, ".NET Framework Logs", Verb::WipingOrDeleting, nullptr},
    {Id::RecentlyOpenedFiles, "Recently Opened Files", Verb::Cleaning, "Recently Opened Files History"},
    {Id::RecentDocuments, "Recent Documents", Verb::WipingOrDeleting, "links to Recently Used Documents"},
    {Id::RecycleBin, "Recycle Bin", Verb::Wiping, nullptr},
    {Id::RunHistory, "Run History", Verb::Cleaning, nullptr},
    {Id::ApplicationDescriptionList, "Application Description List", Verb::Cleaning, nullptr},
    {Id::FolderViewSettings, "Folder's Explorer View Settings", Verb::Cleaning,
     "Stored Folder's Explorer View Settings"},
    {Id::UsersTemporaryFiles, "User's Temporary Files", Verb::WipingOrDeleting, nullptr},
    {Id::SystemTemporaryFiles, "System Temporary Files", Verb::WipingOrDeleting, nullptr},
    {Id::ThumbnailCache, "Thumbnail Cache", Verb::WipingOrDeleting, nullptr},
};
// The discovery controller keeps 26 slots for them.
static_assert(std::size(kItems) == kSystemItemCount, "twenty system items");

// Runs at compile time; swapping the FontCache and IconCache rows would make kItems[1].id equal 3
// and fail the assertion.
constexpr bool inIdOrder()
{
    for (int i = 0; i < kSystemItemCount; ++i) {
        if (int(kItems[i].id) != i)
            return false;
    }
    return true;
}
static_assert(inIdOrder(), "a row's place is its id");

const QStringList& names()
{
    // A function-local static, so the list is built once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const QStringList list = [] {
        QStringList built;
        for (const ItemRow& item : kItems)
            built << QString::fromLatin1(item.name);
        return built;
    }();
    return list;
}

// Linear, case-sensitive exact match; the pointer is into the static table, so it stays valid for
// the program's lifetime.
const ItemRow* findItem(const QString& name)
{
    for (const ItemRow& item : kItems) {
        if (name == QLatin1String(item.name))
            return &item;
    }
    return nullptr;
}

}  // namespace

// Position 1 gives index 0, "Application Compatibility Cache"; 0 or 21 gives an empty name, for
// which cleanMessage is empty and clean does nothing.
SystemInfo::SystemInfo(int position) : m_name(itemName(position - 1)) {}

SystemInfo::~SystemInfo() = default;

void SystemInfo::itemNames()
{
    names();
}

int SystemInfo::itemCount()
{
    return int(names().size());
}

QString SystemInfo::itemName(int index)
{
    return index >= 0 && index < itemCount() ? names().at(index) : QString();
}

int SystemInfo::itemIndex(const QString& name)
{
    const ItemRow* item = findItem(name);
    // Because a row's place is its id, this index matches itemName: "Recycle Bin" gives 13 and
    // itemName(13) gives it back.
    return item ? int(item->id) : -1;
}

const QStringList& SystemInfo::entries()
{
    if (!m_scanned)
        scan();
    return m_entries;
}

void SystemInfo::scan()
{
    // A count started earlier now holds an older ticket, so its takeCount is refused.
    ++m_ticket;
    m_counting = false;
    m_scanned = true;
    m_entries.clear();
    listEntries(m_name, &m_entries);
}

void SystemInfo::listEntries(const QString& name, QStringList* entries, const std::function<bool()>& stopped)
{
    // The registry tables are tried only when the file scan returns false.
    if (!scanFileTraces(name, entries, stopped))
        scanRegistryTraces(name, entries);
}

quint64 SystemInfo::startCount()
{
    m_scanned = false;
    m_counting = true;
    // Pre-increment, so the first ticket is 1; the caller must hand this value back to takeCount.
    return ++m_ticket;
}

bool SystemInfo::takeCount(quint64 ticket, QStringList entries)
{
    // startCount gives 3, a scan raises the ticket to 4, then takeCount(3, …) returns false and
    // keeps the scan's list.
    if (!m_counting || ticket != m_ticket)
        return false;
    m_counting = false;
    m_scanned = true;
    m_entries = std::move(entries);
    return true;
}

QString SystemInfo::cleanMessage(const QString& itemName)
{
    const ItemRow* item = findItem(itemName);
    if (!item)
        return QString();
    // "Recent Documents" with wipeBeforeDelete unset gives "Deleting links to Recently Used
    // Documents".
    const QString subject = item->subject ? QString::fromLatin1(item->subject) : itemName;
    switch (item->verb) {
    case Verb::Cleaning:
        return QStringLiteral("Cleaning ") + subject;
    case Verb::Wiping:
        return QStringLiteral("Wiping ") + subject;
    case Verb::WipingOrDeleting:
        break;
    }
    // wipeBeforeDelete is read at each call, so the verb follows its current value.
    return (wipeBeforeDelete ? QStringLiteral("Wiping ") : QStringLiteral("Deleting ")) + subject;
}

void SystemInfo::clean(WipingThread* thread, const WipeOptions& options) const
{
    const QString message = cleanMessage(m_name);
    // A name that is no item writes nothing and removes nothing.
    if (message.isEmpty())
        return;
    writeRunLine(thread, message, 2);

    // Without a worker the problem lines still reach the log (D7).
    DirectLogSink direct(2);
    SystemTraceRun run;
    // The worker as sink brings its stop request and problem lines; direct lives until clean
    // returns, outliving run.
    run.sink = thread ? static_cast<WipeProgressSink*>(thread) : &direct;
    run.options = options;
    if (!cleanFileTraces(m_name, run))
        cleanRegistryTraces(m_name, run);
}
