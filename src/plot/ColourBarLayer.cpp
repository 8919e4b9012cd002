// The colour bar at the picture's right edge: the colour scale from the
// lowest mean height at the bottom to the highest at the top, with ticks.

#include "plot/PictureLayers.h"
#include "view/Viridis.h"

namespace zsurf {

namespace {

constexpr PixelColour TickColour{96, 96, 96};
constexpr PixelColour TextColour{0, 0, 0};

// BarWidth pixels wide, BarMargin from the picture's right edge, BarMargin * 3
// from its top and bottom; left out of a picture too small to hold it.
constexpr std::int32_t BarWidth = 12;
constexpr std::int32_t BarMargin = 10;
constexpr std::int32_t BarShortest = 20;

class ColourBar : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    View3D& view = context.canvas;
    const std::int32_t width = view.Image().Width(), height = view.Image().Height();
    const std::int32_t right = width - BarMargin, left = right - BarWidth;
    const std::int32_t top = 3 * BarMargin, bottom = height - 3 * BarMargin;
    const std::optional<HeightRange>& means = context.segmentMeans;
    if (!means || left < 0 || bottom - top < BarShortest) return LayerStep::Finished;
    context.colourBar = PixelRect{left, top, right, bottom};
    const bool flat = means->high == means->low;
    for (std::int32_t row = top; row < bottom; ++row) {
      const double fraction = flat ? 0.5 : double(bottom - 1 - row) / (bottom - 1 - top);
      view.FillRect({left, row, right, row + 1}, ViridisColour(fraction));
    }
    const PictureAxis scale{means->low,   means->high, double(left), double(bottom - 1),
                            double(left), double(top), -1,           0};
    for (const AxisTick& tick : LayOutTicks(scale, TextColour, context.placer)) {
      view.DrawPictureLine({tick.x - TickLength, tick.y, tick.x - 1, tick.y, TickColour});
      view.DrawLabel(tick.label);
    }
    return LayerStep::Finished;
  }
};

}  // namespace

std::unique_ptr<PictureLayer> ColourBarLayer() {
  return std::make_unique<ColourBar>();
}

}  // namespace zsurf
