#pragma once

// The program's pictures, drawn with QPainter at build time. Every icon is
// drawn on a 64 x 64 canvas and scaled to the size the window shows it at,
// so one drawing serves every size.

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QPainter;

namespace imagegen {

struct ImageSpec
{
    QString path;  // relative to the resource root, e.g. "icons/tray/res/icon_tray.png"
    int width;
    int height;
    std::function<void(QPainter&)> draw;  // draws on a 64 x 64 canvas unless `raw`
    bool raw = false;                     // draws in pixels of width x height
};

// The program's compiled-in images, in resource order.
QList<ImageSpec> programImages();

QImage render(const ImageSpec& spec);

}  // namespace imagegen
