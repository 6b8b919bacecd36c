// The application traces that live in files of the profile.

#include "engine/AppTraces.h"

namespace apptraces {

void findFileEntries(AppFile, QStringList*) {}

void cleanAppFile(AppFile, WipeProgressSink*) {}

}  // namespace apptraces
