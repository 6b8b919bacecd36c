// Draws the program's pictures at build time, so that no binary image is kept
// in the sources.
//
//   qor_imagegen <resource folder>
//
// writes the program's PNG files under the resource folder, in the layout of
// their resource paths (icons/<group>/res/..., background/res/...,
// splash/res/...), with "fendrel_images.qrc" beside them. The shell
// extension draws its own pictures (shellext/MenuPictures.cpp): it links
// nothing of the program.

#include "Glyphs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

bool writeImage(const QImage& image, const QString& path, const char* format)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format))
        return false;
    return file.commit();
}

bool writeQrc(const QString& folder, const QList<imagegen::ImageSpec>& images)
{
    QSaveFile file(folder + QStringLiteral("/fendrel_images.qrc"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const imagegen::ImageSpec& spec : images)
        out << "    <file>" << spec.path << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    out.flush();
    return file.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Text is drawn through the font database, which needs a GUI application;
    // no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qor_imagegen <resource folder>\n");
        return 2;
    }
    const QString resources = QString::fromLocal8Bit(argv[1]);

    const QList<imagegen::ImageSpec> images = imagegen::programImages();
    for (const imagegen::ImageSpec& spec : images) {
        if (!writeImage(imagegen::render(spec), resources + QLatin1Char('/') + spec.path, "PNG")) {
            std::fprintf(stderr, "qor_imagegen: cannot write %s\n", qPrintable(spec.path));
            return 1;
        }
    }
    if (!writeQrc(resources, images)) {
        std::fprintf(stderr, "qor_imagegen: cannot write the resource list\n");
        return 1;
    }
    return 0;
}
