#pragma once

// The stand-in for HMENU: the host owns the menu and an extension adds its
// items through InsertMenuW and SetMenuItemBitmaps. The calls go through the
// menu object's own vtable, so they reach the host's menu whichever module
// makes them.

#include "platform/com/Bitmap.h"

#include <QString>

namespace com {

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

class Menu
{
public:
    // position: a place (MF_BYPOSITION; past the end appends) or the id of the
    // item to insert before (MF_BYCOMMAND). False when nothing was inserted.
    virtual bool insertItem(UINT position, UINT flags, UINT_PTR commandId, const QString& text) = 0;
    // The pictures of an existing item; either may be null (no picture).
    virtual bool setItemBitmaps(UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) = 0;

protected:
    ~Menu() = default;
};

using HMENU = Menu*;

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR commandId, const WCHAR* text);
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);

}  // namespace com
