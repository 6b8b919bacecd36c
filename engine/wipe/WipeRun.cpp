/*
 * The outermost live run on each thread holds that thread's told-set, and nested runs share it.
 */
#include "engine/wipe/WipeRun.h"

namespace {

thread_local WipeRun* t_run = nullptr;

}  // namespace

WipeRun::WipeRun() : m_outer(t_run)
{
    // An inner run leaves t_run on the outer run.
    if (!m_outer)
        t_run = this;
}

WipeRun::~WipeRun()
{
    if (!m_outer)
        t_run = nullptr;
}

bool WipeRun::firstTime(const QString& what)
{
    if (!t_run)
        return true;
    if (t_run->m_told.contains(what))
        return false;
    t_run->m_told.insert(what);
    return true;
}
