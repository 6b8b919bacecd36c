#pragma once

// The class object of CQorShellExt that DllGetClassObject hands out. Each
// factory holds a module lock while it lives, and LockServer adds more.

#include "platform/com/IClassFactory.h"

#include <atomic>

namespace qorshell {

class CQorClassFactory final : public com::IClassFactory
{
public:
    // Made with one reference, which the caller releases; null when memory
    // runs out.
    static CQorClassFactory* create();

    com::HRESULT QueryInterface(com::REFIID riid, void** object) override;
    com::ULONG AddRef() override;
    com::ULONG Release() override;

    com::HRESULT CreateInstance(com::IUnknown* outer, com::REFIID riid, void** object) override;
    com::HRESULT LockServer(com::BOOL lock) override;

private:
    CQorClassFactory();
    ~CQorClassFactory();

    std::atomic<com::ULONG> m_refs{1};
};

}  // namespace qorshell
