/*
 * Forwards the Win32-style menu calls to the menu object and returns FALSE for a null menu; a
 * separator or a null text is inserted with empty text.
 */
#include "platform/com/Menu.h"

namespace com {

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR commandId, const WCHAR* text)
{
    if (!menu)
        return 0;
    const QString itemText = (flags & MF_SEPARATOR) || !text ? QString() : QString::fromUtf16(text);
    return menu->insertItem(position, flags, commandId, itemText) ? 1 : 0;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    if (!menu)
        return 0;
    return menu->setItemBitmaps(position, flags, unchecked, checked) ? 1 : 0;
}

}  // namespace com
