#pragma once

// A back end for tests (SessionEndBackEnd.h): it records what was asked, in
// order, and answers as the test sets. Installed for one scope by
// ScopedFakeSessionBackEnd, which puts the previous back end back.
//
// Recorded calls: "lock <reason>" for each lock asked for (also when
// refused), "unlock" for each one released, "logoff" and "shutdown" for the requests (recorded also when
// they are set to fail). Announcing an ending is announceSessionEnd
// (SessionEndEvents.h); it does not pass through a back end.

#include "platform/SessionEndBackEnd.h"

#include <QStringList>

namespace platform {

struct FakeSessionRecord
{
    QStringList calls;
    int locksHeld = 0;
    bool refuseLock = false;      // takeShutdownLock gives null
    bool requestsSucceed = true;  // what the two requests return
};

class FakeSessionEndBackEnd final : public SessionEndBackEnd
{
public:
    explicit FakeSessionEndBackEnd(std::shared_ptr<FakeSessionRecord> record);

    std::unique_ptr<ShutdownLock> takeShutdownLock(const QString& reason) override;
    bool requestLogOff(const SessionEndLog& log) override;
    bool requestShutDown(const SessionEndLog& log) override;

private:
    std::shared_ptr<FakeSessionRecord> record;
};

class ScopedFakeSessionBackEnd
{
public:
    ScopedFakeSessionBackEnd();
    ~ScopedFakeSessionBackEnd();
    ScopedFakeSessionBackEnd(const ScopedFakeSessionBackEnd&) = delete;
    ScopedFakeSessionBackEnd& operator=(const ScopedFakeSessionBackEnd&) = delete;

    FakeSessionRecord& record() { return *shared; }

private:
    std::shared_ptr<FakeSessionRecord> shared;
    std::unique_ptr<SessionEndBackEnd> previous;
};

}  // namespace platform
