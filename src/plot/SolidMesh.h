#pragma once
// The surface closed into a solid that can be printed: the surface's cells
// on top, a flat base below, and upright walls from every edge of the
// surface down to the base (the function limits' rectangle and the rims of
// the holes that gaps leave). A cell is used when its four corners are
// defined; each is split into two triangles along the diagonal from its
// corner (i, k) to its corner (i + 1, k + 1).
//
// The solid is closed by construction: every edge belongs to exactly two
// triangles, which run along it in opposite directions; every triangle's
// corners run counter-clockwise seen from outside; no triangle has zero
// area. Parts of the surface that share no edge are pieces of their own,
// each closed, even where two of them touch at a single corner (that corner
// is a point of each piece). The base is triangulated row by row of cells,
// with a point only where the rim needs one, so that it costs far fewer
// triangles than the top.
//
// Coordinates are millimetres, the longest side of the solid's box the size
// asked for, x, y and z in their true proportions, or with the heights
// (from the base up) times the request's height factor; the box's lowest
// corner is the origin, so the base lies at z = 0.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/SurfaceHeights.h"

namespace zsurf {

inline constexpr double DefaultSolidSizeMm = 100;
// The sizes a solid may be asked for, in millimetres.
inline constexpr double SmallestSolidSizeMm = 0.001, LargestSolidSizeMm = 1e6;

struct SolidRequest {
  // The base's height in the function's units; by default the lowest height
  // less a tenth of the heights' range, and for a surface with a single
  // height a tenth of the function limits' longer side below it.
  std::optional<double> Base;
  double SizeMm = DefaultSolidSizeMm;  // the longest side of the solid's box
  // Heights stand this many times as tall as they are, as a picture with
  // this height factor draws them (positive and finite).
  double HeightFactor = 1;
};

struct SolidMesh {
  using Point = std::array<float, 3>;
  using Triangle = std::array<std::uint32_t, 3>;  // indices into Points
  std::vector<Point> Points;
  std::vector<Triangle> Triangles;
  // The triangles piece by piece: piece p is [PieceEnds[p - 1], PieceEnds[p]).
  std::vector<std::size_t> PieceEnds;
  double Base = 0;  // where the base lies, in the function's units
};

struct SolidBuild {
  std::optional<SolidMesh> Mesh;
  std::string Error;  // why there is no solid
};

// The solid of the heights (every line evaluated, none failed). No solid,
// with the reason, when no cell has four defined corners, the function
// limits enclose no area, the base does not lie below the lowest height, or
// the points fall too close together for the files' 32-bit coordinates.
SolidBuild BuildSolid(const SurfaceHeights& heights, const SolidRequest& request);

}  // namespace zsurf
