#pragma once

#include "engine/wipe/WipeProgressSink.h"

// Passes the wiper's reports on to another sink (none: tells nothing), but
// never asks it to stop: for an overwrite that must not be cut short because
// what it overwrites goes right after it whatever it came to (a side file
// that SQLite deletes, an item's .trashinfo once the item went).
class UnstoppableSink : public WipeProgressSink
{
public:
    explicit UnstoppableSink(WipeProgressSink* inner);

    bool isStopRequested() override;
    void setCurrentFile(const QString& path) override;
    void reportProblem(const QString& problem, const QString& path, const QString& reason) override;

private:
    WipeProgressSink* m_inner;
};
