/*
 * Makes and frees 24-bit bitmaps, refusing pixel buffers whose size does not match the sides.
 */
#include "platform/com/Bitmap.h"

#include <utility>

namespace com {

Bitmap::Bitmap(int width, int height, QByteArray pixels) : m_width(width), m_height(height), m_pixels(std::move(pixels))
{
}

HBITMAP CreateBitmap24(int width, int height, const QByteArray& pixels)
{
    // A 2 by 3 picture needs exactly 18 bytes; any other count, or a side of 0 or less, gives
    // null.
    if (width <= 0 || height <= 0 || pixels.size() != qsizetype(width) * height * 3)
        return nullptr;
    return new Bitmap(width, height, pixels);
}

BOOL DeleteObject(HBITMAP bitmap)
{
    if (!bitmap)
        return 0;
    delete bitmap;
    return 1;
}

}  // namespace com
