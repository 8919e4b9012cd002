// The height scale: the range of the heights of every defined point of the
// grid, which the box spans and, where colour is on, the colours too. It
// spans the points off the raster as well, so that moving or zooming the
// picture keeps each height's colour. It draws nothing.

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
    if (context.options.Colour) context.colourScale = context.drawnHeights;
    return LayerStep::Finished;
  }
};

}  // namespace

std::unique_ptr<PictureLayer> HeightScaleLayer() {
  return std::make_unique<HeightScale>();
}

}  // namespace zsurf
