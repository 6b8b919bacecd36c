#pragma once

#include "core/WipeListEntry.h"

// The dialog that edits one folder entry of a wipe list.
class WipeListDialog
{
public:
    // Runs a dialog on the stack, without a parent, modally: empty, or filled
    // from *entry when `editing`. True when accepted; *entry then holds what
    // the dialog shows.
    static bool runForEntry(WipeListEntry* entry, bool editing);
};
