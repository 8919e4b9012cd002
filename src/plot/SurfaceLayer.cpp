// The solid surface. Each cell whose four corners are defined is filled as
// its two triangles, split along the diagonal from (i, k) to (i + 1, k + 1),
// and the triangle nearest the viewer at a pixel's centre gives the pixel its
// colour: folds, views from below and steep walls come out as they are,
// whatever the order of the cells. The depth buffer it fills is the one that
// hides the mesh and the box.
//
// Lighting, one colour a cell: the cell's normal is the cross product of its
// diagonals (so both triangles share it, and the vector writers can fill the
// cell with the colour the raster shows); an ambient term, a diffuse one and
// a small specular highlight from a light fixed to the viewer, above and to
// the left. The side of the surface facing up (+z) and the side facing down
// have different tints, so that a view from below reads as such. The colours
// of cells are worked out only for the cells that some pixel shows, so that
// a grid finer than the pixels costs by the pixels.
//
// The vector writers get the cells as filled quadrilaterals, farthest first:
// seen along a ray, a height field's cells lie in the order of their grid
// columns and rows away from the viewer, so walking each family of lines from
// the far side draws every cell after those it hides, with no depth sort.
// Where cells are smaller than VectorCellPixels, blocks of cells go as one
// quadrilateral through the block's corners, lit by the block's normal, so
// that a vector file's size follows the picture's pixels and not the grid.

#include <algorithm>
#include <cmath>

#include "plot/PictureLayers.h"
#include "plot/SurfacePalette.h"
#include "plot/TwoThreads.h"
#include "view/Viridis.h"

namespace zsurf {

namespace {

struct Vector {
  double x = 0, y = 0, z = 0;
};

Vector operator-(const SpacePoint& a, const SpacePoint& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector Scaled(const Vector& a, double by) {
  return {a.x * by, a.y * by, a.z * by};
}
Vector Sum(const Vector& a, const Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
// The unit vector along a; a itself when it has no length.
Vector Unit(const Vector& a) {
  const double length = std::sqrt(Dot(a, a));
  return length > 0 && std::isfinite(length) ? Scaled(a, 1 / length) : a;
}

constexpr PixelColour UpperTint{176, 196, 222};  // a light steel blue
constexpr PixelColour LowerTint{222, 188, 146};  // a warm sand

// A further surface's tints: its colour half way to white above, and half
// way to mid grey below.
struct Tints {
  PixelColour upper, lower;
};
Tints TintsOf(int number) {
  if (number == 0) return {UpperTint, LowerTint};
  const PixelColour colour = SurfaceColour(number);
  const auto towards = [](std::uint8_t value, int to) { return std::uint8_t((value + to) / 2); };
  return {{towards(colour.red, 255), towards(colour.green, 255), towards(colour.blue, 255)},
          {towards(colour.red, 128), towards(colour.green, 128), towards(colour.blue, 128)}};
}
constexpr double Ambient = 0.3, Diffuse = 0.7, Specular = 0.3;
constexpr double VectorCellPixels = 3;
constexpr std::int32_t Ahead = 6;  // pixels

// The light: from the viewer's upper left, in front of the picture. It
// lights the surface as drawn: under a height factor its directions are
// those of the drawn space, where heights stand factor times as tall (the
// view's z coefficients and the viewing direction's z divided by it), and so
// are the normals it is given.
struct Lighting {
  explicit Lighting(const View3D& view) : heightFactor(view.HeightFactor) {
    const Vector right{view.Pxu, view.Pyu, view.Pzu / heightFactor};
    const Vector up{view.Pxv, view.Pyv, view.Pzv / heightFactor};
    const ViewingDirection towards(view);
    viewer = {towards.x, towards.y, towards.z / heightFactor};
    light = Unit(Sum(Sum(Scaled(right, -0.45), Scaled(up, 0.55)), Scaled(viewer, 0.7)));
    halfway = Unit(Sum(light, viewer));
  }

  // The normal of the drawn cell whose diagonals run from a to b and from c
  // to d, the side facing up.
  Vector DrawnNormal(const SpacePoint& a, const SpacePoint& b, const SpacePoint& c,
                     const SpacePoint& d) const {
    Vector first = b - a, second = d - c;
    first.z *= heightFactor;
    second.z *= heightFactor;
    const Vector normal = Cross(first, second);
    return normal.z < 0 ? Scaled(normal, -1) : normal;
  }

  PixelColour Shade(Vector normal, PixelColour upper, PixelColour lower) const {
    normal = Unit(normal);
    const bool upperSide = Dot(normal, viewer) >= 0;
    if (!upperSide) normal = Scaled(normal, -1);
    const PixelColour base = upperSide ? upper : lower;
    const double diffuse = std::max(0.0, Dot(normal, light));
    double highlight = std::max(0.0, Dot(normal, halfway));
    for (int square = 0; square < 5; ++square) highlight *= highlight;  // the 32nd power
    const double intensity = Ambient + Diffuse * diffuse, shine = 255 * Specular * highlight;
    // Clamped to 0 to 255 (a value that is not a number to 0) and rounded
    // half away from zero as std::lround would, inline: the part after the
    // point of a value in that range is exact.
    const auto channel = [&](std::uint8_t value) {
      const double lit = std::max(0.0, std::min(value * intensity + shine, 255.0));
      const auto whole = std::uint8_t(lit);
      return std::uint8_t(whole + (lit - whole >= 0.5));
    };
    return {channel(base.red), channel(base.green), channel(base.blue)};
  }

  double heightFactor;
  Vector viewer, light, halfway;
};

// The underside of a cell coloured by height: its colour half way to grey.
PixelColour Underside(PixelColour colour) {
  const auto half = [](std::uint8_t value) { return std::uint8_t((value + 128) / 2); };
  return {half(colour.red), half(colour.green), half(colour.blue)};
}

class Surface : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    FillCellDepths(context, true);
    Paint(context);
    if (PictureRecorder* recorder = context.canvas.Recorder()) Record(context, *recorder);
    return LayerStep::Finished;
  }

 private:
  // Every pixel that a cell shows takes the cell's colour, worked out once
  // for each part of the picture where cells span several pixels, and for
  // each run of pixels where they do not. A large picture goes in two bands
  // of rows on two threads, each with its own colours, split where both
  // took about as long the last time: a colour depends on its cell alone,
  // and each band writes only its own rows, so the pixels are those of one
  // thread.
  static void Paint(PictureContext& context) {
    View3D& view = context.canvas;
    const DepthBuffer& depth = context.depth;
    const PixelRect reached = depth.Reached();
    if (reached.Empty()) return;
    const int lines = context.Lines();
    // A pixel's owner numbers its surface's cells after those of the
    // surfaces before it.
    const std::size_t surfaceCells = std::size_t(lines - 1) * (lines - 1);
    const std::size_t cells = surfaceCells * context.surfaces.size();
    const bool several = context.surfaces.size() > 1;
    std::vector<Tints> tints;
    for (const PictureContext::Surface& surface : context.surfaces) {
      tints.push_back(TintsOf(surface.number));
    }
    const Lighting lighting(view);
    view.Image().Materialise();
    // Where the cells outnumber the pixels, a pixel's cell is seldom met
    // again, and reading what a cell's colour was costs more than working
    // it out afresh from heights that are read anyway.
    const bool remember = std::int64_t(cells) < reached.Area();
    const auto colourOf = [&](std::int32_t owner) {
      const std::size_t s = several ? std::size_t(owner) / surfaceCells : 0;
      const auto cell = std::int32_t(std::size_t(owner) - s * surfaceCells);
      return CellColour(context, *context.surfaces[s].heights, tints[s], lighting,
                        cell / (lines - 1), cell % (lines - 1));
    };
    const auto paintRows = [&](CellColours& cache, std::int32_t top, std::int32_t bottom) {
      if (remember) cache.Begin(cells);
      // A row goes in runs of pixels of one cell: a coarse grid's cells
      // span many pixels each.
      for (std::int32_t row = top; row < bottom; ++row) {
        std::int32_t end = reached.left;
        for (std::int32_t column = reached.left; column < reached.right; column = end) {
          const std::int32_t owner = depth.Owner(column, row);
          end = column + 1;
          while (end < reached.right && depth.Owner(end, row) == owner) ++end;
          if (owner == DepthBuffer::NoOwner) continue;
          if (!remember && end + Ahead < reached.right) {
            // The heights of a cell a few pixels on, asked for early: on a
            // fine grid each pixel's cell lies elsewhere in memory.
            const std::int32_t next = depth.Owner(end + Ahead, row);
            if (next != DepthBuffer::NoOwner) {
              const std::size_t s = several ? std::size_t(next) / surfaceCells : 0;
              const auto cell = std::int32_t(std::size_t(next) - s * surfaceCells);
              const int i = cell / (lines - 1), k = cell - i * (lines - 1);
              const SurfaceHeights& heights = *context.surfaces[s].heights;
              __builtin_prefetch(heights.LineZ(i) + k);
              __builtin_prefetch(heights.LineZ(i + 1) + k);
            }
          }
          const PixelColour colour =
              remember ? cache.Of(std::size_t(owner), [&] { return colourOf(owner); })
                       : colourOf(owner);
          view.WriteRun(column, row, end - column, colour);
        }
      }
    };
    if (reached.Area() >= PixelsForTwoThreads) {
      const auto rows = reached.bottom - reached.top;
      const std::int32_t middle =
          reached.top + std::int32_t(std::lround(rows * context.paintedRows.FirstShare()));
      context.paintedRows.Run([&] { paintRows(context.cellColours[0], reached.top, middle); },
                              [&] { paintRows(context.cellColours[1], middle, reached.bottom); });
    } else {
      paintRows(context.cellColours[0], reached.top, reached.bottom);
    }
    view.NoteDrawn(reached);
  }

  // The cells, or blocks of span x span cells, farthest first. Several
  // surfaces share the grid: at each place the blocks of all of them, the
  // farthest first by the depth of their centres (where two cross inside a
  // block, the vector file shows the nearer whole, the raster at the pixel).
  static void Record(const PictureContext& context, PictureRecorder& recorder) {
    const View3D& view = context.canvas;
    const int lines = context.Lines();
    const SurfaceHeights& heights = context.Heights();
    const double cellWidth =
        std::abs(view.MapKX * (heights.X(lines - 1) - heights.X(0))) / std::max(1, lines - 1);
    const double cellHeight =
        std::abs(view.MapKY * (heights.Y(lines - 1) - heights.Y(0))) / std::max(1, lines - 1);
    const double cellPixels = std::max(cellWidth, cellHeight);
    const int span = cellPixels > 0 && cellPixels < VectorCellPixels
                         ? std::min(lines - 1, int(std::ceil(VectorCellPixels / cellPixels)))
                         : 1;
    // Along the rays (away from the viewer), x and y grow where these are positive.
    const ViewingDirection towards(view);
    const bool farIsHighI = -towards.x * (heights.X(lines - 1) - heights.X(0)) > 0;
    const bool farIsHighK = -towards.y * (heights.Y(lines - 1) - heights.Y(0)) > 0;
    const Lighting lighting(view);
    std::vector<Tints> tints;
    for (const PictureContext::Surface& surface : context.surfaces) {
      tints.push_back(TintsOf(surface.number));
    }
    std::vector<int> starts;
    for (int start = 0; start + 1 < lines; start += span) starts.push_back(start);
    const int blocks = int(starts.size());
    struct Placed {
      double depth;
      PicturePolygon polygon;
    };
    std::vector<Placed> here;
    for (int a = 0; a < blocks; ++a) {
      const int i = starts[farIsHighI ? blocks - 1 - a : a];
      const int i2 = std::min(i + span, lines - 1);
      for (int b = 0; b < blocks; ++b) {
        const int k = starts[farIsHighK ? blocks - 1 - b : b];
        const int k2 = std::min(k + span, lines - 1);
        here.clear();
        for (std::size_t s = 0; s < context.surfaces.size(); ++s) {
          const SurfaceHeights& surface = *context.surfaces[s].heights;
          if (i2 >= surface.EvaluatedLines() || !BlockDefined(surface, i, i2, k, k2)) continue;
          Placed placed{0, {}};
          PicturePolygon& polygon = placed.polygon;
          polygon.corners = 4;
          const int is[] = {i, i2, i2, i};
          const int ks[] = {k, k, k2, k2};
          for (int c = 0; c < 4; ++c) {
            const SpacePoint point = PointOf(surface, is[c], ks[c]);
            const PicturePoint p = view.UnroundedPictureOf(point);
            polygon.x[c] = p.x;
            polygon.y[c] = p.y;
            placed.depth += towards.DepthOf(point);
          }
          polygon.colour = BlockColour(context, surface, tints[s], lighting, i, i2, k, k2);
          here.push_back(placed);
        }
        std::stable_sort(here.begin(), here.end(),
                         [](const Placed& p, const Placed& q) { return p.depth < q.depth; });
        for (const Placed& placed : here) recorder.Polygon(placed.polygon);
      }
    }
  }

  static SpacePoint PointOf(const SurfaceHeights& heights, int i, int k) {
    return {heights.X(i), heights.Y(k), heights.Z(i, k)};
  }

  static bool BlockDefined(const SurfaceHeights& heights, int i1, int i2, int k1, int k2) {
    for (int i = i1; i <= i2; ++i) {
      for (int k = k1; k <= k2; ++k) {
        if (!heights.Defined(i, k)) return false;
      }
    }
    return true;
  }

  static PixelColour CellColour(const PictureContext& context, const SurfaceHeights& heights,
                                const Tints& tints, const Lighting& lighting, int i, int k) {
    return BlockColour(context, heights, tints, lighting, i, i + 1, k, k + 1);
  }

  // The colour of the cells between lines i1 and i2 and k1 and k2, lit by
  // the normal of its corners' diagonals.
  static PixelColour BlockColour(const PictureContext& context, const SurfaceHeights& heights,
                                 const Tints& tints, const Lighting& lighting, int i1, int i2,
                                 int k1, int k2) {
    const SpacePoint p00 = PointOf(heights, i1, k1), p10 = PointOf(heights, i2, k1);
    const SpacePoint p01 = PointOf(heights, i1, k2), p11 = PointOf(heights, i2, k2);
    const Vector normal = lighting.DrawnNormal(p00, p11, p10, p01);
    if (!context.options.Colour) return lighting.Shade(normal, tints.upper, tints.lower);
    const double mean = (p00.z + p10.z + p01.z + p11.z) / 4;
    const PixelColour colour = context.ColourOf(mean);
    return lighting.Shade(normal, colour, Underside(colour));
  }
};

}  // namespace

std::unique_ptr<PictureLayer> SurfaceLayer() {
  return std::make_unique<Surface>();
}

}  // namespace zsurf
