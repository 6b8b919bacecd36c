/*
 * A test back end that appends each call to a shared FakeSessionRecord and answers from that
 * record's flags. Each lock it hands out logs "unlock" and lowers the record's count when
 * destroyed. ScopedFakeSessionBackEnd installs one fake for its lifetime and reinstalls whatever
 * it displaced, where null means the no-op back end.
 */
#include "platform/SessionEndFake.h"

namespace platform {

namespace {

// Holds the record, not the back end: it may outlive the fake's installation.
class FakeLock final : public ShutdownLock
{
public:
    explicit FakeLock(std::shared_ptr<FakeSessionRecord> record) : record(std::move(record)) {}
    ~FakeLock() override
    {
        record->calls.append(QStringLiteral("unlock"));
        --record->locksHeld;
    }

private:
    std::shared_ptr<FakeSessionRecord> record;
};

}  // namespace

FakeSessionEndBackEnd::FakeSessionEndBackEnd(std::shared_ptr<FakeSessionRecord> record) : record(std::move(record)) {}

std::unique_ptr<ShutdownLock> FakeSessionEndBackEnd::takeShutdownLock(const QString& reason)
{
    // The call is recorded before the refusal check, so a refused lock still shows as "lock
    // <reason>".
    record->calls.append(QStringLiteral("lock ") + reason);
    if (record->refuseLock)
        return nullptr;
    ++record->locksHeld;
    return std::make_unique<FakeLock>(record);
}

bool FakeSessionEndBackEnd::requestLogOff(const SessionEndLog&)
{
    record->calls.append(QStringLiteral("logoff"));
    return record->requestsSucceed;
}

bool FakeSessionEndBackEnd::requestShutDown(const SessionEndLog&)
{
    record->calls.append(QStringLiteral("shutdown"));
    return record->requestsSucceed;
}

ScopedFakeSessionBackEnd::ScopedFakeSessionBackEnd() : shared(std::make_shared<FakeSessionRecord>())
{
    previous = installSessionBackEnd(std::make_unique<FakeSessionEndBackEnd>(shared));
}

ScopedFakeSessionBackEnd::~ScopedFakeSessionBackEnd()
{
    // Handing back the saved back end also drops the shared lock and retakes it through that back
    // end.
    installSessionBackEnd(std::move(previous));
}

}  // namespace platform
