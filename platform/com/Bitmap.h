#pragma once

// The stand-in for HBITMAP: a device-independent picture, 24 bits per pixel,
// rows top to bottom, each pixel blue, green, red.

#include "platform/com/ComTypes.h"

#include <QByteArray>

namespace com {

class Bitmap
{
public:
    Bitmap(int width, int height, QByteArray pixels);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bitsPerPixel() const { return 24; }
    const QByteArray& pixels() const { return m_pixels; }

private:
    int m_width;
    int m_height;
    QByteArray m_pixels;
};

using HBITMAP = Bitmap*;

// pixels must hold width * height * 3 bytes; null otherwise.
HBITMAP CreateBitmap24(int width, int height, const QByteArray& pixels);
// Frees a bitmap made by CreateBitmap24; false for null.
BOOL DeleteObject(HBITMAP bitmap);

}  // namespace com
