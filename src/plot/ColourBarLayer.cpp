// The colour bar in a margin of its own at the picture's right edge: the
// colour scale from the lowest height at the bottom to the highest at the
// top, with round ticks.
//
// The margin holds nothing of the surface or the box: the viewport leaves
// its columns out before anything is drawn (LeaveOutColourBar), so that the
// whole window shows left of it. The margin is then kept in two layers:
// before the box, it is reserved in the label placer, so that no other
// label reaches into it; after the lines, it is drawn over a white ground,
// so that what lies outside the window does not cross the bar or its labels.

#include <algorithm>
#include <cmath>

#include "plot/PictureLayers.h"
#include "view/Viridis.h"

namespace zsurf {

namespace {

constexpr PixelColour TickColour{96, 96, 96};
constexpr PixelColour TextColour{0, 0, 0};
constexpr PixelColour Ground{255, 255, 255};

// BarWidth pixels wide, BarMargin from the picture's right edge, BarMargin * 3
// from its top and bottom; left out of a picture too small to hold it. Its
// labels are as round as the axes' ticks and no more than a dozen or so.
constexpr std::int32_t BarWidth = 12;
constexpr std::int32_t BarMargin = 10;
constexpr std::int32_t BarShortest = 20;
constexpr int BarTicksAtMost = 11;

constexpr PixelColour LevelMarkColour{0, 0, 0};
constexpr std::int32_t LevelMarkLength = 6;

struct BarLayout {
  std::int32_t left = 0, right = 0, top = 0, bottom = 0;
  std::vector<AxisTick> ticks;
  PixelRect margin;  // the bar, its ticks and labels, full height
};

// The same for the viewport and both layers: it depends on the scale and the
// picture's size only.
std::optional<BarLayout> LayOutBar(const View3D& view, const std::optional<HeightRange>& scale) {
  const std::int32_t width = view.Image().Width(), height = view.Image().Height();
  BarLayout bar;
  bar.right = width - BarMargin;
  bar.left = bar.right - BarWidth;
  bar.top = 3 * BarMargin;
  bar.bottom = height - 3 * BarMargin;
  if (!scale || bar.left < 0 || bar.bottom - bar.top < BarShortest) return std::nullopt;
  PictureAxis axis{scale->low,
                   scale->high,
                   double(bar.left),
                   double(bar.bottom - 1),
                   double(bar.left),
                   double(bar.top),
                   -1,
                   0};
  axis.ticksAtMost = BarTicksAtMost;
  LabelPlacer own(width, height);
  bar.ticks = LayOutTicks(axis, TextColour, own);
  double left = bar.left - TickLength;
  for (const AxisTick& tick : bar.ticks) left = std::min(left, EstimatedBox(tick.label).left);
  bar.margin = {std::max(0, std::int32_t(std::floor(left)) - 2), 0, width, height};
  return bar;
}

class ColourBarMargin : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    if (const std::optional<BarLayout> bar = LayOutBar(context.canvas, context.colourScale)) {
      const PixelRect& m = bar->margin;
      context.placer.Place({double(m.left), double(m.top), double(m.right), double(m.bottom)});
    }
    return LayerStep::Finished;
  }
};

class ColourBar : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    const std::optional<BarLayout> bar = LayOutBar(context.canvas, context.colourScale);
    if (!bar) return LayerStep::Finished;
    View3D& view = context.canvas;
    view.FillRect(bar->margin, Ground);
    const bool flat = context.colourScale->high == context.colourScale->low;
    for (std::int32_t row = bar->top; row < bar->bottom; ++row) {
      const double fraction =
          flat ? 0.5 : double(bar->bottom - 1 - row) / (bar->bottom - 1 - bar->top);
      view.FillRect({bar->left, row, bar->right, row + 1}, ViridisColour(fraction));
    }
    for (const AxisTick& tick : bar->ticks) {
      view.DrawPictureLine({tick.x - TickLength, tick.y, tick.x - 1, tick.y, TickColour});
      view.DrawLabel(tick.label);
    }
    MarkLevels(context, *bar);
    return LayerStep::Finished;
  }

 private:
  // A short line right of the bar at each level line's place on the scale.
  static void MarkLevels(PictureContext& context, const BarLayout& bar) {
    const HeightRange& scale = *context.colourScale;
    if (scale.high == scale.low) return;
    const double bottom = bar.bottom - 1, top = bar.top;
    for (const double level : context.levelHeights) {
      const double fraction = (level - scale.low) / (scale.high - scale.low);
      if (!(fraction >= 0 && fraction <= 1)) continue;
      const double y = bottom - fraction * (bottom - top);
      context.canvas.DrawPictureLine(
          {double(bar.right), y, double(bar.right + LevelMarkLength - 1), y, LevelMarkColour});
    }
  }
};

}  // namespace

void LeaveOutColourBar(View3D& view, const std::optional<HeightRange>& scale) {
  if (const std::optional<BarLayout> bar = LayOutBar(view, scale)) {
    view.LeaveOutColumnsFrom(bar->margin.left);
  }
}

std::unique_ptr<PictureLayer> ColourBarMarginLayer() {
  return std::make_unique<ColourBarMargin>();
}

std::unique_ptr<PictureLayer> ColourBarLayer() {
  return std::make_unique<ColourBar>();
}

}  // namespace zsurf
