// The pinned markers, drawn last, over everything: each a small cross at its
// point of the surface, (x, y, f(x, y)) with f as this picture evaluates it,
// and its values in three lines as the status line writes them, on a white
// ground so that they read over any picture. Where the surface hides the
// point (hidden lines or the solid surface on) the marker and its values are
// drawn dimmed, so that a marker never vanishes but never seems to lie in
// front. The values lie inside the picture, beside the marker, on the first
// side where they crowd no label placed before, or farther up or down with a
// line to the marker; where no place is free, on the first inside the
// picture. A marker whose point is off the picture, or
// where this picture's function has no value, is not drawn.

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "plot/PictureLayers.h"
#include "plot/PointLookup.h"

namespace zsurf {

namespace {

constexpr PixelColour MarkColour{170, 0, 170};
constexpr PixelColour TextColour{0, 0, 0};
constexpr PixelColour HiddenMarkColour{225, 165, 225};
constexpr PixelColour HiddenTextColour{140, 140, 140};
constexpr PixelColour GroundColour{255, 255, 255};
// The cross reaches this far from the point; the values start this far off.
constexpr double CrossReach = 4;
constexpr double LabelDistance = 7;
// The white ground reaches this far beyond the values' estimated box.
constexpr int GroundMargin = 2;
// How many places farther up or down the values may take where the four
// beside the marker are taken.
constexpr int FartherPlaces = 4;

class Markers : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    View3D& view = context.canvas;
    std::vector<Shown> shown;
    for (const MarkerPoint& marker : context.options.Markers) {
      if (const std::optional<Shown> one = Place(context, marker)) shown.push_back(*one);
    }
    // The crosses' places first, so that no marker's values cover another's
    // cross where they can keep clear; the crosses last, over all values.
    for (const Shown& one : shown) {
      context.placer.Place({one.at.x - CrossReach, one.at.y - CrossReach, one.at.x + CrossReach,
                            one.at.y + CrossReach});
    }
    for (const Shown& one : shown) {
      DrawValues(context, one.at, SurfacePointLines(one.point),
                 one.hidden ? HiddenTextColour : TextColour,
                 one.hidden ? HiddenMarkColour : MarkColour);
    }
    for (const Shown& one : shown) {
      DrawCross(view, one.at, one.hidden ? HiddenMarkColour : MarkColour);
    }
    return LayerStep::Finished;
  }

 private:
  struct Shown {
    SurfacePointUnder point;
    PicturePoint at;
    bool hidden = false;
  };

  // The marker's point and where it lies in the picture; nothing where it is
  // not drawn.
  static std::optional<Shown> Place(const PictureContext& context, const MarkerPoint& marker) {
    const View3D& view = context.canvas;
    // On its own surface, where that is shown.
    const SurfaceHeights* heights = nullptr;
    for (const PictureContext::Surface& surface : context.surfaces) {
      if (surface.number == marker.surface) heights = surface.heights;
    }
    if (!heights) return std::nullopt;
    const std::optional<double> z = heights->ValueAt(marker.x, marker.y);
    if (!z) return std::nullopt;
    const SpacePoint point{marker.x, marker.y, *z};
    const PicturePoint p = view.UnroundedPictureOf(point);
    const std::int32_t width = view.Image().Width(), height = view.Image().Height();
    if (!(p.x >= -0.5 && p.x < width - 0.5 && p.y >= -0.5 && p.y < height - 0.5)) {
      return std::nullopt;
    }
    return Shown{{marker.x, marker.y, *z}, p, Hidden(context, point, p)};
  }

  // Behind the surface by more than a line may lie and still show.
  static bool Hidden(const PictureContext& context, const SpacePoint& point, PicturePoint p) {
    if (!context.hides) return false;
    const DepthBuffer& depth = context.depth;
    const auto column = std::int32_t(std::lround(p.x)), row = std::int32_t(std::lround(p.y));
    if (column < 0 || row < 0 || column >= depth.Width() || row >= depth.Height()) return false;
    return depth.Direction().DepthOf(point) < depth.Nearest(column, row) - context.tolerance;
  }

  // An x-shaped cross with a dot at its middle, its arms kept on the
  // picture so that a marker at the edge keeps its cross.
  static void DrawCross(View3D& view, PicturePoint p, PixelColour colour) {
    const double right = view.Image().Width() - 1, bottom = view.Image().Height() - 1;
    for (const double slope : {1.0, -1.0}) {
      double reach = CrossReach;
      // The longest arms that keep both ends on the picture.
      reach = std::min({reach, p.x, right - p.x, p.y, bottom - p.y});
      reach = std::max(reach, 0.0);
      view.DrawPictureLine(
          {p.x - reach, p.y - slope * reach, p.x + reach, p.y + slope * reach, colour});
    }
    const auto column = std::int32_t(std::lround(p.x)), row = std::int32_t(std::lround(p.y));
    view.FillRect({column - 1, row - 1, column + 2, row + 2}, colour);
  }

  // Below right, above right, below left, above left of the marker; then
  // the same farther up or down, a leader line joining them to the marker.
  static std::vector<LabelBox> Places(PicturePoint p, double boxWidth, double boxHeight) {
    std::vector<LabelBox> places;
    for (int shift = 0; shift <= FartherPlaces; ++shift) {
      const double farther = shift * (boxHeight + 2 * GroundMargin + LabelGap);
      for (int side = 0; side < 4; ++side) {
        const double left = side < 2 ? p.x + LabelDistance : p.x - LabelDistance - boxWidth;
        const double top = side % 2 == 0 ? p.y + LabelDistance + farther
                                         : p.y - LabelDistance - boxHeight - farther;
        places.push_back({left, top, left + boxWidth, top + boxHeight});
      }
    }
    return places;
  }

  // Where the marker's values go: the first place that crowds no label
  // placed before, else the first inside the picture; a picture too small
  // for them anywhere beside the marker has them at its top left.
  static LabelBox ValuesBox(PictureContext& context, PicturePoint p, double boxWidth,
                            double boxHeight) {
    const std::vector<LabelBox> places = Places(p, boxWidth, boxHeight);
    for (const LabelBox& box : places) {
      if (context.placer.Fits(box)) return box;
    }
    const double width = context.canvas.Image().Width(), height = context.canvas.Image().Height();
    for (const LabelBox& box : places) {
      if (box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height) return box;
    }
    return {0, 0, boxWidth, boxHeight};
  }

  static void DrawValues(PictureContext& context, PicturePoint p,
                         const std::array<std::string, 3>& lines, PixelColour colour,
                         PixelColour leaderColour) {
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    const double boxWidth = LabelCharWidth * double(longest);
    const double boxHeight = LabelHeight * double(lines.size());
    const LabelBox box = ValuesBox(context, p, boxWidth, boxHeight);
    context.placer.Place(box);
    View3D& view = context.canvas;
    // Values moved away from the marker are joined to it, from the box's
    // nearest corner.
    const double cornerX =
        std::abs(box.left - p.x) < std::abs(box.right - p.x) ? box.left : box.right;
    const double cornerY =
        std::abs(box.top - p.y) < std::abs(box.bottom - p.y) ? box.top : box.bottom;
    if (std::abs(cornerY - p.y) > LabelDistance + 1 ||
        std::abs(cornerX - p.x) > LabelDistance + 1) {
      view.DrawPictureLine({p.x, p.y, cornerX, cornerY, leaderColour});
    }
    view.FillRect({std::int32_t(std::floor(box.left)) - GroundMargin,
                   std::int32_t(std::floor(box.top)) - GroundMargin,
                   std::int32_t(std::ceil(box.right)) + GroundMargin,
                   std::int32_t(std::ceil(box.bottom)) + GroundMargin},
                  GroundColour);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      view.DrawLabel({box.left, box.top + LabelHeight * (double(i) + 0.5), lines[i],
                      LabelAnchor::Left, colour});
    }
  }
};

}  // namespace

std::unique_ptr<PictureLayer> MarkersLayer() {
  return std::make_unique<Markers>();
}

}  // namespace zsurf
