/*
 * Passes a browser clean's level-2 lines and stop requests through its worker, and starts each
 * kind: a cookie kind reads its exclusion list first and, when that cannot be read, writes only
 * the skip line.
 */
#include "engine/BrowserTraces.h"

#include "core/WipingThread.h"
#include "engine/CookieExclusions.h"
#include "engine/RunLog.h"
#include "engine/WipeInternet.h"

void BrowserRun::writeLine(const QString& text) const
{
    writeRunLine(thread, text, 2);
}

bool BrowserRun::isStopRequested() const
{
    // A run without a worker thread is never stopped.
    return thread && thread->isStopRequested();
}

bool startBrowserKind(const BrowserRun& run, const QString& browser, int bit, const QString& exclusionPrefix,
                      CookieExclusions* exclusions)
{
    // A non-cookie kind has no prefix, so no list is read.
    if (exclusions && !exclusionPrefix.isEmpty()) {
        *exclusions = CookieExclusions::read(exclusionPrefix);
        if (!exclusions->readable) {
            run.writeLine(QStringLiteral("Skipping Cookies (%1): the exclusion list cannot be read").arg(browser));
            return false;
        }
    }
    run.writeLine(WipeInternet::kindMessage(browser, bit));
    return true;
}
