#include "engine/BrowserTraces.h"
#include "engine/WipeInternet.h"

void cleanChromeKind(int bit, const BrowserRun& run)
{
    run.writeLine(WipeInternet::kindMessage(QStringLiteral("Google Chrome"), bit));
}
