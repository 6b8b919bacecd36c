/*
 * Answers every cursor query with failure without reading or writing either pointer, so even null
 * pointers are accepted.
 */
#include "platform/CursorPosition.h"

#include <QtGlobal>

namespace platform {

bool cursorPosition(int* x, int* y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return false;
}

}  // namespace platform
