// Makes zsurf's icon from the screen: finds the drawing in a rectangle of the
// X screen that shows a red wireframe on white, and scales the square around
// it down to SIZE x SIZE pixels. White becomes transparent, so that the icon
// sits on any background.
//   icon_grab X Y WIDTH HEIGHT SIZE out.png

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The view draws pure red on white: the less green in a pixel of full red,
// the more of a line it holds, which is its coverage. Anything else, such as
// the grey of a window's corner, is not part of the drawing.
int Coverage(QRgb pixel) {
  return qRed(pixel) == 255 ? 255 - qGreen(pixel) : 0;
}

QRect DrawingBounds(const QImage& redOnWhite) {
  QRect bounds;
  for (int y = 0; y < redOnWhite.height(); ++y) {
    for (int x = 0; x < redOnWhite.width(); ++x) {
      if (Coverage(redOnWhite.pixel(x, y)) > 0) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// The square centred on the drawing's bounds that holds them with a margin:
// its side is a sixteenth longer than their longer side.
QRect SquareAround(const QRect& bounds) {
  const int side = std::max(bounds.width(), bounds.height()) * 17 / 16;
  QRect square(0, 0, side, side);
  square.moveCenter(bounds.center());
  return square;
}

QImage RedOnTransparent(const QImage& redOnWhite) {
  QImage image(redOnWhite.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qPremultiply(qRgba(255, 0, 0, Coverage(redOnWhite.pixel(x, y)))));
    }
  }
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 7) {
    std::fprintf(stderr, "usage: icon_grab X Y WIDTH HEIGHT SIZE out.png\n");
    return 2;
  }
  const QImage area = QGuiApplication::primaryScreen()
                          ->grabWindow(0, std::atoi(argv[1]), std::atoi(argv[2]),
                                       std::atoi(argv[3]), std::atoi(argv[4]))
                          .toImage();
  const QRect bounds = DrawingBounds(area);
  if (bounds.isEmpty()) {
    std::fprintf(stderr, "icon_grab: nothing is drawn there\n");
    return 1;
  }
  const int size = std::atoi(argv[5]);
  // Parts of the square outside the area come out transparent.
  const QImage icon = RedOnTransparent(area)
                          .copy(SquareAround(bounds))
                          .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!icon.save(argv[6])) {
    std::fprintf(stderr, "icon_grab: cannot write %s\n", argv[6]);
    return 2;
  }
  return 0;
}
