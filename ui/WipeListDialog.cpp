#include "ui/WipeListDialog.h"

bool WipeListDialog::runForEntry(WipeListEntry*, bool)
{
    return false;
}
