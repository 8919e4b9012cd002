// The height scale: the range of the heights drawn, which the box spans, and
// the range of the means of the segments the picture shows, which the
// colours span. It draws nothing.

#include <algorithm>

#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

void Widen(std::optional<HeightRange>& range, double value) {
  if (!range) {
    range = HeightRange{value, value};
    return;
  }
  range->low = std::min(range->low, value);
  range->high = std::max(range->high, value);
}

class HeightScale : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    const int lines = context.Lines(), evaluated = context.heights.EvaluatedLines();
    for (int i = 0; i < evaluated; ++i) {
      for (int k = 0; k < lines; ++k) {
        if (context.Defined(i, k)) Widen(context.drawnHeights, context.heights.Z(i, k));
      }
    }
    if (context.options.Colour) FindSegmentMeans(context);
    return LayerStep::Finished;
  }

 private:
  // Of the segments with both ends on the raster.
  static void FindSegmentMeans(PictureContext& context) {
    const SurfaceHeights& heights = context.heights;
    const int lines = context.Lines(), evaluated = heights.EvaluatedLines();
    const bool failed = heights.FailedLine().has_value();
    std::vector<std::uint8_t>& shown = context.shown;
    shown.assign(std::size_t(evaluated) * lines, 0);
    for (int i = 0; i < evaluated; ++i) {
      for (int k = 0; k < lines; ++k) {
        if (context.Defined(i, k))
          shown[std::size_t(i) * lines + k] = context.grid.OnRaster(context.canvas, i, k);
      }
    }
    const auto take = [&](int i1, int k1, int i2, int k2) {
      if (shown[std::size_t(i1) * lines + k1] && shown[std::size_t(i2) * lines + k2])
        Widen(context.segmentMeans, SegmentMean(heights.Z(i1, k1), heights.Z(i2, k2)));
    };
    for (int i = 0; i < evaluated; ++i) {
      for (int k = 0; k < lines; ++k) {
        if (k + 1 < lines) take(i, k, i, k + 1);
        if (!failed && i + 1 < evaluated) take(i, k, i + 1, k);
      }
    }
  }
};

}  // namespace

std::unique_ptr<PictureLayer> HeightScaleLayer() {
  return std::make_unique<HeightScale>();
}

}  // namespace zsurf
