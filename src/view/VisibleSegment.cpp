// Segments drawn in part, where nothing hides them, and lines given in
// picture coordinates.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "numeric/Numeric.h"
#include "view/DepthBuffer.h"
#include "view/LineWalk.h"
#include "view/View3D.h"

namespace zsurf {

void View3D::DrawVisibleSegment(const SpacePoint& from, const SpacePoint& to, PixelColour colour,
                                const DepthBuffer& depth, double tolerance) {
  const ViewingDirection& towards = depth.Direction();
  DrawVisibleSegment(Project(from, towards.x, towards.y, towards.z),
                     Project(to, towards.x, towards.y, towards.z), colour, depth, tolerance);
}

namespace {

// WalkVisible for ends more than a pixel apart.
template <typename Visit>
[[gnu::noinline]] void WalkVisibleFar(const ProjectedPoint& from, const ProjectedPoint& to,
                                      const DepthBuffer& depth, double tolerance, Visit&& visit) {
  const PixelPoint first = from.pixel, second = to.pixel;
  const bool fromFirst = !(second.column < first.column);
  const double x1 = from.x, y1 = from.y;
  const double dx = to.x - x1, dy = to.y - y1;
  const double depth1 = from.depth;
  const double depthChange = to.depth - depth1;
  const double length2 = dx * dx + dy * dy;
  const double perLength2 = length2 > 0 ? 1 / length2 : 0;
  const int lastPixel =
      std::max(std::abs(second.column - first.column), std::abs(second.row - first.row));
  int pixel = 0;
  line_walk::WalkLine(first, second, [&](int column, int row) {
    const double t =
        pixel == 0 ? (fromFirst ? 0.0 : 1.0)
        : pixel == lastPixel
            ? (fromFirst ? 1.0 : 0.0)
            : std::clamp(((column - x1) * dx + (row - y1) * dy) * perLength2, 0.0, 1.0);
    ++pixel;
    visit(column, row, t, depth1 + t * depthChange + tolerance >= depth.Nearest(column, row));
  });
}

// Walks the pixels DrawLine sets between the two points' pixels (both on the
// raster), calling visit(column, row, t, visible) at each: t the segment's
// parameter at the point nearest the pixel's centre (the end pixels stand
// for the segment's ends, so that a segment seen whole is recorded whole),
// visible where the segment there lies no more than tolerance behind the
// nearest depth. The general walk is kept out of line, so that the walk of
// a short segment, most of a fine grid's, stays small enough to inline.
template <typename Visit>
void WalkVisible(const ProjectedPoint& from, const ProjectedPoint& to, const DepthBuffer& depth,
                 double tolerance, Visit&& visit) {
  const PixelPoint first = from.pixel, second = to.pixel;
  const int columns = second.column - first.column, rows = second.row - first.row;
  if (!(unsigned(columns + 1) <= 2u && unsigned(rows + 1) <= 2u)) {
    WalkVisibleFar(from, to, depth, tolerance, visit);
    return;
  }
  // Ends in one pixel or in neighbouring ones, the commonest segments of a
  // fine grid: the end pixels are the walk's only pixels, and they stand for
  // the ends, so no point nearest a centre is sought.
  const bool fromFirst = columns >= 0;
  const double depthChange = to.depth - from.depth;
  const auto end = [&](PixelPoint pixel, double t) {
    visit(pixel.column, pixel.row, t,
          from.depth + t * depthChange + tolerance >= depth.Nearest(pixel.column, pixel.row));
  };
  end(fromFirst ? first : second, fromFirst ? 0.0 : 1.0);
  if (columns != 0 || rows != 0) end(fromFirst ? second : first, fromFirst ? 1.0 : 0.0);
}

}  // namespace

void View3D::DrawVisibleSegment(const ProjectedPoint& from, const ProjectedPoint& to,
                                PixelColour colour, const DepthBuffer& depth, double tolerance) {
  const PixelPoint first = from.pixel, second = to.pixel;
  if (!OnImage(first) || !OnImage(second)) return;
  const double x1 = from.x, y1 = from.y;
  const double dx = to.x - x1, dy = to.y - y1;
  // A run of visible pixels, from the segment's parameter at its first pixel
  // to the one at its last.
  bool inRun = false, anyVisible = false;
  double runStart = 0, runEnd = 0;
  const auto endRun = [&] {
    if (inRun && recorder_) {
      recorder_->Line(
          {x1 + runStart * dx, y1 + runStart * dy, x1 + runEnd * dx, y1 + runEnd * dy, colour});
    }
    inRun = false;
  };
  image_.Materialise();
  WalkVisible(from, to, depth, tolerance, [&](int column, int row, double t, bool visible) {
    if (visible) {
      image_.SetPixel(column, row, colour);
      if (!inRun) runStart = t;
      runEnd = t;
      inRun = anyVisible = true;
    } else {
      endRun();
    }
  });
  endRun();
  if (anyVisible) MarkChanged(first, second);
}

void View3D::MaskVisibleSegment(PixelMask& mask, const ProjectedPoint& from,
                                const ProjectedPoint& to, const DepthBuffer& depth,
                                double tolerance) const {
  if (!OnImage(from.pixel) || !OnImage(to.pixel)) return;
  WalkVisible(from, to, depth, tolerance, [&](int column, int row, double, bool visible) {
    if (visible) mask.Mark(column, row);
  });
}

void View3D::MaskVisibleSegment(PixelMask& mask, const ProjectedPoint& from,
                                const ProjectedPoint& to, const DepthBuffer& depth,
                                double tolerance, std::uint32_t order, PixelColour colour) const {
  if (!OnImage(from.pixel) || !OnImage(to.pixel)) return;
  WalkVisible(from, to, depth, tolerance, [&](int column, int row, double, bool visible) {
    if (visible) mask.Keep(column, row, order, colour);
  });
}

void View3D::KeepVisibleSegments(PixelMask& mask, const ProjectedPoint* from,
                                 const std::uint8_t* fromDrawable, const ProjectedPoint* to,
                                 const std::uint8_t* toDrawable, std::size_t count,
                                 std::uint32_t firstOrder, std::uint32_t orderStep,
                                 const PixelColour* colours, const DepthBuffer& depth,
                                 double tolerance) const {
  std::uint32_t order = firstOrder;
  for (std::size_t n = 0; n < count; ++n, order += orderStep) {
    if (!fromDrawable[n] || !toDrawable[n]) continue;
    if (!OnImage(from[n].pixel) || !OnImage(to[n].pixel)) continue;
    const PixelColour colour = colours[n];
    WalkVisible(from[n], to[n], depth, tolerance, [&](int column, int row, double, bool visible) {
      if (visible) mask.Keep(column, row, order, colour);
    });
  }
}

void View3D::DrawPictureLine(const PictureLine& line) {
  const auto onRaster = [](double coordinate) {
    return TryRoundToInteger(coordinate).value_or(OffRaster);
  };
  const PixelPoint first{onRaster(line.x1), onRaster(line.y1)};
  const PixelPoint second{onRaster(line.x2), onRaster(line.y2)};
  if (!OnImage(first) || !OnImage(second)) return;
  DrawLine(first, second, line.colour.red, line.colour.green, line.colour.blue);
  if (recorder_) recorder_->Line(line);
}

}  // namespace zsurf
