/*
 * Keeps the items in a list in menu order and resolves each call's position either as an index or
 * as the first item carrying that command id.
 */
#include "platform/com/PopupMenu.h"

namespace com {

int PopupMenu::indexOf(UINT position, UINT flags) const
{
    if (flags & MF_BYPOSITION)
        return position < UINT(m_items.size()) ? int(position) : -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).commandId == position)
            return i;
    }
    return -1;
}

bool PopupMenu::insertItem(UINT position, UINT flags, UINT_PTR commandId, const QString& text)
{
    Item item;
    item.commandId = commandId;
    // MF_BYPOSITION only says how position was read, so it is not stored with the item.
    item.flags = flags & ~MF_BYPOSITION;
    item.text = text;
    int at = indexOf(position, flags);
    if (at < 0) {
        // Past the end by position appends, as on Windows; an unknown command id is a failure.
        if (!(flags & MF_BYPOSITION))
            return false;
        // With 3 items, position 7 given by position inserts at index 3.
        at = int(m_items.size());
    }
    m_items.insert(at, item);
    return true;
}

bool PopupMenu::setItemBitmaps(UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    const int at = indexOf(position, flags);
    if (at < 0)
        return false;
    m_items[at].unchecked = unchecked;
    m_items[at].checked = checked;
    return true;
}

}  // namespace com
