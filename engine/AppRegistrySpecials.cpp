// The application traces in the registry that are more than a row.

#include "engine/AppTraces.h"

namespace apptraces {

void findRegistrySpecial(RegistrySpecial, QStringList*) {}

void cleanRegistrySpecial(RegistrySpecial) {}

QString findSpecialProgram(LookupSpecial)
{
    return QString();
}

}  // namespace apptraces
