// Makes zsurf's icons from the screen: finds the drawing in a rectangle of the
// X screen that shows a red wireframe on white, and scales the square around
// it down to SIZE x SIZE pixels for each output. White becomes transparent,
// so that the icon sits on any background. An output named *.rgba holds the
// bare pixels, four bytes each (red, green, blue, alpha, not premultiplied),
// row by row: the windows' icon, which the program shows without a decoder.
//   icon_grab X Y WIDTH HEIGHT SIZE:out.png [SIZE:out.rgba ...]

#include <QApplication>
#include <QFile>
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

// Writes the icon at the size and to the file that output names.
bool Write(const QImage& square, const QString& output) {
  const qsizetype colon = output.indexOf(':');
  const int size = output.left(colon).toInt();
  const QString path = output.mid(colon + 1);
  if (colon <= 0 || size <= 0) return false;
  const QImage icon = square.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!path.endsWith(".rgba")) return icon.save(path);
  const QImage pixels = icon.convertToFormat(QImage::Format_RGBA8888);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(pixels.constScanLine(y));
    if (file.write(row, 4 * pixels.width()) != 4 * pixels.width()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 6) {
    std::fprintf(stderr, "usage: icon_grab X Y WIDTH HEIGHT SIZE:out.png [SIZE:out.rgba ...]\n");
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
  // Parts of the square outside the area come out transparent.
  const QImage square = RedOnTransparent(area).copy(SquareAround(bounds));
  for (int i = 5; i < argc; ++i) {
    if (!Write(square, QString::fromLocal8Bit(argv[i]))) {
      std::fprintf(stderr, "icon_grab: cannot write %s\n", argv[i]);
      return 2;
    }
  }
  return 0;
}
