#pragma once

#include <QString>

class WipingThread;

// A cleaner's line in the activity log: through the worker when the clean
// runs on it, else straight through the progress controller (a run on the
// GUI thread, such as the one at the end of the session).
void writeRunLine(WipingThread* thread, const QString& text, int level);
