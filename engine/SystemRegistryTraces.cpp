#include "engine/SystemTraces.h"

bool scanRegistryTraces(const QString&, QStringList*)
{
    return false;
}

bool cleanRegistryTraces(const QString&, const SystemTraceRun&)
{
    return false;
}
