// The depth of the surface's cells at every pixel: each cell whose four
// corners are defined, as two triangles split along its diagonal from (i, k)
// to (i + 1, k + 1). For hidden lines it is a layer that draws nothing; the
// solid surface fills it with each pixel's cell as well.
//
// A triangle holds a pixel only where a pixel's centre lies in it, and on
// fine grids most cells hold none: a cell whose corners' bounds hold no
// centre is passed over with one test on floors worked out once a corner,
// before either of its triangles is looked at.

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "plot/PictureLayers.h"

namespace zsurf {

namespace {

// Fewer cells than this are filled on one thread: starting a second costs
// more than it saves.
constexpr std::size_t CellsForTwoThreads = 20000;

bool CellDefined(const PictureContext& context, int i, int k) {
  return context.Defined(i, k) && context.Defined(i + 1, k) && context.Defined(i, k + 1) &&
         context.Defined(i + 1, k + 1);
}

// The corners of lines [first, end), each with the floors of its picture
// point.
void FillCorners(PictureContext& context, int first, int end) {
  const int lines = context.Lines();
  const ViewingDirection& towards = context.depth.Direction();
  for (int i = first; i < end; ++i) {
    for (int k = 0; k < lines; ++k) {
      if (!context.Defined(i, k)) continue;
      const SpacePoint point = context.Point(i, k);
      const PicturePoint p =
          context.canvas.UnroundedPictureOf(point, context.grid.XTerms(i), context.grid.YTerms(k));
      const std::size_t at = std::size_t(i) * lines + k;
      context.corners[at] = {p.x, p.y, towards.DepthOf(point)};
      context.cornerFloors[at] = {std::floor(p.x), std::floor(p.y)};
    }
  }
}

// Whether the bounds of the cell's corners may hold a pixel's centre (a
// whole number in each coordinate): the greatest floor at least the least
// coordinate. Corners that are not finite are let through, for the
// triangles to refuse.
bool MayHoldAPixel(const PictureContext& context, std::size_t a, std::size_t b, std::size_t c,
                   std::size_t d) {
  const std::vector<DepthCorner>& corners = context.corners;
  const std::vector<CornerFloors>& floors = context.cornerFloors;
  const double leastX = std::min({corners[a].x, corners[b].x, corners[c].x, corners[d].x});
  const double leastY = std::min({corners[a].y, corners[b].y, corners[c].y, corners[d].y});
  const double floorX = std::max({floors[a].x, floors[b].x, floors[c].x, floors[d].x});
  const double floorY = std::max({floors[a].y, floors[b].y, floors[c].y, floors[d].y});
  return !(floorX < leastX) && !(floorY < leastY);
}

// The rows of cells [first, end) into the buffer, their corners filled; each
// pixel notes its cell, i * (lines - 1) + k, where owned.
void FillCells(const PictureContext& context, DepthBuffer& depth, int first, int end, bool owned) {
  const int lines = context.Lines();
  const std::vector<DepthCorner>& corners = context.corners;
  for (int i = first; i < end; ++i) {
    for (int k = 0; k + 1 < lines; ++k) {
      if (!CellDefined(context, i, k)) continue;
      const std::size_t p00 = std::size_t(i) * lines + k, p10 = p00 + lines;
      const std::size_t p01 = p00 + 1, p11 = p10 + 1;
      if (!MayHoldAPixel(context, p00, p10, p01, p11)) continue;
      if (owned) {
        const auto cell = std::int32_t(i * (lines - 1) + k);
        depth.AddOwnedTriangle(corners[p00], corners[p10], corners[p11], cell);
        depth.AddOwnedTriangle(corners[p00], corners[p11], corners[p01], cell);
      } else {
        depth.AddTriangle(corners[p00], corners[p10], corners[p11]);
        depth.AddTriangle(corners[p00], corners[p11], corners[p01]);
      }
    }
  }
}

class Depth : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    FillCellDepths(context, false);
    return LayerStep::Finished;
  }
};

}  // namespace

void FillCellDepths(PictureContext& context, bool owned) {
  View3D& view = context.canvas;
  DepthBuffer& depth = context.depth;
  const Raster& image = view.Image();
  depth.Reset(image.Width(), image.Height(), ViewingDirection(view));
  context.hides = true;
  context.grid.PrepareTerms(view, context.heights);
  const int lines = context.Lines(), evaluated = context.heights.EvaluatedLines();
  context.corners.resize(std::size_t(evaluated) * lines);
  context.cornerFloors.resize(std::size_t(evaluated) * lines);
  const int rows = std::max(evaluated - 1, 0);
  if (std::size_t(rows) * lines < CellsForTwoThreads) {
    // A second thread would cost more than it saves, even where few cells
    // cover many pixels: it needs a buffer of its own, cleared and merged.
    FillCorners(context, 0, evaluated);
    FillCells(context, depth, 0, rows, owned);
    return;
  }
  // The rows of cells in two parts, in order: the first into the depth
  // buffer, the later into a buffer of its own on a second thread, then put
  // together as if added after the first (DepthBuffer::TakeNearer). The
  // corners of the line the parts share are filled before either starts;
  // each part fills the other corners of its own cells.
  const int middle = (rows + 1) / 2;
  DepthBuffer& later = context.laterDepth;
  later.Reset(image.Width(), image.Height(), ViewingDirection(view));
  FillCorners(context, middle, middle + 1);
  const auto fillLater = [&] {
    FillCorners(context, middle + 1, rows + 1);
    FillCells(context, later, middle, rows, owned);
  };
  std::jthread second;
  try {
    second = std::jthread(fillLater);
  } catch (const std::system_error&) {
    // No thread to be had: the later part follows on this one.
  }
  FillCorners(context, 0, middle);
  FillCells(context, depth, 0, middle, owned);
  if (second.joinable()) {
    second.join();
  } else {
    fillLater();
  }
  depth.TakeNearer(later);
}

std::unique_ptr<PictureLayer> DepthLayer() {
  return std::make_unique<Depth>();
}

}  // namespace zsurf
