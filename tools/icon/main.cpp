// Paints the program's icon (the pigeon of the menus' artwork on a dawn
// sky) as PNG files of the usual sizes: loftmate-icon FOLDER writes
// FOLDER/<n>x<n>/loftmate.png for n = 16, 32, 48, 64, 128 and 256.
#include "app/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {
// Draws on a 256-unit canvas scaled down to the requested size, so every size is the same picture;
// at 16 the scale is 0.0625 and the 240-unit tile comes out 15 pixels wide.
QImage paintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // The transparent fill keeps the corners outside the rounded tile see-through in the PNG.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
    // The gradient runs top to bottom across the tile, from y 8 to y 248.
    QLinearGradient sky(0, 8, 0, 248);
    sky.setColorAt(0.0, QColor(0xf4, 0xf8, 0xfd));
    sky.setColorAt(0.5, QColor(0xc4, 0xdb, 0xf3));
    sky.setColorAt(1.0, QColor(0xf2, 0xc9, 0x8f));
    p.fillPath(tile, sky);
    p.setPen(QPen(QColor(0x12, 0x2a, 0x5c), 6));
    p.drawPath(tile);
    drawPigeon(p, QRectF(24, 52, 208, 146), true);
    return image;
}
} // namespace

int main(int argc, char *argv[])
{
    // Must be set before the application is built, so the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A wrong argument count exits with 2, told apart from 1 for a write failure.
    if (argc != 2) {
        std::fprintf(stderr, "usage: loftmate-icon FOLDER\n");
        return 2;
    }
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("%1x%1").arg(size));
        // The loop stops at the first failure; sizes already written stay on disk.
        if (!QDir().mkpath(folder) || !paintIcon(size).save(QDir(folder).filePath(QStringLiteral("loftmate.png")))) {
            std::fprintf(stderr, "cannot write the icon into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
