#pragma once
// Curves traced on a function of the plane: the zero set of g(x, y). A
// polyline whose vertices lie on the curve is refined until the midpoint of
// every chord lies within a tolerance of the curve, so that the drawn line,
// not only its vertices, follows the function. Level lines (g = f - level),
// the curves where two surfaces meet (g = f1 - f2) and the edges of a domain
// all go through it.

#include <functional>
#include <optional>
#include <vector>

#include "numeric/Numeric.h"

namespace zsurf {

// A point of a curve in the function's coordinates.
struct CurvePoint {
  double x = 0, y = 0;
  bool operator==(const CurvePoint&) const = default;
};

// g at (x, y) in extended precision, or nothing where the formula fails. A
// difference of two doubles (f - level, f1 - f2) is formed in extended
// precision, where it keeps its sign and all but the rarest of its bits.
using PlaneFunction = std::function<std::optional<Extended>(double x, double y)>;

// The distance a chord's midpoint may lie from its curve: 1e-6 of the
// function limits' width, read as the larger of their x and y extents.
double CurveTolerance(double x1, double x2, double y1, double y2);

class CurveTracer {
 public:
  CurveTracer(PlaneFunction g, double tolerance) : g_(std::move(g)), tolerance_(tolerance) {}

  // Refines vertices, which lie on the curve, in place: between two
  // consecutive vertices whose chord's midpoint m lies farther from the curve
  // than the tolerance, measured as |g(m)| / |grad g(m)| with the gradient
  // by central differences, adds the curve's point on the line through m
  // perpendicular to the chord, narrowed down to neighbouring doubles as a
  // crossing of a grid edge is, and goes on with both halves. A chord is kept as it is where no
  // change of sign of g can be bracketed on that line, or g fails there, and
  // beyond 4096 points added between two given vertices (a curve the grid
  // does not resolve).
  // closed: the last vertex joins the first, and that chord is refined too.
  void Refine(std::vector<CurvePoint>& vertices, bool closed);

 private:
  struct Gradient {
    Extended x = 0, y = 0;
  };
  std::optional<Extended> At(double x, double y);
  std::optional<Gradient> GradientAt(double x, double y, Extended value);
  void Split(const CurvePoint& a, const CurvePoint& b, int depth, std::vector<CurvePoint>& out);
  std::optional<CurvePoint> Narrow(const CurvePoint& a, const CurvePoint& b, Extended value,
                                   const std::optional<Gradient>& gradient);
  CurvePoint AlongAxis(CurvePoint low, CurvePoint high, Extended lowValue, Extended highValue);

  PlaneFunction g_;
  double tolerance_;
  int budget_ = 0;  // points that may still be added between two given vertices
};

}  // namespace zsurf
