#pragma once
// The 3-D view window: the view state and operations of View3D, shown on the
// screen. Its layout (TDraw3D.ui): a white form; `Panel`, a frame with a
// one-pixel raised bevel at (0, 0); inside it `Image`, which shows the raster
// unscaled at (1, 1), inside the bevel; and `MemoryImage`, always hidden.
// No layout manager: once sized, panel and image keep their geometry whatever
// the window's size, and the white background shows around them.

#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "view/View3D.h"

namespace zsurf {

namespace Ui {
class TDraw3D;
}

// The region that the rectangles of these changes cover (a clear aside),
// set from their bands in one go; `bands` is scratch space kept between calls.
QRegion LinesRegion(const RasterChanges& changes, std::vector<PixelRect>& bands);

// Paints a raster unscaled from its own top-left corner, read in place from
// the raster's memory as B,G,R bytes.
class RasterImage : public QWidget {
  Q_OBJECT

 public:
  explicit RasterImage(QWidget* parent = nullptr);
  // The raster and the record of its changes not yet shown must outlive the
  // widget; the raster may be resized in between.
  void SetRaster(const Raster* raster, const RasterChanges* pending) {
    raster_ = raster;
    pending_ = pending;
  }
  // Repaints at once the pixels these changes of the raster cover, each
  // rectangle read from the raster once. After a clear that is the whole
  // image: the clear colour, and only the rectangles drawn since from the raster.
  void RepaintChanges(const RasterChanges& changes);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Raster* raster_ = nullptr;
  const RasterChanges* pending_ = nullptr;
  // Set only while RepaintChanges paints: the changes and the region they cover.
  const RasterChanges* repainting_ = nullptr;
  QRegion repaintRegion_;
  std::vector<PixelRect> bands_;
};

class TDraw3D : public QWidget, public View3D {
  Q_OBJECT

 public:
  explicit TDraw3D(QWidget* parent = nullptr);
  ~TDraw3D() override;

  // View3D's SetImageSize, and the panel and the image take the same size.
  void SetImageSize(std::int32_t width, std::int32_t height);
  // Repaints at once the part of the image written since the last call; does
  // nothing when nothing was written.
  void RepaintImage();
  // The widget that shows the raster (e.g. to grab what is on the screen).
  QWidget* ImageWidget() const;

 private:
  std::unique_ptr<Ui::TDraw3D> ui_;
};

}  // namespace zsurf
