// Looks at the X screen for the end-to-end test.
//   screen_probe X Y WIDTH HEIGHT [out.png]
//     prints the count of pure red (255, 0, 0) pixels in the rectangle, and
//     optionally saves the whole screen as PNG;
//   screen_probe --find PICTURE.png X Y WIDTH HEIGHT
//     looks for the whole picture, pixel for pixel, against the rectangle's
//     left edge at some height inside it (a window's client area, whose menu
//     bar's height the caller does not know); prints "at DY" and exits with 0
//     where it is, otherwise where it comes closest: the first differing
//     pixel with both colours and how many differ, and exits with 1.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QImage Screen() {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
}

QRgb Colour(const QImage& image, int x, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0xffffff;
}

int Find(const char* path, QRect area) {
  const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
  if (picture.isNull()) {
    std::fprintf(stderr, "screen_probe: cannot read %s\n", path);
    return 2;
  }
  const QImage screen = Screen();
  area &= screen.rect();
  long best = -1;
  int bestDy = 0;
  for (int dy = 0; dy + picture.height() <= area.height(); ++dy) {
    long differing = 0;
    for (int y = 0; y < picture.height() && (best < 0 || differing < best); ++y) {
      for (int x = 0; x < picture.width() && x < area.width(); ++x) {
        if (Colour(screen, area.left() + x, area.top() + dy + y) != Colour(picture, x, y))
          ++differing;
      }
    }
    if (picture.width() > area.width()) differing += long(picture.width() - area.width());
    if (best < 0 || differing < best) {
      best = differing;
      bestDy = dy;
    }
    if (best == 0) break;
  }
  if (best == 0) {
    std::printf("at %d\n", bestDy);
    return 0;
  }
  if (best < 0) {
    std::printf("the rectangle is smaller than the picture\n");
    return 1;
  }
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const bool inside = x < area.width();
      if (inside &&
          Colour(screen, area.left() + x, area.top() + bestDy + y) == Colour(picture, x, y))
        continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  const QRgb shown = firstX < area.width()
                         ? Colour(screen, area.left() + firstX, area.top() + bestDy + firstY)
                         : 0;
  std::printf(
      "closest at %d: %ld of %d pixels differ; the first at (%d, %d): #%06x on the "
      "screen, #%06x in the picture\n",
      bestDy, differing, picture.width() * picture.height(), firstX, firstY, unsigned(shown),
      unsigned(Colour(picture, firstX, firstY)));
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc == 7 && std::strcmp(argv[1], "--find") == 0) {
    return Find(argv[2], QRect(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6])));
  }
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr,
                 "usage: screen_probe X Y WIDTH HEIGHT [out.png]\n"
                 "       screen_probe --find PICTURE.png X Y WIDTH HEIGHT\n");
    return 2;
  }
  const QImage screen = Screen();
  if (argc == 6 && !screen.save(argv[5])) {
    std::fprintf(stderr, "screen_probe: cannot write %s\n", argv[5]);
    return 2;
  }
  const QRect area =
      QRect(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4])) & screen.rect();
  long red = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (screen.pixel(x, y) == qRgb(255, 0, 0)) ++red;
    }
  }
  std::printf("%ld\n", red);
  return 0;
}
