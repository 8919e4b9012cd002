// Looks at the X screen for the end-to-end test: counts the pure red pixels
// in a rectangle of the screen and optionally saves the whole screen as PNG.
//   screen_probe X Y WIDTH HEIGHT [out.png]
// Prints the count of (255, 0, 0) pixels in the rectangle.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: screen_probe X Y WIDTH HEIGHT [out.png]\n");
    return 2;
  }
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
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
