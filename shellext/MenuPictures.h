#pragma once

// The library's pictures: the 14 x 14 menu bitmap (resource 104), from which
// the dialog's icon and logo are drawn as well. This is their only source:
// the extension links nothing of the program, whose pictures tools/imagegen
// draws.

#include "platform/com/Bitmap.h"

#include <QImage>

namespace qorshell {

constexpr int kMenuBitmapSize = 14;

// A new bitmap owned by the caller (DeleteObject); null when memory runs out.
com::HBITMAP loadMenuBitmap();
// The same picture for Qt widgets (the dialog's icon and logo); null when
// memory runs out.
QImage menuImage();

}  // namespace qorshell
