#pragma once
// SamePixels for Qt images and for the screen: two images are the same
// picture when they have the same size and the same colour at every pixel,
// whatever their formats.
//
//   EXPECT_PRED_FORMAT2(SameImage, RasterAsImage(View().Image()), written);

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>

#include "SamePixels.h"
#include "view/Raster.h"
#include "panel/TDraw3D.h"

namespace zsurf {

inline ::testing::AssertionResult SameImage(const char* expectedName, const char* actualName,
                                            const QImage& expected, const QImage& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << expectedName << " is " << expected.width() << " x " << expected.height() << ", "
           << actualName << " is " << actual.width() << " x " << actual.height();
  }
  const QImage a = expected.convertToFormat(QImage::Format_RGB32);
  const QImage b = actual.convertToFormat(QImage::Format_RGB32);
  const auto colour = [](const QImage& image) {
    return [&image](int x, int y) { return std::uint32_t(image.pixel(x, y)) & 0xffffffu; };
  };
  return ComparePictures(expectedName, actualName, a.width(), a.height(), colour(a), colour(b));
}

// The raster as an image of its own (the raster holds B, G, R bytes).
inline QImage RasterAsImage(const Raster& raster) {
  QImage image(raster.Width(), raster.Height(), QImage::Format_RGB32);
  for (int y = 0; y < raster.Height(); ++y) {
    const std::uint8_t* row = raster.Row(y);
    for (int x = 0; x < raster.Width(); ++x) {
      image.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
  }
  return image;
}

// What the view window shows of its raster on the screen, read back from
// what was flushed to the screen, against the raster: every pixel of it, the
// last column and row included.
inline ::testing::AssertionResult ShownOnScreen(const TDraw3D& window) {
  const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
  const QPoint corner = window.ImageWidget()->mapTo(&window, QPoint(0, 0));
  const QImage shown =
      screen.copy(QRect(corner, QSize(window.Image().Width(), window.Image().Height())));
  return SameImage("the raster", "the screen", RasterAsImage(window.Image()), shown);
}

}  // namespace zsurf
