#include "view/TDraw3D.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace zsurf {
namespace {

// The window as start-up leaves it: a 750 x 500 client area and raster.
class Draw3DWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window.ResizePictureArea({750, 500});
    window.SetImageSize(750, 500);
    window.show();
  }
  // The picture area as the window paints it.
  QImage Screen() { return window.PictureArea()->grab().toImage(); }
  void ShowExposed() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
  }
  // Where what was flushed to the screen differs from the raster, in the part
  // of the raster that the panel shows (shifted by its bevel); empty when
  // they agree.
  std::string ScreenDifference() {
    const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
    const QPoint corner = window.PictureArea()->mapTo(&window, QPoint(0, 0));
    const Raster& raster = window.Image();
    for (int y = 0; y + 1 < raster.Height(); ++y) {
      for (int x = 0; x + 1 < raster.Width(); ++x) {
        const std::uint8_t* pixel = raster.Row(y) + 3 * x;
        const QColor expected(pixel[2], pixel[1], pixel[0]);
        const QColor shown = screen.pixelColor(corner.x() + x + 1, corner.y() + y + 1);
        if (shown != expected) {
          return QString("%1,%2: %3 shown, %4 in the raster")
              .arg(x)
              .arg(y)
              .arg(shown.name(), expected.name())
              .toStdString();
        }
      }
    }
    return "";
  }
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

// Records the regions the image widget is asked to paint.
class PaintLog : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      regions.push_back(static_cast<QPaintEvent*>(event)->region());
    return false;
  }
  std::vector<QRegion> regions;
};

TEST_F(Draw3DWindow, RepaintsAtOnceJustWhatChanged) {
  QApplication::processEvents();
  PaintLog log;
  window.ImageWidget()->installEventFilter(&log);
  window.ClearImage(255, 255, 255);
  window.RepaintImage();
  // All of the raster that the panel leaves visible.
  EXPECT_EQ(log.regions, std::vector<QRegion>{QRegion(0, 0, 749, 499)});
  log.regions.clear();
  window.DrawLine({5, 5}, {60, 40}, 255, 0, 0);
  window.DrawLine({70, 2}, {70, 2}, 255, 0, 0);
  window.RepaintImage();
  // The bounds of the two lines, one rectangle.
  EXPECT_EQ(log.regions, std::vector<QRegion>{QRegion(5, 2, 66, 39)});
  log.regions.clear();
  window.RepaintImage();
  EXPECT_TRUE(log.regions.empty());
  window.ImageWidget()->removeEventFilter(&log);
  EXPECT_EQ(Screen().pixelColor(61, 41), QColor(255, 0, 0));
}

// After every repaint the screen, read back from what was flushed to it,
// shows exactly the raster: after a clear, where only the lines are read
// from the raster; with more lines between two repaints than the record of
// changes holds rectangles; after a clear to another colour.
TEST_F(Draw3DWindow, EveryRepaintLeavesTheScreenShowingTheRaster) {
  ShowExposed();
  std::uint32_t seed = 7;
  auto next = [&seed](int limit) {
    seed = seed * 1664525u + 1013904223u;
    return int(seed >> 8) % limit;
  };
  PixelPoint end{375, 250};
  for (const QColor& background : {QColor(255, 255, 255), QColor(1, 2, 3)}) {
    window.ClearImage(background.red(), background.green(), background.blue());
    window.RepaintImage();
    ASSERT_EQ(ScreenDifference(), "");
    window.ClearImage(background.red(), background.green(), background.blue());
    for (int polyline = 0; polyline < 8; ++polyline) {
      const int lines = 1 + next(200);
      for (int k = 0; k < lines; ++k) {
        const int reach = k % 16 == 0 ? 400 : 20;
        const PixelPoint start = end;
        end = {std::clamp(start.column + next(2 * reach + 1) - reach, 0, 749),
               std::clamp(start.row + next(2 * reach + 1) - reach, 0, 499)};
        window.DrawLine(start, end, std::uint8_t(30 * polyline), 0, std::uint8_t(255 - polyline));
      }
      window.RepaintImage();
      ASSERT_EQ(ScreenDifference(), "") << "polyline " << polyline;
    }
  }
}

// Paints that Qt asks for by itself show the raster too: when the window is
// shown again, on an update, and an update still pending when the changes
// are repainted.
TEST_F(Draw3DWindow, PaintsThatQtAsksForShowTheRaster) {
  ShowExposed();
  window.ClearImage(255, 255, 255);
  window.RepaintImage();
  // Lines written but not repainted: the screen is stale.
  window.DrawLine({0, 0}, {748, 498}, 255, 0, 0);
  window.TakeChanges();
  ASSERT_NE(ScreenDifference(), "");
  window.hide();
  ShowExposed();
  EXPECT_EQ(ScreenDifference(), "");

  window.DrawLine({0, 498}, {748, 0}, 0, 0, 255);
  window.TakeChanges();
  window.ImageWidget()->update();
  QApplication::processEvents();
  EXPECT_EQ(ScreenDifference(), "");

  window.DrawLine({10, 300}, {700, 310}, 0, 255, 0);
  window.TakeChanges();
  window.ImageWidget()->update(QRect(5, 295, 710, 20));
  window.DrawLine({100, 100}, {120, 130}, 0, 0, 0);
  window.RepaintImage();
  EXPECT_EQ(ScreenDifference(), "");

  // A clear and lines not yet shown when Qt asks for a paint.
  window.ClearImage(1, 2, 3);
  window.DrawLine({0, 0}, {748, 498}, 255, 0, 0);
  window.hide();
  ShowExposed();
  EXPECT_EQ(ScreenDifference(), "");
  window.DrawLine({0, 498}, {748, 0}, 0, 0, 255);
  window.RepaintImage();
  EXPECT_EQ(ScreenDifference(), "");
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
