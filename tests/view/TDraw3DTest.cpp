#include "view/TDraw3D.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <cstdlib>
#include <vector>

namespace zsurf {
namespace {

// The window as start-up leaves it: a 750 x 500 client area and raster.
class Draw3DWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(750, 500);
    window.SetImageSize(750, 500);
    window.show();
  }
  QImage Screen() { return window.grab().toImage(); }
  QRect PanelGeometry() const { return window.findChild<QFrame*>("Panel")->geometry(); }
  QRect ImageGeometry() const { return window.ImageWidget()->geometry(); }
  TDraw3D window;
};

TEST_F(Draw3DWindow, HasTheDesignedChildren) {
  EXPECT_EQ(window.objectName(), "Draw3D");
  EXPECT_EQ(PanelGeometry(), QRect(0, 0, 750, 500));
  EXPECT_EQ(ImageGeometry(), QRect(1, 1, 750, 500));
  EXPECT_EQ(window.ImageWidget()->objectName(), "Image");
  const QWidget* memory = window.findChild<QWidget*>("MemoryImage");
  ASSERT_NE(memory, nullptr);
  EXPECT_FALSE(memory->isVisible());
}

// A pixel with distinct red, green and blue shows as that colour, one pixel in
// from the window's corner: the B,G,R bytes reach the screen unconverted.
TEST_F(Draw3DWindow, ShowsTheRasterInsideTheBevel) {
  window.ClearImage(1, 2, 3);
  window.DrawLine({10, 20}, {10, 20}, 200, 100, 50);
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixelColor(11, 21), QColor(200, 100, 50));
  EXPECT_EQ(screen.pixelColor(12, 21), QColor(1, 2, 3));
  EXPECT_EQ(screen.pixelColor(1, 1), QColor(1, 2, 3));
  EXPECT_EQ(screen.pixelColor(749, 499), QColor(1, 2, 3));
  // The bevel's top and left edges.
  const QColor bevel = window.findChild<QFrame*>("Panel")->palette().color(QPalette::Light);
  for (int k : {0, 100, 498}) EXPECT_EQ(screen.pixelColor(0, k), bevel) << k;
  for (int k : {0, 100, 748}) EXPECT_EQ(screen.pixelColor(k, 0), bevel) << k;
}

// The raster's last column and row lie beyond the panel's edge.
TEST_F(Draw3DWindow, TheLastColumnAndRowAreNotShown) {
  window.ClearImage(1, 2, 3);
  window.DrawLine({749, 0}, {749, 499}, 255, 0, 0);
  window.DrawLine({0, 499}, {749, 499}, 0, 255, 0);
  window.DrawLine({748, 0}, {748, 498}, 0, 0, 255);
  const QImage screen = Screen();
  ASSERT_EQ(screen.size(), QSize(750, 500));
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      const QColor colour = screen.pixelColor(x, y);
      ASSERT_NE(colour, QColor(255, 0, 0)) << x << "," << y;
      ASSERT_NE(colour, QColor(0, 255, 0)) << x << "," << y;
    }
  }
  EXPECT_EQ(screen.pixelColor(749, 250), QColor(0, 0, 255));
}

TEST_F(Draw3DWindow, ResizingTheWindowMovesNothingAndShowsWhiteAround) {
  window.ClearImage(1, 2, 3);
  window.resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(PanelGeometry(), QRect(0, 0, 750, 500));
  EXPECT_EQ(ImageGeometry(), QRect(1, 1, 750, 500));
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixelColor(800, 600), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(800, 100), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(100, 600), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(100, 100), QColor(1, 2, 3));
  window.resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(PanelGeometry(), QRect(0, 0, 750, 500));
  EXPECT_EQ(ImageGeometry(), QRect(1, 1, 750, 500));
}

// Records the rectangles the image widget is asked to paint.
class PaintLog : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
  std::vector<QRect> rects;
};

TEST_F(Draw3DWindow, RepaintsAtOnceJustWhatChanged) {
  QApplication::processEvents();
  PaintLog log;
  window.ImageWidget()->installEventFilter(&log);
  window.ClearImage(255, 255, 255);
  window.RepaintImage();
  // All of the raster that the panel leaves visible.
  EXPECT_EQ(log.rects, std::vector<QRect>{QRect(0, 0, 749, 499)});
  log.rects.clear();
  window.DrawLine({5, 5}, {60, 40}, 255, 0, 0);
  window.DrawLine({70, 2}, {70, 2}, 255, 0, 0);
  window.RepaintImage();
  EXPECT_EQ(log.rects, std::vector<QRect>{QRect(5, 2, 66, 39)});
  log.rects.clear();
  window.RepaintImage();
  EXPECT_TRUE(log.rects.empty());
  window.ImageWidget()->removeEventFilter(&log);
  EXPECT_EQ(Screen().pixelColor(61, 41), QColor(255, 0, 0));
}

}  // namespace
}  // namespace zsurf

int main(int argc, char** argv) {
  // Test discovery runs this binary at build time, with no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
