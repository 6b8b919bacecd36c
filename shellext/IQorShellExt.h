#pragma once

// The extension's own automation interface: dual, with no methods of its own.

#include "platform/com/IDispatch.h"

namespace qorshell {

class IQorShellExt : public com::IDispatch
{
protected:
    ~IQorShellExt() = default;
};

}  // namespace qorshell
