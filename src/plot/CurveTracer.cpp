#include "plot/CurveTracer.h"

#include <algorithm>
#include <cmath>

namespace zsurf {

namespace {

// Halvings of one chord at most: the refinement always ends, even on a
// curve the tolerance cannot follow (a chord of the 41-line grid reaches the
// tolerance in about 14).
constexpr int MaxDepth = 20;
// Steps of narrowing at most; each at least halves the bracket every second
// step, so that neighbouring doubles are reached long before.
constexpr int NarrowSteps = 200;
// Points added between two of the given vertices at most: with the depth,
// this bounds the work on a curve the grid does not resolve.
constexpr int MaxAdded = 4096;

// A coordinate of a point on a chord's perpendicular: rounded to double, or
// infinite beyond the double range (no fault: such a point is not sampled).
double Coordinate(Extended value) { return static_cast<double>(value); }

// The line through a chord's midpoint perpendicular to it: the midpoint plus
// s times the chord turned a quarter, so that s = +-1/2 are the corners of
// the square on the chord, met exactly when the chord is a cell's diagonal.
struct Perpendicular {
  Extended mx, my, px, py;
  CurvePoint At(Extended s) const { return {Coordinate(mx + s * px), Coordinate(my + s * py)}; }
};

}  // namespace

double CurveTolerance(double x1, double x2, double y1, double y2) {
  const Extended width = std::max(std::fabs(Extended(x2) - x1), std::fabs(Extended(y2) - y1));
  return static_cast<double>(width * 1e-6L);
}

std::optional<Extended> CurveTracer::At(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return g_(x, y);
}

// Central differences with a step of the tolerance, or for coordinates so
// large that it is lost, 2^-17 (about the cube root of a double's precision)
// of the coordinate; one-sided where g fails on one side.
std::optional<CurveTracer::Gradient> CurveTracer::GradientAt(double x, double y, Extended value) {
  Extended slope[2];
  for (int axis = 0; axis < 2; ++axis) {
    const double c = axis == 0 ? x : y;
    const Extended h = std::max(Extended(tolerance_), std::fabs(Extended(c)) * 0x1p-17L);
    const double below = Coordinate(c - h), above = Coordinate(c + h);
    const std::optional<Extended> low = axis == 0 ? At(below, y) : At(x, below);
    const std::optional<Extended> high = axis == 0 ? At(above, y) : At(x, above);
    if (low && high) {
      slope[axis] = (*high - *low) / (Extended(above) - below);
    } else if (high) {
      slope[axis] = (*high - value) / (Extended(above) - c);
    } else if (low) {
      slope[axis] = (value - *low) / (Extended(c) - below);
    } else {
      return std::nullopt;
    }
  }
  return Gradient{slope[0], slope[1]};
}

void CurveTracer::Refine(std::vector<CurvePoint>& vertices, bool closed) {
  const std::size_t n = vertices.size();
  if (n < 2) return;
  std::vector<CurvePoint> out;
  out.reserve(2 * n);
  for (std::size_t j = 0; j < n; ++j) {
    out.push_back(vertices[j]);
    if (j + 1 < n) {
      budget_ = MaxAdded;
      Split(vertices[j], vertices[j + 1], MaxDepth, out);
    } else if (closed) {
      budget_ = MaxAdded;
      Split(vertices[j], vertices[0], MaxDepth, out);
    }
  }
  vertices = std::move(out);
}

// Appends the points between a and b (neither of them) to out.
void CurveTracer::Split(const CurvePoint& a, const CurvePoint& b, int depth,
                        std::vector<CurvePoint>& out) {
  const Extended dx = Extended(b.x) - a.x, dy = Extended(b.y) - a.y;
  // The midpoint lies within half the chord of its ends, which lie on the
  // curve.
  if (depth == 0 || budget_ == 0 || !(std::hypot(dx, dy) / 2 > tolerance_)) return;
  const double mx = Coordinate((Extended(a.x) + b.x) / 2);
  const double my = Coordinate((Extended(a.y) + b.y) / 2);
  const std::optional<Extended> value = At(mx, my);
  if (!value || *value == 0) return;
  const std::optional<Gradient> gradient = GradientAt(mx, my, *value);
  // Without a gradient (g fails around the midpoint) the distance is not
  // known: the curve's point is looked for all the same.
  if (gradient && std::fabs(*value) <= tolerance_ * std::hypot(gradient->x, gradient->y)) return;
  const std::optional<CurvePoint> point = Narrow(a, b, *value, gradient);
  if (!point || *point == a || *point == b) return;
  --budget_;
  Split(a, *point, depth - 1, out);
  out.push_back(*point);
  Split(*point, b, depth - 1, out);
}

// The curve's point on the chord's perpendicular, within the chord's length
// of the midpoint: a change of sign of g bracketed first from Newton's step
// on the gradient, then at eighths of the chord's length on either side,
// nearer ones first (+-1/2 are the corners of the square on the chord, a
// cell's corner where the chord is its diagonal); narrowed by false position
// (the Illinois variant), bisecting whenever a step did not halve the
// bracket, until no double point of the perpendicular lies between the
// bracket's ends; then, from the corner between those two points, to
// neighbouring doubles along x or along y, as a crossing of a grid edge is.
// Nothing where no change of sign is found or g fails on the perpendicular.
std::optional<CurvePoint> CurveTracer::Narrow(const CurvePoint& a, const CurvePoint& b,
                                              Extended value,
                                              const std::optional<Gradient>& gradient) {
  const Perpendicular line{(Extended(a.x) + b.x) / 2, (Extended(a.y) + b.y) / 2,
                           Extended(a.y) - b.y, Extended(b.x) - a.x};
  const bool positive = value > 0;

  // The bracket [low, high]: g has the midpoint's sign at low, the other at
  // high.
  Extended low = 0, lowValue = value;
  std::optional<Extended> high;
  Extended highValue = 0;
  std::optional<CurvePoint> exact;
  // g at s: true where it brackets the curve with low, or meets it.
  const auto brackets = [&](Extended s, Extended* same = nullptr) {
    const CurvePoint point = line.At(s);
    const std::optional<Extended> v = At(point.x, point.y);
    if (!v) return false;
    if (*v == 0) {
      exact = point;
      return true;
    }
    if ((*v > 0) != positive) {
      high = s;
      highValue = *v;
      return true;
    }
    if (same) *same = *v;
    return false;
  };
  bool found = false;
  if (gradient) {
    // Newton's step; where it falls short, the secant through it and the
    // midpoint, a quarter of its step beyond.
    const Extended newton = -value / (gradient->x * line.px + gradient->y * line.py);
    Extended newtonValue = value;
    if (std::isfinite(newton) && std::fabs(newton) <= 1) {
      found = brackets(newton, &newtonValue);
      if (!found && newtonValue != value) {
        const Extended beyond = newton - 1.25L * newtonValue * newton / (newtonValue - value);
        if (std::isfinite(beyond) && std::fabs(beyond) <= 1) {
          low = newton;
          lowValue = newtonValue;
          found = brackets(beyond);
        }
      }
    }
  }
  // Then eighths of the chord's length on either side, nearer ones first.
  if (!found) {
    low = 0;
    lowValue = value;
    for (int eighths = 1; eighths <= 8 && !found; ++eighths) {
      found = brackets(eighths / 8.0L) || brackets(-eighths / 8.0L);
    }
  }
  if (exact) return exact;
  if (!found) return std::nullopt;

  CurvePoint lowPoint = line.At(low), highPoint = line.At(*high);
  // The ends' values as false position weighs them (halved by the Illinois
  // rule), apart from their true values.
  Extended lowWeight = lowValue, highWeight = highValue;
  int kept = 0;  // -1: the low end was kept by the last step, +1: the high end
  bool bisect = false;
  for (int step = 0; step < NarrowSteps; ++step) {
    const Extended middle = (low + *high) / 2;
    const CurvePoint middlePoint = line.At(middle);
    if (middlePoint == lowPoint || middlePoint == highPoint) break;
    Extended s = middle;
    if (!bisect) {
      const Extended t = *high - highWeight * (*high - low) / (highWeight - lowWeight);
      if ((t - low) * (t - *high) < 0) {
        const CurvePoint p = line.At(t);
        if (!(p == lowPoint) && !(p == highPoint)) s = t;
      }
    }
    const CurvePoint point = s == middle ? middlePoint : line.At(s);
    const std::optional<Extended> v = At(point.x, point.y);
    if (!v) return std::nullopt;
    if (*v == 0) return point;
    const Extended width = std::fabs(*high - low);
    if ((*v > 0) == positive) {
      low = s;
      lowValue = lowWeight = *v;
      lowPoint = point;
      if (kept == 1) highWeight /= 2;
      kept = 1;
    } else {
      high = s;
      highValue = highWeight = *v;
      highPoint = point;
      if (kept == -1) lowWeight /= 2;
      kept = -1;
    }
    bisect = std::fabs(*high - low) > width / 2;
  }
  if (lowPoint.x == highPoint.x || lowPoint.y == highPoint.y) {
    return AlongAxis(lowPoint, highPoint, lowValue, highValue);
  }
  // The corner (high x, low y) has the sign of one end: it and the other end
  // lie on one line of constant x or y.
  const CurvePoint corner{highPoint.x, lowPoint.y};
  const std::optional<Extended> cornerValue = At(corner.x, corner.y);
  if (!cornerValue) {
    return std::fabs(lowValue) < std::fabs(highValue) ? lowPoint : highPoint;
  }
  if (*cornerValue == 0) return corner;
  if ((*cornerValue > 0) == positive) return AlongAxis(corner, highPoint, *cornerValue, highValue);
  return AlongAxis(lowPoint, corner, lowValue, *cornerValue);
}

// Bisection between two points that differ in one coordinate, where g has
// opposite signs, down to neighbouring doubles or a point where g fails;
// then the end whose value is nearer zero.
CurvePoint CurveTracer::AlongAxis(CurvePoint low, CurvePoint high, Extended lowValue,
                                  Extended highValue) {
  const bool alongX = low.y == high.y;
  const bool positive = lowValue > 0;
  for (int step = 0; step < NarrowSteps; ++step) {
    const CurvePoint middle =
        alongX ? CurvePoint{Coordinate((Extended(low.x) + high.x) / 2), low.y}
               : CurvePoint{low.x, Coordinate((Extended(low.y) + high.y) / 2)};
    if (middle == low || middle == high) break;
    const std::optional<Extended> v = At(middle.x, middle.y);
    if (!v) break;
    if (*v == 0) return middle;
    if ((*v > 0) == positive) {
      low = middle;
      lowValue = *v;
    } else {
      high = middle;
      highValue = *v;
    }
  }
  return std::fabs(lowValue) < std::fabs(highValue) ? low : high;
}

}  // namespace zsurf
