#include "engine/KnownAppPlugin.h"

#include "engine/RunLog.h"

#include <iterator>

namespace {

struct AppRow
{
    const char* name;
    // Bit of "StateApp" (0 to 31), or 32 for bit 0 of "StateApp2".
    int stateBit;
    // What the cleaner's log line calls the traces.
    const char* logLine;
};

// In the order the names are listed.
const AppRow kApps[] = {
    {"Adobe Reader", 3, "Deleting links to Adobe Reader Recent Files"},
    {"Foxit Reader", 9, "Deleting links to Foxit Reader Recent Files"},
    {"Microsoft Visual Studio C/C++ Express", 16, "Deleting links to Visual CE Recent Files"},
    {"Microsoft Direct X", 13, "Deleting links to DirectX Recent Files"},
    {"WinRAR", 25, "Deleting links to WinRAR Recent Files"},
    {"WinDJView", 24, "Deleting links to WinDJView Recent Files"},
    {"Corel Paint Shop Pro", 4, "Deleting links to Corel Paint Shop Pro Recent Files"},
    {"Paint .NET", 19, "Deleting links to Paint .NET Recent Files"},
    {"FAR Manager", 7, "Deleting links to FAR Recent Files"},
    {"Fax Cover Page Editor", 2, "Deleting links to Fax Cover Page Editor Recent Files"},
    {"FlashGet", 8, "Deleting links to FlashGet Recent Files"},
    {"The KMPlayer", 22, "Deleting links to KMplayer Recent Files"},
    {"Media Player Classic", 27, "Deleting links to Media Player Classic Recent Files"},
    {"Microsoft Access", 12, "Deleting links to Microsoft Access Recent Files"},
    {"Microsoft Excel", 14, "Deleting links to Microsoft Excel Recent Files"},
    {"Microsoft Excel Viewer", 1, "Deleting links to Microsoft Excel Viewer Recent Files"},
    {"Microsoft Powerpoint", 15, "Deleting links to Microsoft Powerpoint Recent Files"},
    {"Microsoft Word", 17, "Deleting links to Microsoft Word Recent Files"},
    {"Microsoft Word Viewer", 0, "Deleting links to Microsoft Word Viewer Recent Files"},
    {"Macromedia Flash", 11, "Deleting links to Macromedia Flash Recent Files"},
    {"MS Paint", 10, "Deleting links to Paint Recent Files"},
    {"OpenOffice", 28, "Deleting links to OpenOffice Recent Files"},
    {"PowerISO", 31, "Deleting links to PowerISO Recent Files"},
    {"QuickTime", 29, "Deleting links to QuickTime Recent Files"},
    {"RealPlayer", 23, "Deleting links to RealPlayer Recent Files"},
    {"Remote Desktop Connection", 20, "Deleting links to Remote Desktop Connection Recent Files"},
    {"UltraISO", 32, "Deleting links to UltraISO Recent Files"},
    {"VLC media player", 30, "Deleting links to VLC media player Recent Files"},
    {"Windows DVD Maker", 5, "Deleting links to Windows DVD Maker Recent Files"},
    {"Windows Journal", 6, "Deleting links to Windows Journal Recent Files"},
    {"Windows Live Movie Maker", 21, "Deleting links to Windows Live Movie Maker Recent Projects"},
    {"WinZip", 26, "Deleting links to WinZip Recent Archives"},
    {"Wordpad", 18, "Deleting links to Wordpad Recent Files"},
};

const AppRow* findApp(const QString& name)
{
    for (const AppRow& row : kApps) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

// FAR Manager keeps a list per major version and runs each step twice.
int passesOf(const AppRow& row)
{
    return QLatin1String(row.name) == QLatin1String("FAR Manager") ? 2 : 1;
}

}  // namespace

KnownAppPlugin::KnownAppPlugin(const QString& name) : AppPlugin(name) {}

KnownAppPlugin::~KnownAppPlugin() = default;

void KnownAppPlugin::load()
{
    if (isLoaded())
        return;
    setLoaded();
}

bool KnownAppPlugin::clean(WipingThread* thread)
{
    const AppRow* row = findApp(name());
    if (!row)
        return true;
    for (int pass = 0; pass < passesOf(*row); ++pass)
        writeRunLine(thread, QString::fromLatin1(row->logLine), 2);
    return true;
}

int KnownAppPlugin::knownNameCount()
{
    return int(std::size(kApps));
}

QString KnownAppPlugin::knownName(int index)
{
    return index >= 0 && index < knownNameCount() ? QString::fromLatin1(kApps[index].name) : QString();
}

int KnownAppPlugin::stateBit(const QString& name)
{
    const AppRow* row = findApp(name);
    return row ? row->stateBit : -1;
}
