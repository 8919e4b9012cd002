#pragma once
// The point of the surface under a point of the picture: the cell whose
// triangle lies nearest the viewer there (as the depth buffer would decide),
// then the point on the function itself, moved until it projects onto the
// picture point, with z exactly the evaluator's f(x, y).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/SurfaceHeights.h"
#include "view/View3D.h"

namespace zsurf {

struct SurfacePointUnder {
  double x = 0, y = 0, z = 0;  // z = f(x, y) as the evaluator gives it
  int i = 0, k = 0;            // the cell, by its corner of least x and y
  // How far the point projects from the picture point asked for, in pixels.
  double offset = 0;
};

// The surface's point at the picture point (column, row; a pixel's centre is
// its whole column and row), on the heights evaluated so far with the view's
// projection and viewport; nothing off the surface. Evaluates the heights'
// formula (SurfaceHeights::ValueAt) between the grid's points.
std::optional<SurfacePointUnder> SurfacePointAt(const View3D& view, const SurfaceHeights& heights,
                                                double column, double row);

// Finds what SurfacePointAt finds, bit for bit, in a time that does not grow
// with the grid: each tile of TilePixels x TilePixels pixels of the picture
// lists the cells that may hold a point of it, in SurfacePointAt's order, so
// that a lookup tries those alone. The index is built at the first lookup on
// a picture, in about the time of one SurfacePointAt, and kept while the
// heights, the projection and the picture's size stay the same. Points off
// the picture are looked up as SurfacePointAt does; points in the columns
// the view leaves out of the window (the colour bar's) find nothing.
class SurfacePointFinder {
 public:
  std::optional<SurfacePointUnder> At(const View3D& view, const SurfaceHeights& heights,
                                      double column, double row);

  static constexpr int TilePixels = 4;
  // The most cells the tiles list in all; cells that reach too many tiles
  // to fit are tried at every point instead.
  static constexpr std::int64_t MostIndexed = std::int64_t(1) << 22;

 private:
  // What the index is for.
  struct Picture {
    const SurfaceHeights* heights = nullptr;
    std::optional<SurfaceHeights::Source> source;
    int lines = 0, evaluated = 0;
    std::array<double, 10> projection{};  // the projection's and the viewport's coefficients
    std::int32_t width = 0, height = 0;
    bool operator==(const Picture&) const = default;
  };
  static Picture PictureOf(const View3D& view, const SurfaceHeights& heights);
  void Build(const View3D& view, const SurfaceHeights& heights);

  std::optional<Picture> built_;
  std::int32_t tileColumns_ = 0, tileRows_ = 0;
  std::vector<PicturePoint> points_;  // each grid point's picture point, by i * lines + k
  // Tile t's cells (by i * lines + k of their corner of least x and y) are
  // tileCells_[tileStart_[t]] up to tileCells_[tileStart_[t + 1]].
  std::vector<std::int32_t> tileStart_, tileCells_;
  std::vector<std::int32_t> everywhere_;  // the cells tried at every point
  // The tiles a cell reaches, kept for the next build.
  struct Span {
    std::int32_t cell;
    std::int32_t left, top, right, bottom;  // tiles, inclusive
    std::int64_t Tiles() const { return std::int64_t(right - left + 1) * (bottom - top + 1); }
  };
  std::vector<Span> spans_;
};

// The point under a picture point of whichever of several surfaces lies
// nearest the viewer there, and which surface that is (its place in the
// list asked about).
struct SurfacesPointUnder {
  std::size_t surface = 0;
  SurfacePointUnder point;
};
class SurfacesPointFinder {
 public:
  std::optional<SurfacesPointUnder> At(const View3D& view,
                                       const std::vector<const SurfaceHeights*>& surfaces,
                                       double column, double row);

 private:
  std::vector<SurfacePointFinder> finders_;  // one a surface, by place
};

// "x = …, y = …, z = …", each number the shortest that reads back exactly;
// "—" for nothing.
std::string SurfacePointText(const std::optional<SurfacePointUnder>& point);
// The same three parts, "x = …", "y = …" and "z = …", as a marker's values.
std::array<std::string, 3> SurfacePointLines(const SurfacePointUnder& point);

}  // namespace zsurf
