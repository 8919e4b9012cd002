// The depth of the surface's cells at every pixel: each cell whose four
// corners are defined, as two triangles split along its diagonal from (i, k)
// to (i + 1, k + 1). For hidden lines it is a layer that draws nothing; the
// solid surface fills it with each pixel's cell as well.
//
// A triangle holds a pixel only where a pixel's centre lies in it, and on
// fine grids most cells hold none: a row of cells is sifted at once for
// those whose corners' bounds may hold a centre, before any of their
// triangles is looked at.

#include <algorithm>
#include <cmath>
#include "plot/PictureLayers.h"
#include "plot/TwoThreads.h"

namespace zsurf {

namespace {

// The corners of one grid line: picture points and depths, each in an
// array of its own. A row of cells reads two lines; the corners go a line at
// a time through two of these, so that they stay in the cache instead of
// crossing memory for the whole grid.
struct CornerLine {
  std::vector<double> x, y, depth;
  DepthBuffer::WholeBounds bounds;  // for the sifting of cells

  DepthBuffer::GridLine Line() const { return {x.data(), y.data(), depth.data(), &bounds}; }

  // Line i's corners: the picture points of the whole line at once in
  // doubles, which place the cells' depths closely enough, at a fraction of
  // the extended arithmetic's cost.
  void Fill(const PictureContext& context, int i) {
    const int lines = context.Lines();
    for (std::vector<double>* values : {&x, &y, &depth}) values->resize(lines);
    const SurfaceHeights& heights = context.Heights();
    const ViewingDirection& towards = context.depth.Direction();
    const double* z = heights.LineZ(i);
    context.canvas.QuickPicturePoints(context.Grid().XTerms(i), context.Grid().QuickYTerms(), z,
                                      lines, x.data(), y.data());
    // ViewingDirection::DepthOf's sums, in its order.
    const double xDepth = towards.x * heights.X(i), towardsY = towards.y, towardsZ = towards.z;
    const double* ys = heights.Ys();
    double* depths = depth.data();
    for (int k = 0; k < lines; ++k) depths[k] = xDepth + towardsY * ys[k] + towardsZ * z[k];
    bounds.Fill(x.data(), y.data(), lines);
  }
};

// The rows of cells [first, end) of the surface in focus into the buffer
// (or a band of its rows), each pixel noting its cell,
// firstOwner + i * (lines - 1) + k, where owned. A cell is
// drawn where its four corners are defined; of those, only the cells whose
// corners' bounds may hold a pixel centre are looked at.
template <typename Target>
void FillCells(const PictureContext& context, Target& depth, int first, int end, bool owned,
               std::int32_t firstOwner) {
  if (end <= first) return;
  const int lines = context.Lines();
  const SurfaceHeights& heights = context.Heights();
  CornerLine lineA, lineB;
  CornerLine *near = &lineA, *far = &lineB;
  std::vector<std::uint8_t> defined(lines);
  std::vector<int> may(lines);
  near->Fill(context, first);
  for (int i = first; i < end; ++i) {
    far->Fill(context, i + 1);
    const std::uint8_t *nearDefined = heights.LineDefined(i), *farDefined = heights.LineDefined(i + 1);
    for (int k = 0; k + 1 < lines; ++k) {
      defined[k] = nearDefined[k] & nearDefined[k + 1] & farDefined[k] & farDefined[k + 1];
    }
    const int count = DepthBuffer::CellsThatMayHoldACentre(near->bounds, far->bounds,
                                                           defined.data(), lines - 1, may.data());
    const DepthBuffer::GridLine nearLine = near->Line(), farLine = far->Line();
    if (owned) {
      depth.AddOwnedCells(nearLine, farLine, may.data(), count,
                          firstOwner + std::int32_t(i * (lines - 1)));
    } else {
      depth.AddCells(nearLine, farLine, may.data(), count);
    }
    std::swap(near, far);
  }
}

// The cells of the surface in focus, after what the buffer holds.
void FillSurfaceCells(PictureContext& context, bool owned, std::int32_t firstOwner) {
  View3D& view = context.canvas;
  DepthBuffer& depth = context.depth;
  const Raster& image = view.Image();
  context.Grid().PrepareTerms(view, context.Heights());
  const int lines = context.Lines(), evaluated = context.Heights().EvaluatedLines();
  const int rows = std::max(evaluated - 1, 0);
  if (std::size_t(rows) * lines < CellsForSplittingCellRows) {
    // Few cells, each covering many pixels: two threads each take every
    // cell, one for the upper half of the raster's rows and one for the
    // lower, in the very buffer.
    const std::int32_t middle = image.Height() / 2;
    DepthBuffer::Rows upper(depth, 0, middle, owned), lower(depth, middle, image.Height(), owned);
    OnTwoThreads([&] { FillCells(context, upper, 0, rows, owned, firstOwner); },
                 [&] { FillCells(context, lower, 0, rows, owned, firstOwner); });
    depth.Join(upper);
    depth.Join(lower);
    return;
  }
  // The rows of cells in two parts, in order: the first into the depth
  // buffer, the later into a buffer of its own on a second thread, then put
  // together as if added after the first (DepthBuffer::TakeNearer), which
  // gives the same buffer wherever the parts meet.
  const int middle = std::clamp(int(std::lround(rows * context.cellRows.FirstShare())), 0, rows);
  DepthBuffer& later = context.laterDepth;
  later.Reset(image.Width(), image.Height(), ViewingDirection(view));
  context.cellRows.Run([&] { FillCells(context, depth, 0, middle, owned, firstOwner); },
                       [&] { FillCells(context, later, middle, rows, owned, firstOwner); });
  depth.TakeNearer(later);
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
  // Each surface's cells after the ones before it, numbered on from them.
  const std::int32_t cells = std::int32_t(context.Lines() - 1) * (context.Lines() - 1);
  for (std::size_t s = 0; s < context.surfaces.size(); ++s) {
    context.Focus(int(s));
    FillSurfaceCells(context, owned, std::int32_t(s) * cells);
  }
  context.Focus(0);
}

std::unique_ptr<PictureLayer> DepthLayer() {
  return std::make_unique<Depth>();
}

}  // namespace zsurf
