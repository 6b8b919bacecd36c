#include "engine/SystemTraces.h"

bool scanFileTraces(const QString&, QStringList*)
{
    return false;
}

bool cleanFileTraces(const QString&, const SystemTraceRun&)
{
    return false;
}
