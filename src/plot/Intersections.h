#pragma once
// The curves where two surfaces z = f(x, y) and z = g(x, y) over one grid
// meet: the zero set of f - g (ZeroSet.h), each vertex narrowed down on the
// two formulas themselves and each chord traced within the curves'
// tolerance. Where the difference keeps one sign over the grid the pair
// meets in no curve; they touch where it reaches zero there (at a grid
// point, or at a point a search from its smallest sample finds), and
// coincide where a whole cell has none.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/SurfaceHeights.h"
#include "view/View3D.h"

namespace zsurf {

struct IntersectionCurve {
  int first = 0, second = 0;       // the surfaces' numbers, 0 for the formula field's
  std::vector<SpacePoint> points;  // on both surfaces; z is the first's
  bool closed = false;             // the last point joins the first
};

enum class Meeting { Apart, Cross, Touch, Coincide };

struct SurfacePair {
  int first = 0, second = 0;
  Meeting meeting = Meeting::Apart;
};

struct IntersectionSet {
  std::vector<IntersectionCurve> curves;  // pair by pair, in order
  std::vector<SurfacePair> pairs;         // every pair, in order
};

// A surface's heights and its number.
struct NumberedHeights {
  const SurfaceHeights* heights;
  int number;
};

// The curves of every pair of the surfaces, whose heights must be evaluated
// to their end (or their failure, where the curves stop) over one grid.
IntersectionSet ComputeIntersections(std::span<const NumberedHeights> surfaces);

// Every point of every curve, "first,second,x,y,z" a line with the surfaces
// numbered from 1, a blank line between curves; a closed curve repeats its
// first point at its end. Shortest round-trip numbers, zero as 0.
std::string IntersectionsCsv(const IntersectionSet& set);

// "surfaces 1 and 2 touch", "... coincide": the pairs that meet in no curve
// although they meet.
std::vector<std::string> MeetingTexts(const IntersectionSet& set);

// The curves of the last surfaces they were computed for, kept until any
// surface's heights change.
class IntersectionCache {
 public:
  const IntersectionSet& For(std::span<const NumberedHeights> surfaces);

 private:
  struct Key {
    SurfaceHeights::Source source;
    int evaluated = 0;
    int number = 0;
    bool operator==(const Key&) const = default;
  };
  std::optional<std::vector<Key>> key_;
  IntersectionSet set_;
};

}  // namespace zsurf
