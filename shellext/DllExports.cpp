// The four exports of a self-registering COM server, the only symbols the
// library makes visible (exports.map).

#include "shellext/CQorClassFactory.h"
#include "shellext/ContextMenuHandlers.h"
#include "shellext/QorRegistrar.h"
#include "shellext/QorShellIds.h"
#include "shellext/QorShellModule.h"

using namespace qorshell;

extern "C" {

// Unloading is allowed only at a module lock count of zero. Factories, handler objects, wipe
// workers and LockServer calls each hold a lock.
__attribute__((visibility("default"))) com::HRESULT DllCanUnloadNow()
{
    return moduleLockCount() == 0 ? com::S_OK : com::S_FALSE;
}

__attribute__((visibility("default"))) com::HRESULT DllGetClassObject(com::REFCLSID rclsid, com::REFIID riid,
                                                                      void** object)
{
    if (!object)
        return com::E_POINTER;
    *object = nullptr;
    // CLSID_QorShellExt is the only class this library serves.
    if (rclsid != CLSID_QorShellExt)
        return com::CLASS_E_CLASSNOTAVAILABLE;
    CQorClassFactory* factory = CQorClassFactory::create();
    if (!factory)
        return com::E_OUTOFMEMORY;
    const com::HRESULT result = factory->QueryInterface(riid, object);
    // The factory is created with one reference, and a successful query adds a second. This
    // Release leaves the caller's reference, or deletes the factory when the query failed.
    factory->Release();
    return result;
}

__attribute__((visibility("default"))) com::HRESULT DllRegisterServer()
{
    const com::HRESULT result = registerServer();
    // The handler keys are written only after the server registration succeeds, and the same
    // result is returned.
    if (com::succeeded(result))
        RegisterContextMenuHandlers(true);
    return result;
}

__attribute__((visibility("default"))) com::HRESULT DllUnregisterServer()
{
    const com::HRESULT result = unregisterServer();
    // The handler keys are removed only when unregistration succeeds.
    if (com::succeeded(result))
        RegisterContextMenuHandlers(false);
    return result;
}

}  // extern "C"
