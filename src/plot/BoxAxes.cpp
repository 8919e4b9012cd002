// Where the box's axes run and where their labels find room.

#include "plot/BoxAxes.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numeric/Numeric.h"
#include "view/DepthBuffer.h"

namespace zsurf {

namespace {

constexpr PixelColour TextColour{0, 0, 0};

struct Edge {
  SpacePoint from, to;
};

SpacePoint Middle(const SpacePoint& a, const SpacePoint& b) {
  return {double((Extended(a.x) + b.x) / 2), double((Extended(a.y) + b.y) / 2),
          double((Extended(a.z) + b.z) / 2)};
}

// An edge in the picture, and the side of it an axis's labels lie on, at
// how far from it.
struct Side {
  PicturePoint from, to, middle;
  double normalX = 0, normalY = 1;
  double distance = TickLength + 2;
  bool inside = false;  // the labels lie inside the box
};

// The ways an axis's labels may lie, from the most preferred: outside the
// box beside its tick marks; outside, farther out, clear of the labels of
// an axis that meets it at a corner; inside the box.
enum Tier { Outside, Farther, Inside, Tiers };

// How much farther out than beside the tick marks the Farther tier tries.
constexpr double FartherBy[] = {LabelHeight / 2, LabelHeight};

struct Laid {
  Side side;
  std::vector<AxisTick> ticks;
};

// The three axes laid out in one order, and the labels placed by then.
struct AxesLaid {
  std::array<Laid, 3> axes;
  LabelPlacer placer;
  // The axes with at least two labels, then the labels in all.
  std::pair<int, std::size_t> Score() const {
    std::pair<int, std::size_t> score{0, 0};
    for (const Laid& axis : axes) {
      score.first += axis.ticks.size() >= 2;
      score.second += axis.ticks.size();
    }
    return score;
  }
};

class Layout {
 public:
  Layout(const View3D& view, const BoxRanges& ranges) : view_(view), ranges_(ranges) {
    for (int c = 0; c < 8; ++c) {
      corners_[c] = view.UnroundedPictureOf(Corner(c & 1, c >> 1 & 1, c >> 2));
      centre_.x += corners_[c].x / 8;
      centre_.y += corners_[c].y / 8;
    }
    std::array<Edge, 12> edges;
    for (int e = 0; e < 4; ++e) {
      const int a = e & 1, b = e >> 1;
      edges[e] = {Corner(0, a, b), Corner(1, a, b)};
      edges[4 + e] = {Corner(a, 0, b), Corner(a, 1, b)};
      edges[8 + e] = {Corner(a, b, 0), Corner(a, b, 1)};
    }
    // Of each direction's four edges, those on the box's outline as seen, so
    // that labels outside them lie outside the box and the surface inside
    // it: the lowest in the picture first for x and y, the leftmost for z.
    const auto lower = [](PicturePoint a, PicturePoint b) { return a.y > b.y; };
    const auto lefter = [](PicturePoint a, PicturePoint b) { return a.x < b.x; };
    std::array<std::vector<const Edge*>, 3> outlined{
        Outlined(edges, 0, lower), Outlined(edges, 4, lower), Outlined(edges, 8, lefter)};
    // An edge seen end on is on no outline: the bottom one nearest the
    // viewer, as any other would do, has ticks too close to show.
    const auto nearer = [&](const Edge& one, const Edge& other) {
      return ViewingDepth(view, Middle(one.from, one.to)) >=
             ViewingDepth(view, Middle(other.from, other.to));
    };
    if (outlined[0].empty())
      outlined[0].push_back(nearer(edges[0], edges[1]) ? &edges[0] : &edges[1]);
    if (outlined[1].empty())
      outlined[1].push_back(nearer(edges[4], edges[5]) ? &edges[4] : &edges[5]);
    if (outlined[2].empty()) outlined[2].push_back(&edges[8]);
    for (int axis = 0; axis < 3; ++axis) {
      for (const Edge* edge : outlined[axis]) {
        const Side outside = Beside(*edge);
        sides_[axis][Outside].push_back(outside);
        for (const double farther : FartherBy) {
          Side side = outside;
          side.distance += farther;
          sides_[axis][Farther].push_back(side);
        }
        Side inside = outside;
        inside.normalX = -inside.normalX;
        inside.normalY = -inside.normalY;
        inside.inside = true;
        sides_[axis][Inside].push_back(inside);
      }
    }
  }

  // The axis's ticks beside the labels already placed: of the sides
  // outside the box, the one where most ticks find room; where none holds
  // two, the first farther out, or else inside, that does; where none does,
  // the side with the most.
  Laid Ticks(int axis, LabelPlacer& placer) const {
    Laid best;
    LabelPlacer bestPlacer = placer;
    bool found = false;
    for (int tier = Outside; tier < Tiers; ++tier) {
      for (const Side& side : sides_[axis][tier]) {
        LabelPlacer tried = placer;
        std::vector<AxisTick> ticks = LayOutTicks(AxisAlong(axis, side), TextColour, tried);
        if (!found || ticks.size() > best.ticks.size()) {
          found = true;
          best = {side, std::move(ticks)};
          bestPlacer = std::move(tried);
          if (tier != Outside && best.ticks.size() >= 2) break;
        }
      }
      if (best.ticks.size() >= 2) break;
    }
    placer = std::move(bestPlacer);
    return best;
  }

  // The axes one after another, each keeping clear of those before it.
  AxesLaid InOrder(const std::array<int, 3>& order, const LabelPlacer& placer) const {
    AxesLaid laid{{}, placer};
    for (const int axis : order) laid.axes[axis] = Ticks(axis, laid.placer);
    return laid;
  }

 private:
  SpacePoint Corner(int ix, int iy, int iz) const {
    return {ranges_[0][ix], ranges_[1][iy], ranges_[2][iz]};
  }

  PictureAxis AxisAlong(int axis, const Side& side) const {
    PictureAxis along{ranges_[axis][0], ranges_[axis][1], side.from.x,  side.from.y,
                      side.to.x,        side.to.y,        side.normalX, side.normalY};
    along.labelDistance = side.distance;
    along.endsWithinRounding = true;
    return along;
  }

  template <typename Better>
  std::vector<const Edge*> Outlined(const std::array<Edge, 12>& edges, int first,
                                    Better better) const {
    std::vector<const Edge*> chosen;
    for (int e = first; e < first + 4; ++e) {
      if (OnOutline(view_.UnroundedPictureOf(edges[e].from), view_.UnroundedPictureOf(edges[e].to)))
        chosen.push_back(&edges[e]);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [&](const Edge* one, const Edge* other) {
      return better(Beside(*one).middle, Beside(*other).middle);
    });
    return chosen;
  }

  // Whether the line through p and q has every corner on one side of it
  // (within a small allowance): an edge of the box's outline.
  bool OnOutline(PicturePoint p, PicturePoint q) const {
    const double dx = q.x - p.x, dy = q.y - p.y, length = std::hypot(dx, dy);
    if (!(length > 1e-9) || !std::isfinite(length)) return false;
    const double allowance = 1e-6 * length * (1 + std::abs(p.x) + std::abs(p.y));
    bool above = false, below = false;
    for (const PicturePoint& c : corners_) {
      const double side = dx * (c.y - p.y) - dy * (c.x - p.x);
      above = above || side > allowance;
      below = below || side < -allowance;
    }
    return !(above && below);
  }

  // The edge in the picture, and the normal of its line that points away
  // from the box's middle; for an edge seen end on, the way from the middle
  // to it.
  Side Beside(const Edge& edge) const {
    Side side;
    const PicturePoint p = view_.UnroundedPictureOf(edge.from);
    const PicturePoint q = view_.UnroundedPictureOf(edge.to);
    side.from = p;
    side.to = q;
    side.middle = {(p.x + q.x) / 2, (p.y + q.y) / 2};
    const PicturePoint& middle = side.middle;
    double normalX = -(q.y - p.y), normalY = q.x - p.x;
    if (std::hypot(normalX, normalY) < 1e-9) {
      normalX = middle.x - centre_.x;
      normalY = middle.y - centre_.y;
    }
    if (normalX * (middle.x - centre_.x) + normalY * (middle.y - centre_.y) < 0) {
      normalX = -normalX;
      normalY = -normalY;
    }
    const double length = std::hypot(normalX, normalY);
    if (!(length > 0) || !std::isfinite(length)) {
      normalX = 0, normalY = 1;
    } else {
      normalX /= length, normalY /= length;
    }
    side.normalX = normalX;
    side.normalY = normalY;
    return side;
  }

  const View3D& view_;
  const BoxRanges& ranges_;
  std::array<PicturePoint, 8> corners_;
  PicturePoint centre_;
  std::array<std::array<std::vector<Side>, Tiers>, 3> sides_;
};

// The name beyond the tick labels at the axis's middle, a little farther
// out where it would crowd another label, or moved along the axis; where
// the picture's edge leaves no room there, past the axis's high end.
std::optional<PictureLabel> NameOf(const Laid& axis, const char* name, LabelPlacer& placer) {
  const Side& side = axis.side;
  double farthest = side.distance;  // how far the tick labels reach from the axis
  for (const AxisTick& tick : axis.ticks) {
    const LabelBox box = EstimatedBox(tick.label);
    farthest =
        std::max(farthest, std::abs(side.normalX) * (box.right - box.left) +
                               std::abs(side.normalY) * (box.bottom - box.top) + side.distance);
  }
  const double alongX = side.normalY, alongY = -side.normalX;
  std::vector<PictureLabel> places;
  // Labels inside the box keep the name outside it where it has room, by
  // the axis's middle.
  if (side.inside) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      places.push_back(LabelBeside(side.middle.x, side.middle.y, -side.normalX, -side.normalY,
                                   TickLength + 2 + 6 * attempt, name, TextColour));
    }
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    for (const double shift : {0.0, 20.0, -20.0, 40.0, -40.0}) {
      const PicturePoint at{side.middle.x + alongX * shift, side.middle.y + alongY * shift};
      places.push_back(LabelBeside(at.x, at.y, side.normalX, side.normalY,
                                   farthest + 4 + 6 * attempt, name, TextColour));
    }
  }
  const double length = std::hypot(side.to.x - side.from.x, side.to.y - side.from.y);
  if (length > 0) {
    const double towardsX = (side.to.x - side.from.x) / length;
    const double towardsY = (side.to.y - side.from.y) / length;
    for (int attempt = 0; attempt < 6; ++attempt) {
      places.push_back(
          LabelBeside(side.to.x, side.to.y, towardsX, towardsY, 6 + 6 * attempt, name, TextColour));
    }
  }
  for (const PictureLabel& label : places) {
    const LabelBox box = EstimatedBox(label);
    if (!placer.Fits(box)) continue;
    placer.Place(box);
    return label;
  }
  return std::nullopt;
}

}  // namespace

std::array<BoxAxis, 3> LayOutBoxAxes(const View3D& view, const BoxRanges& ranges,
                                     LabelPlacer& placer) {
  const Layout layout(view, ranges);
  // x, y and z in turn; where one of them is left with fewer than two
  // labels although it has room for two on its own, the other orders, in
  // which it takes its room before the others.
  std::array<int, 3> order{0, 1, 2};
  AxesLaid best = layout.InOrder(order, placer);
  std::array<bool, 3> roomy{};
  bool retry = false;
  for (int axis = 0; axis < 3; ++axis) {
    if (best.axes[axis].ticks.size() >= 2) continue;
    LabelPlacer alone = placer;
    roomy[axis] = layout.Ticks(axis, alone).ticks.size() >= 2;
    retry = retry || roomy[axis];
  }
  const auto settled = [&](const AxesLaid& laid) {
    for (int axis = 0; axis < 3; ++axis) {
      if (roomy[axis] && laid.axes[axis].ticks.size() < 2) return false;
    }
    return true;
  };
  while (retry && !settled(best) && std::next_permutation(order.begin(), order.end())) {
    AxesLaid laid = layout.InOrder(order, placer);
    if (laid.Score() > best.Score()) best = std::move(laid);
  }
  placer = std::move(best.placer);
  std::array<BoxAxis, 3> axes;
  constexpr const char* names[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    const Laid& laid = best.axes[axis];
    axes[axis] = {laid.side.from,    laid.side.to, laid.side.normalX,
                  laid.side.normalY, laid.ticks,   NameOf(laid, names[axis], placer)};
  }
  return axes;
}

}  // namespace zsurf
