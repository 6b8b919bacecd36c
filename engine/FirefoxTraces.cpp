#include "engine/BrowserTraces.h"
#include "engine/WipeInternet.h"

void cleanFirefoxKind(int bit, const BrowserRun& run)
{
    run.writeLine(WipeInternet::kindMessage(QStringLiteral("Mozilla Firefox"), bit));
}
