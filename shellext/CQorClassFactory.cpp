/*
 * The class object for CQorShellExt: each factory takes a module lock in its constructor and drops
 * it in its destructor, so the library stays in use while any factory lives. CreateInstance hands
 * its arguments straight to CQorShellExt::CreateInstance, and LockServer adds or removes one
 * module lock per call.
 */
#include "shellext/CQorClassFactory.h"

#include "shellext/CQorShellExt.h"
#include "shellext/QorShellModule.h"

#include <new>

namespace qorshell {

CQorClassFactory* CQorClassFactory::create() { return new (std::nothrow) CQorClassFactory(); }

CQorClassFactory::CQorClassFactory() { lockModule(); }

CQorClassFactory::~CQorClassFactory() { unlockModule(); }

com::HRESULT CQorClassFactory::QueryInterface(com::REFIID riid, void** object)
{
    if (!object)
        return com::E_POINTER;
    // IUnknown and IClassFactory are both answered with the same pointer; any other IID clears the
    // out pointer and fails.
    if (riid == com::IID_IUnknown || riid == com::IID_IClassFactory) {
        *object = static_cast<com::IClassFactory*>(this);
        AddRef();
        return com::S_OK;
    }
    *object = nullptr;
    return com::E_NOINTERFACE;
}

com::ULONG CQorClassFactory::AddRef() { return ++m_refs; }

com::ULONG CQorClassFactory::Release()
{
    // The count starts at 1, so the first Release after create, with no other AddRef, deletes the
    // factory.
    const com::ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

com::HRESULT CQorClassFactory::CreateInstance(com::IUnknown* outer, com::REFIID riid, void** object)
{
    return CQorShellExt::CreateInstance(outer, riid, object);
}

com::HRESULT CQorClassFactory::LockServer(com::BOOL lock)
{
    if (lock)
        lockModule();
    else
        unlockModule();
    return com::S_OK;
}

}  // namespace qorshell
