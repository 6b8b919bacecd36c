/*
 * Keeps one installed session-end back end and falls back to a built-in no-op one, which takes no
 * lock and refuses both requests with a log line. Installing moves ownership through a unique
 * pointer and, around the move, lets the shared shutdown lock go and takes it again through the
 * new back end.
 */
#include "platform/SessionEndBackEnd.h"

#include "platform/SessionEndBlock.h"

#include <QtGlobal>

namespace platform {

namespace detail {
// SessionEndBlock.cpp: the shared lock is let go before a back end is
// replaced and taken again through the new one.
void dropShutdownLockForSwap();
void retakeShutdownLockAfterSwap();
}  // namespace detail

namespace {

class NoSessionBackEnd final : public SessionEndBackEnd
{
public:
    std::unique_ptr<ShutdownLock> takeShutdownLock(const QString&) override { return nullptr; }

    bool requestLogOff(const SessionEndLog& log) override
    {
        writeSessionEndLog(log, QStringLiteral("Log-off not requested: no login manager to ask"));
        return false;
    }

    bool requestShutDown(const SessionEndLog& log) override
    {
        writeSessionEndLog(log, QStringLiteral("Shut-down not requested: no login manager to ask"));
        return false;
    }
};

// The fallback lives for the whole program, so sessionBackEnd can always return a reference, never
// null.
NoSessionBackEnd g_noBackEnd;
std::unique_ptr<SessionEndBackEnd> g_installed;

}  // namespace

std::unique_ptr<SessionEndBackEnd> installSessionBackEnd(std::unique_ptr<SessionEndBackEnd> backEnd)
{
    // The lock is released before the old back end is moved out and given back to the caller. It
    // is taken again only once the new one is in place, so the retake asks the new back end.
    detail::dropShutdownLockForSwap();
    std::unique_ptr<SessionEndBackEnd> previous = std::move(g_installed);
    g_installed = std::move(backEnd);
    detail::retakeShutdownLockAfterSwap();
    return previous;
}

SessionEndBackEnd& sessionBackEnd()
{
    if (g_installed)
        return *g_installed;
    return g_noBackEnd;
}

std::unique_ptr<SessionEndBackEnd> makeNoSessionBackEnd()
{
    return std::make_unique<NoSessionBackEnd>();
}

void writeSessionEndLog(const SessionEndLog& log, const QString& line)
{
    if (log)
        log(line);
    else
        qWarning("%s", qUtf8Printable(line));
}

}  // namespace platform
