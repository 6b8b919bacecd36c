/*
 * Apartment entry and exit succeed at once, keeping no per-thread state.
 */
#include "platform/com/Apartment.h"

namespace com {

HRESULT CoInitialize(void*)
{
    return S_OK;
}

void CoUninitialize() {}

}  // namespace com
