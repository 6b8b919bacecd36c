#include "engine/BrowserTraces.h"
#include "engine/WipeInternet.h"

void cleanOperaKind(int bit, const BrowserRun& run)
{
    run.writeLine(WipeInternet::kindMessage(QStringLiteral("Opera"), bit));
}

void cleanSafariKind(int bit, const BrowserRun& run)
{
    run.writeLine(WipeInternet::kindMessage(QStringLiteral("Safari"), bit));
}
