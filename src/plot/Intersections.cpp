/*
 * Takes sampled surfaces two at a time, decides how each pair meets, and for a crossing pair turns
 * the zero set of their height difference into curves in space. ComputeIntersections wraps a pair
 * in a DifferenceGrid, lets Classify judge it from the samples, and hands only a Cross pair to the
 * tracer, which reads the same grid. The resulting set feeds the CSV text and the short texts on
 * touching and coinciding pairs. IntersectionCache keeps the last set, and recomputes it when the
 * key built from the surfaces differs.
 */
#include "plot/Intersections.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "plot/ZeroSet.h"

namespace zsurf {

namespace {

// f - g over the two surfaces' common grid, as the grid of a zero set; the
// sign turned where f lies below g everywhere, so that a surface touching
// the other from either side gives no crossing.
class DifferenceGrid {
 public:
  DifferenceGrid(const SurfaceHeights& f, const SurfaceHeights& g) : f_(f), g_(g) {}
  // Value and At both apply sign_, so samples and points between them stay on the same side after
  // a turn.
  void Turn() { sign_ = -sign_; }

  int Lines() const { return f_.Lines(); }
  // Past the shorter evaluation one of the two surfaces has no heights to subtract.
  int Columns() const { return std::min(f_.EvaluatedLines(), g_.EvaluatedLines()); }
  double X(int i) const { return f_.X(i); }
  double Y(int k) const { return f_.Y(k); }
  bool Defined(int i, int k) const { return f_.Defined(i, k) && g_.Defined(i, k); }
  // Widened before subtracting, so that the small difference of two nearly equal heights is not
  // rounded to double.
  Extended Value(int i, int k) const { return sign_ * (Extended(f_.Z(i, k)) - g_.Z(i, k)); }
  std::optional<Extended> At(double x, double y) const {
    const std::optional<double> a = f_.ValueAt(x, y);
    if (!a) return std::nullopt;
    const std::optional<double> b = g_.ValueAt(x, y);
    if (!b) return std::nullopt;
    return sign_ * (Extended(*a) - *b);
  }
  Extended CentreWithout(int i, int k) const {
    return (Value(i, k) + Value(i + 1, k) + Value(i + 1, k + 1) + Value(i, k + 1)) / 4;
  }

 private:
  // Held by reference: both surfaces must outlive the grid.
  const SurfaceHeights& f_;
  const SurfaceHeights& g_;
  Extended sign_ = 1;
};

// Whether the difference, of one sign at every sample, reaches zero between
// them: a search from its smallest sample, in steps from a cell's width
// down to a millionth of a millionth of it, for a point where it is zero or
// turns sign, or no farther from zero than the heights can tell.
bool ReachesZero(const DifferenceGrid& grid, int i0, int k0, Extended scale) {
  // The divisor of the cell width below; callers pass a grid of at least two lines.
  const int last = grid.Lines() - 1;
  double x = grid.X(i0), y = grid.Y(k0);
  std::optional<Extended> at = grid.At(x, y);
  if (!at) return false;
  const bool positive = *at > 0;
  Extended best = std::fabs(*at);
  const Extended reach = scale * 1e-12L;
  double hx = (grid.X(last) - grid.X(0)) / last, hy = (grid.Y(last) - grid.Y(0)) / last;
  const double least = std::fabs(hx) * 1e-12;
  // Halving alone ends after 40 rounds, as 2^40 is just over 10^12; the cap of 2000 bounds the
  // rounds that move.
  for (int step = 0; step < 2000 && std::fabs(hx) > least; ++step) {
    if (best <= reach) return true;
    bool moved = false;
    // A better neighbour is taken at once, so the remaining directions of the round start from the
    // new point.
    for (const auto& [dx, dy] :
         {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}}) {
      const double nx = x + dx * hx, ny = y + dy * hy;
      const std::optional<Extended> value = grid.At(nx, ny);
      if (!value) continue;
      if (*value == 0 || (*value > 0) != positive) return true;
      if (std::fabs(*value) < best) {
        best = std::fabs(*value);
        x = nx;
        y = ny;
        moved = true;
      }
    }
    // The step shrinks only when no neighbour was better, so a long slope is walked at the present
    // width first.
    if (!moved) {
      hx /= 2;
      hy /= 2;
    }
  }
  return best <= reach;
}

// How the pair meets over the grid, the grid's sign turned where f lies
// below g throughout.
Meeting Classify(DifferenceGrid& grid) {
  const int lines = grid.Lines(), columns = std::min(grid.Columns(), lines);
  bool positive = false, negative = false, zero = false;
  Extended smallest = 0, largest = 0;
  int si = -1, sk = -1;
  for (int i = 0; i < columns; ++i) {
    for (int k = 0; k < lines; ++k) {
      if (!grid.Defined(i, k)) continue;
      const Extended value = grid.Value(i, k);
      positive |= value > 0;
      negative |= value < 0;
      zero |= value == 0;
      const Extended size = std::fabs(value);
      largest = std::max(largest, size);
      // si below 0 means no sample yet; the strict comparison keeps the first of equal samples.
      if (si < 0 || size < smallest) {
        smallest = size;
        si = i;
        sk = k;
      }
    }
  }
  if (si < 0) return Meeting::Apart;
  // With no sample above zero, none is below it after the turn. The flags still hold the signs
  // from before, and a Cross pair, having a positive sample, is never turned.
  if (!positive) grid.Turn();
  if (positive && negative) return Meeting::Cross;
  if (zero) {
    for (int i = 0; i + 1 < columns; ++i) {
      for (int k = 0; k + 1 < lines; ++k) {
        // One shared grid point is a touch; all four corners of a cell at zero make the pair
        // coincide. Mixed signs have already returned Cross, even if some cell is zero throughout.
        if (grid.Defined(i, k) && grid.Defined(i + 1, k) && grid.Defined(i, k + 1) &&
            grid.Defined(i + 1, k + 1) && grid.Value(i, k) == 0 && grid.Value(i + 1, k) == 0 &&
            grid.Value(i, k + 1) == 0 && grid.Value(i + 1, k + 1) == 0) {
          return Meeting::Coincide;
        }
      }
    }
    return Meeting::Touch;
  }
  // The scale is at least 1, so the tolerance never falls below 1e-12; a largest difference of 50
  // gives 5e-11.
  return ReachesZero(grid, si, sk, std::max(largest, Extended(1))) ? Meeting::Touch
                                                                   : Meeting::Apart;
}

void AppendNumber(std::string& text, double value) {
  // Also true for -0, which becomes +0 and so is written without a sign.
  if (value == 0) value = 0;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

}  // namespace

IntersectionSet ComputeIntersections(std::span<const NumberedHeights> surfaces) {
  IntersectionSet set;
  for (std::size_t a = 0; a < surfaces.size(); ++a) {
    for (std::size_t b = a + 1; b < surfaces.size(); ++b) {
      const SurfaceHeights &f = *surfaces[a].heights, &g = *surfaces[b].heights;
      SurfacePair pair{surfaces[a].number, surfaces[b].number, Meeting::Apart};
      // Without a cell, or with unequal line counts, samples can't be paired; the pair is still
      // recorded, as Apart.
      if (f.Lines() < 2 || f.Lines() != g.Lines()) {
        set.pairs.push_back(pair);
        continue;
      }
      DifferenceGrid grid(f, g);
      pair.meeting = Classify(grid);
      set.pairs.push_back(pair);
      if (pair.meeting != Meeting::Cross) continue;
      const int last = f.Lines() - 1;
      ZeroSetTracer<DifferenceGrid> tracer(grid,
                                           CurveTolerance(f.X(0), f.X(last), f.Y(0), f.Y(last)));
      std::vector<TracedCurve> curves;
      tracer.Trace(curves);
      for (TracedCurve& curve : curves) {
        IntersectionCurve out{pair.first, pair.second, {}, curve.closed};
        out.points.reserve(curve.vertices.size());
        for (const CurvePoint& p : curve.vertices) {
          // The first surface may be undefined at a traced point, for instance at the edge of its
          // domain; the second's height then stands in, and a point with neither is dropped.
          std::optional<double> z = f.ValueAt(p.x, p.y);
          if (!z) z = g.ValueAt(p.x, p.y);
          if (z) out.points.push_back({p.x, p.y, *z});
        }
        // A single point has no segment to draw.
        if (out.points.size() >= 2) set.curves.push_back(std::move(out));
      }
    }
  }
  return set;
}

std::string IntersectionsCsv(const IntersectionSet& set) {
  std::string text;
  for (std::size_t n = 0; n < set.curves.size(); ++n) {
    const IntersectionCurve& curve = set.curves[n];
    if (n > 0) text += '\n';
    const auto write = [&](const SpacePoint& point) {
      text += std::to_string(curve.first + 1);
      text += ',';
      text += std::to_string(curve.second + 1);
      for (const double value : {point.x, point.y, point.z}) {
        text += ',';
        AppendNumber(text, value);
      }
      text += '\n';
    };
    for (const SpacePoint& point : curve.points) write(point);
    // A closed curve of three points thus gives four rows.
    if (curve.closed && !curve.points.empty()) write(curve.points.front());
  }
  return text;
}

std::vector<std::string> MeetingTexts(const IntersectionSet& set) {
  std::vector<std::string> texts;
  for (const SurfacePair& pair : set.pairs) {
    if (pair.meeting != Meeting::Touch && pair.meeting != Meeting::Coincide) continue;
    texts.push_back("surfaces " + std::to_string(pair.first + 1) + " and " +
                    std::to_string(pair.second + 1) +
                    (pair.meeting == Meeting::Touch ? " touch" : " coincide"));
  }
  return texts;
}

// The reference returned is to the cache's own set, which a later call may overwrite.
const IntersectionSet& IntersectionCache::For(std::span<const NumberedHeights> surfaces) {
  std::vector<Key> key;
  for (const NumberedHeights& surface : surfaces) {
    const std::optional<SurfaceHeights::Source>& source = surface.heights->CurrentSource();
    if (!source) {
      // The key goes with the set, or a later call with the old key would return the emptied set
      // as current.
      key_.reset();
      set_ = {};
      return set_;
    }
    key.push_back({*source, surface.heights->EvaluatedLines(), surface.number});
  }
  // An unset key differs from every list, even an empty one, so the first call computes. The order
  // of the surfaces counts too.
  if (key_ != key) {
    set_ = ComputeIntersections(surfaces);
    key_ = std::move(key);
  }
  return set_;
}

}  // namespace zsurf
