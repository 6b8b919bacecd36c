#include "platform/CRand.h"

namespace platform {

namespace {
thread_local quint32 crtState = 1;
}

int crtRand()
{
    crtState = crtState * 214013u + 2531011u;
    return static_cast<int>((crtState >> 16) & 0x7FFFu);
}

void crtSrand(quint32 seed) { crtState = seed; }

}  // namespace platform
