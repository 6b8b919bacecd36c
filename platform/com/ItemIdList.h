#pragma once

// Item-ID lists as the shell hands them to extensions: a chain of items,
// each a 16-bit size that counts itself followed by its data, ended by a
// zero size. Only copying and freeing are needed here.

#include "platform/com/ComTypes.h"

namespace com {

struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

// The list's size in bytes, its terminating zero size included; 0 for null.
UINT ILGetSize(PCIDLIST_ABSOLUTE list);
// A copy to be freed with ILFree; null for null or when memory runs out.
PIDLIST_ABSOLUTE ILClone(PCIDLIST_ABSOLUTE list);
void ILFree(PIDLIST_ABSOLUTE list);

}  // namespace com
