// The picture's context and the order of its layers.

#include "plot/PictureLayers.h"

#include "numeric/Numeric.h"
#include "view/Viridis.h"

namespace zsurf {

// surfaces holds the addresses of heights and of members of scratch, so both must outlive the
// context. The placer's size and the tolerance are worked out from the canvas here, so its image
// and view must be set up first.
PictureContext::PictureContext(View3D& canvas, const PictureOptions& options,
                               SurfaceHeights& heights, PictureScratch& scratch)
    : canvas(canvas),
      options(options),
      surfaces{{&heights, &scratch.grid, &scratch.levels, &scratch.heightRange,
                 &scratch.segmentColours, 0}},
      depth(scratch.depth),
      laterDepth(scratch.laterDepth),
      intersections(scratch.intersections),
      cellColours(scratch.cellColours),
      lineMasks(scratch.lineMasks),
      cellRows(scratch.cellRows),
      paintedRows(scratch.paintedRows),
      placer(canvas.Image().Width(), canvas.Image().Height()),
      tolerance(LineDepthTolerance(canvas)) {}

// A miss is not a plain query: it stores the new key and empties the colours, so the caller must
// refill them before the next call, which would report a hit.
bool SegmentColourCache::Holds(const SurfaceHeights& heights, const HeightRange& scale) {
  const std::optional<SurfaceHeights::Source>& source = heights.CurrentSource();
  std::optional<Key> key;
  if (source) key = Key{*source, heights.EvaluatedLines(), scale.low, scale.high};
  // Without a source there is no key, and two empty keys would compare equal; the first test makes
  // that a miss.
  if (key && key == key_) return true;
  key_ = std::move(key);
  for (std::vector<PixelColour>& family : families_) family.clear();
  return false;
}

double SegmentMean(double z1, double z2) {
  // Extended keeps the sum from overflowing: two heights of 1e308 have the mean 1e308.
  return double((Extended(z1) + z2) / 2);
}

// Its place between the lowest and the highest height on the map; all of
// them the middle when they are equal.
PixelColour PictureContext::ColourOf(double mean) const {
  // colourScale must be set before this is called.
  return ViridisColourOnScale(mean, colourScale->low, colourScale->high);
}

bool FurtherShown(const PictureOptions& options) {
  for (const FurtherSurface& surface : options.Further) {
    if (surface.Shown) return true;
  }
  return false;
}

std::vector<std::unique_ptr<PictureLayer>> LayersFor(const PictureOptions& options) {
  std::vector<std::unique_ptr<PictureLayer>> layers;
  if (options.Colour || options.Box) layers.push_back(HeightScaleLayer());
  // The solid surface takes precedence over hidden lines, so at most one of these two layers is
  // added.
  if (options.Surface) {
    layers.push_back(SurfaceLayer());
  } else if (options.HiddenLines) {
    layers.push_back(DepthLayer());
  }
  if (options.Colour) layers.push_back(ColourBarMarginLayer());
  if (options.Box) layers.push_back(BoxLayer());
  // The grid is left out only for a solid surface with Mesh off; without the surface, Mesh has no
  // effect.
  if (!options.Surface || options.Mesh) layers.push_back(GridLinesLayer(options));
  if (options.Levels) layers.push_back(LevelLinesLayer());
  if (options.Intersections && FurtherShown(options)) layers.push_back(IntersectionLayer());
  if (options.Colour) layers.push_back(ColourBarLayer());
  // Last, so that the markers' values can avoid the labels already placed.
  if (!options.Markers.empty()) layers.push_back(MarkersLayer());
  return layers;
}

}  // namespace zsurf
