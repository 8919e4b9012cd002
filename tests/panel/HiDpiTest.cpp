// The windows at twice the size, as on a high-resolution screen: every pixel
// of the picture shows as exactly 2 x 2 device pixels of its own colour (no
// smoothing), and the panel's layout grows with its fonts. A program of its
// own: the scale is fixed before the application object exists.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "panel/ControlPanel.h"

namespace zsurf {
namespace {

class HiDpi : public ::testing::Test {
 protected:
  void SetUp() override {
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.View()));
  }
  TControl_Panel panel;
};

TEST_F(HiDpi, EachPicturePixelShowsAsTwoByTwoDevicePixels) {
  ASSERT_EQ(panel.devicePixelRatio(), 2);
  panel.findChild<QLineEdit*>("EditRov")->setText("sin(3*x)*cos(2*y)");
  QTest::mouseClick(panel.findChild<QPushButton*>("Start_Button"), Qt::LeftButton);
  while (panel.Drawing()) QCoreApplication::processEvents();
  TDraw3D& view = panel.View();
  // The image widget painted as for the screen, in device pixels.
  const QImage screen = view.ImageWidget()->grab().toImage();
  ASSERT_EQ(screen.size(), view.ImageWidget()->size() * 2);
  const QPoint corner(0, 0);
  const Raster& raster = view.Image();
  int wrong = 0, red = 0;
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      const PixelColour pixel = raster.Pixel(x, y);
      const QColor colour(pixel.red, pixel.green, pixel.blue);
      red += pixel == PixelColour{255, 0, 0};
      for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
        wrong += screen.pixelColor(corner + 2 * QPoint(x, y) + d) != colour;
      }
    }
  }
  EXPECT_GT(red, 1000);
  EXPECT_EQ(wrong, 0);
}

TEST_F(HiDpi, ThePanelsLayoutScalesWithItsFonts) {
  // The same layout in device-independent pixels, drawn with twice the pixels.
  EXPECT_EQ(panel.View().PictureArea()->size(), QSize(750, 500));
  const QPixmap shown = panel.grab();
  EXPECT_EQ(shown.devicePixelRatio(), 2);
  EXPECT_EQ(shown.size(), panel.size() * 2);
  for (const QLabel* label : panel.findChildren<QLabel*>()) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_EQ(QFontInfo(label->font()).pixelSize(), 15);
    // Each caption still fits its label: the text grows with the layout.
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width());
  }
}

}  // namespace
}  // namespace zsurf

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_SCALE_FACTOR", "2", 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  // The drawings' formulas are remembered in a folder of this run, not in
  // the user's settings.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  return RUN_ALL_TESTS();
}
