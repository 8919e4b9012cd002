// The level lines of each surface, drawn in one go from the lines kept with
// its heights, at the surface's own round levels: on
// the surface at their heights, and with the box on, also projected onto its
// floor, the plane of the lowest sampled height. Where hidden lines are on
// the surface hides them as it hides the grid's lines. With colour each
// level has its height's colour and a mark beside the colour bar; without,
// the surface's lines are dark blue and the floor's grey.

#include <algorithm>

#include "plot/LevelLines.h"
#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

constexpr PixelColour LineColour{0, 0, 140};
constexpr PixelColour FloorColour{150, 150, 150};

class LevelLines : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    context.levelHeights.clear();
    for (const PictureContext::Surface& surface : context.surfaces) {
      const LevelSet& set = surface.levels->For(*surface.heights, context.options.LevelCount);
      // Several surfaces share the box's floor, the lowest of them all.
      const double floor = context.surfaces.size() > 1 && context.drawnHeights
                               ? context.drawnHeights->low
                               : set.low;
      if (context.options.Box) {
        for (const LevelLine& line : set.lines) {
          DrawLine(context, line, floor,
                   context.options.Colour ? context.ColourOf(line.level) : FloorColour);
        }
      }
      for (const LevelLine& line : set.lines) {
        DrawLine(context, line, line.level,
                 context.options.Colour ? context.ColourOf(line.level) : LineColour);
      }
      context.levelHeights.insert(context.levelHeights.end(), set.levels.begin(),
                                  set.levels.end());
    }
    std::sort(context.levelHeights.begin(), context.levelHeights.end());
    context.levelHeights.erase(
        std::unique(context.levelHeights.begin(), context.levelHeights.end()),
        context.levelHeights.end());
    return LayerStep::Finished;
  }

 private:
  static void DrawLine(PictureContext& context, const LevelLine& line, double z,
                       PixelColour colour) {
    const std::size_t n = line.vertices.size();
    for (std::size_t j = 0; j + 1 < n + (line.closed ? 1 : 0); ++j) {
      const LevelVertex& a = line.vertices[j];
      const LevelVertex& b = line.vertices[(j + 1) % n];
      const SpacePoint from{a.x, a.y, z}, to{b.x, b.y, z};
      if (context.hides) {
        context.canvas.DrawVisibleSegment(from, to, colour, context.depth, context.tolerance);
      } else {
        context.canvas.DrawSegment(from, to, colour.red, colour.green, colour.blue);
      }
    }
  }
};

}  // namespace

std::unique_ptr<PictureLayer> LevelLinesLayer() {
  return std::make_unique<LevelLines>();
}

}  // namespace zsurf
