#pragma once
// The point of the surface under a point of the picture: the cell whose
// triangle lies nearest the viewer there (as the depth buffer would decide),
// then the point on the function itself, moved until it projects onto the
// picture point, with z exactly the evaluator's f(x, y).

#include <array>
#include <optional>
#include <string>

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
// compiled formula with the view's variables; leaves the view's x and y.
std::optional<SurfacePointUnder> SurfacePointAt(View3D& view, const SurfaceHeights& heights,
                                                double column, double row);

// "x = …, y = …, z = …", each number the shortest that reads back exactly;
// "—" for nothing.
std::string SurfacePointText(const std::optional<SurfacePointUnder>& point);
// The same three parts, "x = …", "y = …" and "z = …", as a marker's values.
std::array<std::string, 3> SurfacePointLines(const SurfacePointUnder& point);

}  // namespace zsurf
