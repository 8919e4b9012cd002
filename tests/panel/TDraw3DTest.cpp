#include "panel/TDraw3D.h"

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
#include <utility>
#include <vector>

#include "SameImage.h"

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
  QRect PanelGeometry() const { return window.findChild<QFrame*>("Panel")->geometry(); }
  QRect ImageGeometry() const { return window.ImageWidget()->geometry(); }
  TDraw3D window;
};

TEST_F(Draw3DWindow, HasTheDesignedChildren) {
  EXPECT_EQ(window.objectName(), "Draw3D");
  EXPECT_EQ(window.ImageWidget()->objectName(), "Image");
  // The image covers the picture area from its corner, the panel holding it
  // covers the image, and both lie inside the picture area.
  const QRect image(window.ImageWidget()->mapTo(window.PictureArea(), QPoint(0, 0)),
                    window.ImageWidget()->size());
  EXPECT_EQ(image, QRect(QPoint(0, 0), window.PictureArea()->size()));
  const QFrame* panel = window.findChild<QFrame*>("Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->geometry().contains(window.ImageWidget()->geometry()));
  EXPECT_TRUE(window.PictureArea()->rect().contains(panel->geometry()));
  const QWidget* memory = window.findChild<QWidget*>("MemoryImage");
  ASSERT_NE(memory, nullptr);
  EXPECT_FALSE(memory->isVisible());
}

// Every pixel of the raster shows, from the picture area's corner to its far
// edges, and shows as its colour: the B,G,R bytes reach the screen
// unconverted.
TEST_F(Draw3DWindow, ShowsTheWholeRaster) {
  window.ClearImage(1, 2, 3);
  window.DrawLine({10, 20}, {10, 20}, 200, 100, 50);
  window.DrawLine({0, 0}, {0, 0}, 0, 0, 255);
  window.DrawLine({749, 0}, {749, 499}, 255, 0, 0);
  window.DrawLine({0, 499}, {748, 499}, 0, 255, 0);
  const QImage screen = Screen();
  ASSERT_EQ(screen.size(), QSize(750, 500));
  EXPECT_PRED_FORMAT2(SameImage, RasterAsImage(window.Image()), screen);
  EXPECT_EQ(screen.pixelColor(10, 20), QColor(200, 100, 50));
  EXPECT_EQ(screen.pixelColor(0, 0), QColor(0, 0, 255));
  EXPECT_EQ(screen.pixelColor(749, 250), QColor(255, 0, 0));
  EXPECT_EQ(screen.pixelColor(300, 499), QColor(0, 255, 0));
}

TEST_F(Draw3DWindow, ResizingTheWindowMovesNothingAndShowsWhiteAround) {
  const QRect panel = PanelGeometry(), image = ImageGeometry();
  window.ClearImage(1, 2, 3);
  window.resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(PanelGeometry(), panel);
  EXPECT_EQ(ImageGeometry(), image);
  const QImage screen = Screen();
  EXPECT_EQ(screen.pixelColor(800, 600), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(800, 100), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(100, 600), QColor(Qt::white));
  EXPECT_EQ(screen.pixelColor(100, 100), QColor(1, 2, 3));
  window.resize(300, 200);
  QApplication::processEvents();
  EXPECT_EQ(PanelGeometry(), panel);
  EXPECT_EQ(ImageGeometry(), image);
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

// The pixels where two pictures of one size differ, outside a region.
long ChangedOutside(const QImage& before, const QImage& after, const QRegion& region) {
  long outside = 0;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y))) ++outside;
    }
  }
  return outside;
}

// A repaint happens at once, inside RepaintImage, and what it repaints
// covers every pixel that changed since the last one, the raster's edges
// included; with nothing changed nothing is repainted.
TEST_F(Draw3DWindow, RepaintsAtOnceWhatChanged) {
  ShowExposed();
  PaintLog log;
  window.ImageWidget()->installEventFilter(&log);
  const auto repainted = [&log] {
    QRegion all;
    for (const QRegion& region : log.regions) all += region;
    log.regions.clear();
    return all;
  };
  QImage before = RasterAsImage(window.Image());
  window.ClearImage(10, 20, 30);
  window.RepaintImage();
  QImage after = RasterAsImage(window.Image());
  EXPECT_EQ(ChangedOutside(before, after, repainted()), 0);
  EXPECT_TRUE(ShownOnScreen(window));

  const std::vector<std::pair<PixelPoint, PixelPoint>> batches[] = {
      {{{5, 5}, {60, 40}}, {{70, 2}, {70, 2}}},
      {{{0, 0}, {749, 0}}},
      {{{749, 0}, {749, 499}}, {{0, 499}, {749, 499}}},
      {{{0, 0}, {749, 499}}, {{749, 0}, {0, 499}}, {{300, 10}, {310, 490}}},
  };
  for (const auto& lines : batches) {
    before = RasterAsImage(window.Image());
    for (const auto& [from, to] : lines) window.DrawLine(from, to, 255, 0, 0);
    window.RepaintImage();
    after = RasterAsImage(window.Image());
    EXPECT_EQ(ChangedOutside(before, after, repainted()), 0) << lines.size() << " lines";
    EXPECT_TRUE(ShownOnScreen(window));
  }
  window.RepaintImage();
  EXPECT_TRUE(log.regions.empty());
  window.ImageWidget()->removeEventFilter(&log);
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
    ASSERT_TRUE(ShownOnScreen(window));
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
      ASSERT_TRUE(ShownOnScreen(window)) << "polyline " << polyline;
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
  ASSERT_FALSE(ShownOnScreen(window));
  window.hide();
  ShowExposed();
  EXPECT_TRUE(ShownOnScreen(window));

  window.DrawLine({0, 498}, {748, 0}, 0, 0, 255);
  window.TakeChanges();
  window.ImageWidget()->update();
  QApplication::processEvents();
  EXPECT_TRUE(ShownOnScreen(window));

  window.DrawLine({10, 300}, {700, 310}, 0, 255, 0);
  window.TakeChanges();
  window.ImageWidget()->update(QRect(5, 295, 710, 20));
  window.DrawLine({100, 100}, {120, 130}, 0, 0, 0);
  window.RepaintImage();
  EXPECT_TRUE(ShownOnScreen(window));

  // A clear and lines not yet shown when Qt asks for a paint.
  window.ClearImage(1, 2, 3);
  window.DrawLine({0, 0}, {748, 498}, 255, 0, 0);
  window.hide();
  ShowExposed();
  EXPECT_TRUE(ShownOnScreen(window));
  window.DrawLine({0, 498}, {748, 0}, 0, 0, 255);
  window.RepaintImage();
  EXPECT_TRUE(ShownOnScreen(window));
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
