// The height scale: the range of the heights of every defined point of the
// grid (of every surface's grid), which the box spans and, where colour is on, the colours too. It
// spans the points off the raster as well, so that moving or zooming the
// picture keeps each height's colour. It draws nothing.

#include <algorithm>
#include <utility>

#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

class HeightScale : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    // One scale over every surface's heights.
    context.drawnHeights = HeightsOfSurfaces(context.surfaces);
    if (context.options.Colour) context.colourScale = context.drawnHeights;
    return LayerStep::Finished;
  }
};

}  // namespace

const std::optional<HeightRange>& HeightRangeCache::For(const SurfaceHeights& heights) {
  const std::optional<SurfaceHeights::Source>& source = heights.CurrentSource();
  std::optional<Key> key;
  if (source) key = Key{*source, heights.EvaluatedLines()};
  if (key && key == key_) return range_;
  key_ = std::move(key);
  range_.reset();
  const int lines = heights.Lines(), evaluated = heights.EvaluatedLines();
  for (int i = 0; i < evaluated; ++i) {
    for (int k = 0; k < lines; ++k) {
      if (!heights.Defined(i, k)) continue;
      const double z = heights.Z(i, k);
      range_ = range_ ? HeightRange{std::min(range_->low, z), std::max(range_->high, z)}
                      : HeightRange{z, z};
    }
  }
  return range_;
}

std::optional<HeightRange> HeightsOfSurfaces(const std::vector<PictureContext::Surface>& surfaces) {
  std::optional<HeightRange> heights;
  for (const PictureContext::Surface& surface : surfaces) {
    const std::optional<HeightRange>& range = surface.heightRange->For(*surface.heights);
    if (!range) continue;
    heights = heights ? HeightRange{std::min(heights->low, range->low),
                                    std::max(heights->high, range->high)}
                      : *range;
  }
  return heights;
}

std::unique_ptr<PictureLayer> HeightScaleLayer() {
  return std::make_unique<HeightScale>();
}

}  // namespace zsurf
