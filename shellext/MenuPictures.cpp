/*
 * Turns a grid of characters into the menu picture. Each cell becomes three bytes, stored blue,
 * then green, then red, and the bytes become a 24-bit bitmap. menuImage builds that same bitmap,
 * reads it back pixel by pixel into a QImage for Qt widgets, and frees the bitmap afterwards.
 */
#include "shellext/MenuPictures.h"

#include <QByteArray>

namespace qorshell {

namespace {

// A paper shredder: the sheet going in, the body, the strips coming out.
// "#" dark red, "+" grey, "." the menu's white.
const char* const kMenuPicture[kMenuBitmapSize] = {
    "..............",
    "....++++++....",
    "....+....+....",
    "....+....+....",
    "..##########..",
    "..#........#..",
    "..##########..",
    "...+.+.+.+.+..",
    "...+.+.+.+.+..",
    "...+.+.+.+.+..",
    "....+.+.+.+...",
    "....+.+.+.+...",
    "..............",
    "..............",
};

}  // namespace

com::HBITMAP loadMenuBitmap()
{
    QByteArray pixels;
    // The picture takes 14 × 14 × 3 = 588 bytes, so the appends below never reallocate.
    pixels.reserve(kMenuBitmapSize * kMenuBitmapSize * 3);
    for (const char* row : kMenuPicture) {
        for (int x = 0; x < kMenuBitmapSize; ++x) {
            // Any character other than '#' and '+' becomes white, not only '.'.
            switch (row[x]) {
            case '#':
                // Blue 0x20, green 0x20, red 0xB0, which menuImage reads back as dark red.
                pixels.append(char(0x20)).append(char(0x20)).append(char(0xB0));
                break;
            case '+':
                pixels.append(char(0x80)).append(char(0x80)).append(char(0x80));
                break;
            default:
                pixels.append(char(0xFF)).append(char(0xFF)).append(char(0xFF));
                break;
            }
        }
    }
    return com::CreateBitmap24(kMenuBitmapSize, kMenuBitmapSize, pixels);
}

QImage menuImage()
{
    com::HBITMAP picture = loadMenuBitmap();
    // A null bitmap gives a null QImage, which the callers check with isNull.
    if (!picture)
        return QImage();
    QImage image(picture->width(), picture->height(), QImage::Format_RGB32);
    const QByteArray& bgr = picture->pixels();
    for (int y = 0; y < picture->height(); ++y) {
        for (int x = 0; x < picture->width(); ++x) {
            // The pixels are packed with no row padding: pixel (2, 1) starts at byte (1 × 14 + 2)
            // × 3 = 48.
            const int at = (y * picture->width() + x) * 3;
            image.setPixel(x, y, qRgb(quint8(bgr[at + 2]), quint8(bgr[at + 1]), quint8(bgr[at])));
        }
    }
    // The image holds its own copy of the pixels, so the bitmap can go.
    com::DeleteObject(picture);
    return image;
}

}  // namespace qorshell
