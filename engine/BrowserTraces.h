#pragma once

// The trace kinds of the five browsers, as rows per browser: the kind's bit,
// the folder and the rest of the path, and an action from a short list
// (wipe a file, wipe a tree, database statements, empty a key, remove a
// value, walk the URL cache, run the helper agent). Each function runs one
// kind (bit 0 cookies, 1 download history, 2 entered site addresses, 3 form
// data and passwords, 4 history, 5 temporary internet files) of its browser:
// it writes the kind's line at level 2 first (WipeInternet::kindMessage, or
// the skip line when the cookie exclusions cannot be read), then removes
// what it finds. Nothing else is reported but what could not be removed.

#include "engine/wipe/WipeOptions.h"

#include <QString>

class WipeProgressSink;
class WipingThread;

// What one browser clean works with.
struct BrowserRun
{
    // The running worker, or null for a run on the GUI thread.
    WipingThread* thread = nullptr;
    // The worker, or a sink that writes straight to the log.
    WipeProgressSink* sink = nullptr;
    // The run's wiping options (its snapshot's); overwriting first is the
    // flat wiper's wipeBeforeDelete.
    WipeOptions options;

    // A level-2 line through the worker, else straight to the log.
    void writeLine(const QString& text) const;
    bool isStopRequested() const;
};

struct CookieExclusions;

// Writes a kind's line. For a cookie kind (`exclusionPrefix` "ie", "ff" or
// "gc") it first reads the exclusion list into *exclusions; when that list
// cannot be read it writes "Skipping Cookies (<browser>): the exclusion list
// cannot be read" instead and returns false: the kind must then change
// nothing, since every kept cookie would go (D37).
bool startBrowserKind(const BrowserRun& run, const QString& browser, int bit, const QString& exclusionPrefix = QString(),
                      CookieExclusions* exclusions = nullptr);

void cleanInternetExplorerKind(int bit, const BrowserRun& run);
void cleanFirefoxKind(int bit, const BrowserRun& run);
void cleanChromeKind(int bit, const BrowserRun& run);
void cleanOperaKind(int bit, const BrowserRun& run);
void cleanSafariKind(int bit, const BrowserRun& run);
