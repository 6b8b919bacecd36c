#include "engine/BrowserTraces.h"
#include "engine/WipeInternet.h"

void cleanInternetExplorerKind(int bit, const BrowserRun& run)
{
    run.writeLine(WipeInternet::kindMessage(QStringLiteral("Internet Explorer"), bit));
}
