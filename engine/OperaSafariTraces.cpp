#include "engine/BrowserTraces.h"
#include "engine/WipeInternet.h"

#include "engine/wipe/FileRemoval.h"
#include "engine/wipe/WipeProgressSink.h"

#include "platform/KnownFolders.h"

namespace {

// The application-data folder a row's path starts in; it is the root below
// which the rest is opened without passing a link (D45).
enum class Base {
    Roaming,  // CSIDL_APPDATA
    Local,    // CSIDL_LOCAL_APPDATA
};

enum class Action {
    WipeFile,  // the file to wipeAndDeleteFile
    WipeTree,  // everything below the folder to wipeFolderTree (force off); the folder stays
};

// One trace of a kind. Both browsers keep their traces in files of their own
// formats, so a trace is always a whole file or folder tree: nothing is
// edited. A kind without rows only writes its line (Opera's form data, whose
// password store is left alone, and Safari's entered addresses, which have no
// store of their own).
struct TraceRow
{
    const char* browser;
    int bit;
    Base base;
    const char* below;  // "/"-separated path below the base folder
    Action action;
};

// In each kind, in the order they are removed ("cache" before "opcache").
// clang-format off
const TraceRow kRows[] = {
    {"Opera", 0, Base::Roaming, "Opera/Opera/cookies4.dat", Action::WipeFile},
    {"Opera", 1, Base::Roaming, "Opera/Opera/download.dat", Action::WipeFile},
    {"Opera", 2, Base::Roaming, "Opera/Opera/typed_history.xml", Action::WipeFile},
    {"Opera", 4, Base::Roaming, "Opera/Opera/global_history.dat", Action::WipeFile},
    {"Opera", 5, Base::Local, "Opera/Opera/cache", Action::WipeTree},
    {"Opera", 5, Base::Local, "Opera/Opera/opcache", Action::WipeTree},
    {"Safari", 0, Base::Roaming, "Apple Computer/Safari/Cookies/Cookies.binarycookies", Action::WipeFile},
    {"Safari", 1, Base::Roaming, "Apple Computer/Safari/Downloads.plist", Action::WipeFile},
    {"Safari", 3, Base::Roaming, "Apple Computer/Safari/Form Values.plist", Action::WipeFile},
    {"Safari", 4, Base::Roaming, "Apple Computer/Safari/History.plist", Action::WipeFile},
    {"Safari", 5, Base::Local, "Apple Computer/Safari/Cache.db", Action::WipeFile},
};
// clang-format on

QString baseFolder(Base base)
{
    return platform::knownFolderPath(base == Base::Roaming ? platform::KnownFolder::RoamingAppData
                                                           : platform::KnownFolder::LocalAppData);
}

// Writes the kind's line, then hands each of its traces to the flat wiper,
// which overwrites only while wipeBeforeDelete is set. A missing file or
// folder is nothing to do; an unknown application-data folder leaves that
// row out. Paths are built whole, whatever their length (D5).
void cleanKind(const char* browser, int bit, const BrowserRun& run)
{
    const QString browserName = QString::fromLatin1(browser);
    run.writeLine(WipeInternet::kindMessage(browserName, bit));
    for (const TraceRow& row : kRows) {
        if (row.bit != bit || browserName != QLatin1String(row.browser))
            continue;
        // A stop ends the kind between its traces too, not only inside them.
        if (run.isStopRequested())
            return;
        const QString root = baseFolder(row.base);
        if (root.isEmpty())
            continue;
        const QString below = QString::fromLatin1(row.below);
        switch (row.action) {
            case Action::WipeFile:
                wipeAndDeleteFile(root, below, run.sink, run.options);
                break;
            case Action::WipeTree:
                wipeFolderTree(root, below, run.sink, false, run.options);
                break;
        }
    }
}

}  // namespace

void cleanOperaKind(int bit, const BrowserRun& run)
{
    cleanKind("Opera", bit, run);
}

void cleanSafariKind(int bit, const BrowserRun& run)
{
    cleanKind("Safari", bit, run);
}
