// Several surfaces in one picture: the curves where they meet, against what
// the geometry says; the pairs that touch or coincide; a further surface's
// formula errors; and frames, drawn in one go, equal to the line-by-line
// drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Drawings.h"
#include "plot/Intersections.h"
#include "plot/PlotDriver.h"
#include "plot/PointLookup.h"
#include "plot/SurfacePalette.h"

namespace zsurf {
namespace {

using Exact = std::function<long double(long double x, long double y)>;

// Heights evaluated to their end over the limits.
std::unique_ptr<SurfaceHeights> HeightsOf(const std::string& formula, FunctionLimits limits,
                                          int lines, bool gaps) {
  auto heights = std::make_unique<SurfaceHeights>();
  heights->Prepare({formula, limits, {}, lines, gaps});
  heights->EvaluateLinesBefore(lines);
  return heights;
}

IntersectionSet IntersectionsOf(const std::string& f, const std::string& g,
                                FunctionLimits limits = {-2, 2, -2, 2}, int lines = 41,
                                bool gaps = false) {
  const auto a = HeightsOf(f, limits, lines, gaps), b = HeightsOf(g, limits, lines, gaps);
  const NumberedHeights surfaces[] = {{a.get(), 0}, {b.get(), 1}};
  return ComputeIntersections(surfaces);
}

// The curves of pairs whose curve is known: every point on it within
// `onCurve` of zero of `known` (the curve's own equation, in extended
// precision), every chord's midpoint within the tolerance's distance of it
// (|known| / |grad known|), and as many curves, closed or not, as the
// geometry has.
TEST(Intersections, EveryPointAndEveryChordLieOnTheKnownCurve) {
  struct Pair {
    const char* name;
    const char* f;
    const char* g;
    Exact known;
    Exact gradient;  // |grad known|
    std::size_t curves;
    bool closed;
    FunctionLimits limits{-2, 2, -2, 2};
    bool gaps = false;
  };
  const Pair pairs[] = {
      {"paraboloid and a plane: the unit circle", "x^2+y^2", "1",
       [](long double x, long double y) { return x * x + y * y - 1; },
       [](long double x, long double y) { return 2 * std::sqrt(x * x + y * y); }, 1, true},
      {"two planes: the diagonal", "x", "y", [](long double x, long double y) { return x - y; },
       [](long double, long double) { return std::sqrt(2.0L); }, 1, false},
      {"a plane through a hemisphere with gaps: a circle",
       "sqrt(1-x^2-y^2)",
       "0,8",
       [](long double x, long double y) { return x * x + y * y - 0.36L; },
       [](long double x, long double y) { return 2 * std::sqrt(x * x + y * y); },
       1,
       true,
       {-2, 2, -2, 2},
       true},
      {"waves and a plane: closed and open curves",
       "sin(x)*cos(y)",
       "0,3",
       [](long double x, long double y) { return std::sin(x) * std::cos(y) - 0.3L; },
       [](long double x, long double y) {
         return std::hypot(std::cos(x) * std::cos(y), std::sin(x) * std::sin(y));
       },
       0,
       false,
       {-5, 5, -5, 5}},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const IntersectionSet set = IntersectionsOf(pair.f, pair.g, pair.limits, 41, pair.gaps);
    ASSERT_EQ(set.pairs.size(), 1u);
    EXPECT_EQ(set.pairs[0].meeting, Meeting::Cross);
    if (pair.curves > 0) {
      ASSERT_EQ(set.curves.size(), pair.curves);
      EXPECT_EQ(set.curves[0].closed, pair.closed);
    } else {
      EXPECT_GE(set.curves.size(), 4u);
    }
    const double width = pair.limits.BoundX2 - pair.limits.BoundX1;
    for (const IntersectionCurve& curve : set.curves) {
      EXPECT_EQ(curve.first, 0);
      EXPECT_EQ(curve.second, 1);
      const std::size_t n = curve.points.size();
      for (std::size_t j = 0; j < n; ++j) {
        const SpacePoint& p = curve.points[j];
        const long double scale = 1 + std::fabs(p.x) + std::fabs(p.y);
        ASSERT_LE(std::fabs(pair.known(p.x, p.y)), 1e-12L * scale) << p.x << ", " << p.y;
        if (j + 1 == n && !curve.closed) break;
        const SpacePoint& q = curve.points[(j + 1) % n];
        const long double mx = (static_cast<long double>(p.x) + q.x) / 2,
                          my = (static_cast<long double>(p.y) + q.y) / 2;
        const long double away = std::fabs(pair.known(mx, my)) / pair.gradient(mx, my);
        ASSERT_LE(away, 1e-6L * width) << "chord from " << p.x << ", " << p.y;
      }
    }
  }
}

TEST(Intersections, PairsThatMeetWithoutCrossingDrawNothingAndSaySo) {
  struct Pair {
    const char* name;
    const char* f;
    const char* g;
    Meeting meeting;
  };
  const Pair pairs[] = {
      {"the tangent plane at a grid point", "x^2+y^2", "0", Meeting::Touch},
      {"the same, the plane first", "0", "x^2+y^2", Meeting::Touch},
      {"a tangent plane between grid points", "x^2+y^2", "0,1*x+0,1*y-0,005", Meeting::Touch},
      {"a surface with itself", "sin(x)*y", "sin(x)*y", Meeting::Coincide},
      {"apart", "x^2+y^2", "-1", Meeting::Apart},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.name);
    const IntersectionSet set = IntersectionsOf(pair.f, pair.g);
    ASSERT_EQ(set.pairs.size(), 1u);
    EXPECT_EQ(set.pairs[0].meeting, pair.meeting);
    EXPECT_TRUE(set.curves.empty());
  }
  const IntersectionSet touch = IntersectionsOf("x^2+y^2", "0");
  EXPECT_EQ(MeetingTexts(touch), std::vector<std::string>{"surfaces 1 and 2 touch"});
  const IntersectionSet same = IntersectionsOf("x", "x");
  EXPECT_EQ(MeetingTexts(same), std::vector<std::string>{"surfaces 1 and 2 coincide"});
  EXPECT_TRUE(MeetingTexts(IntersectionsOf("x^2+y^2", "-1")).empty());
}

TEST(Intersections, TheCsvHoldsEveryPointByTheSurfacesNumbers) {
  IntersectionSet set;
  set.curves.push_back({0, 2, {{1, 0, 1}, {0, 1, 1}, {-0.0, -1, 0.5}}, true});
  set.curves.push_back({1, 2, {{0.1, 0.2, 0.30000000000000004}, {2, 3, 4}}, false});
  EXPECT_EQ(IntersectionsCsv(set),
            "1,3,1,0,1\n1,3,0,1,1\n1,3,0,-1,0.5\n1,3,1,0,1\n"
            "\n"
            "2,3,0.1,0.2,0.30000000000000004\n2,3,2,3,4\n");
}

struct Picture {
  RunOutcome outcome;
  std::vector<std::uint8_t> pixels;
};

Picture Draw(const PlotFields& fields, const PictureOptions& options, bool lineByLine) {
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  PictureScratch scratch;
  Picture picture;
  picture.outcome = DrawSurface(
      view, fields, options, heights,
      lineByLine ? PolylineHook([] { return HookAnswer::Continue; }) : PolylineHook(), &scratch);
  picture.pixels = Pixels(view.Image());
  return picture;
}

std::size_t CountColour(const std::vector<std::uint8_t>& pixels, PixelColour colour) {
  std::size_t count = 0;
  for (std::size_t at = 0; at + 2 < pixels.size(); at += 3) {
    const bool same = (pixels[at] == colour.red && pixels[at + 1] == colour.green &&
                       pixels[at + 2] == colour.blue) ||
                      (pixels[at] == colour.blue && pixels[at + 1] == colour.green &&
                       pixels[at + 2] == colour.red);
    count += same;
  }
  return count;
}

// A frame (drawn in one go, through masks and two threads) is the picture
// the line-by-line drawing makes, for every option with two surfaces.
TEST(SeveralSurfaces, FramesEqualTheLineByLineDrawing) {
  PlotFields fields = DefaultFields();
  fields.Formula = "x^2+y^2-2";
  struct Options {
    const char* name;
    std::function<void(PictureOptions&)> set;
  };
  const Options table[] = {
      {"plain lines", [](PictureOptions&) {}},
      {"hidden lines", [](PictureOptions& o) { o.HiddenLines = true; }},
      {"colour and box", [](PictureOptions& o) { o.Colour = o.Box = true; }},
      {"surface", [](PictureOptions& o) { o.Surface = true; }},
      {"surface, colour, 401 lines",
       [](PictureOptions& o) {
         o.Surface = o.Colour = true;
         o.GridLines = 401;
       }},
      {"hidden lines, 161 lines, levels",
       [](PictureOptions& o) {
         o.HiddenLines = o.Levels = true;
         o.GridLines = 161;
       }},
  };
  for (const Options& row : table) {
    SCOPED_TRACE(row.name);
    PictureOptions options;
    row.set(options);
    options.Further = {{"0,5*x"}, {"sin(3*x)", false}};
    const Picture frame = Draw(fields, options, false), start = Draw(fields, options, true);
    EXPECT_EQ(frame.outcome.End, RunEnd::Done);
    EXPECT_TRUE(frame.pixels == start.pixels);
    // The curve where they meet, in black.
    EXPECT_GT(CountColour(frame.pixels, {0, 0, 0}), 50u);
    if (!options.Surface && !options.Colour) {
      EXPECT_GT(CountColour(frame.pixels, SurfaceColour(1)), 200u);
      EXPECT_EQ(CountColour(frame.pixels, SurfaceColour(2)), 0u);  // hidden
    }
  }
}

TEST(SeveralSurfaces, IntersectionCurvesTurnOffAndTouchingIsSaid) {
  PlotFields fields = DefaultFields();
  fields.Formula = "x^2+y^2-2";
  PictureOptions options;
  options.Further = {{"0,5*x"}};
  options.Intersections = false;
  EXPECT_EQ(CountColour(Draw(fields, options, false).pixels, {0, 0, 0}), 0u);
  fields.Formula = "x^2+y^2";
  options.Further = {{"0"}};
  options.Intersections = true;
  const Picture touching = Draw(fields, options, false);
  EXPECT_EQ(touching.outcome.Meetings, std::vector<std::string>{"surfaces 1 and 2 touch"});
}

// A further surface's message is the design's text, and the outcome says
// whose it is; a hidden surface with an error draws and says nothing.
TEST(SeveralSurfaces, AFurtherSurfacesErrorStopsTheDrawingAndIsNamed) {
  struct Row {
    const char* name;
    std::vector<FurtherSurface> further;
    RunEnd end;
    int failed;
  };
  const Row rows[] = {
      {"a malformed second formula", {{"sin(x"}}, RunEnd::FormulaError, 1},
      {"a third formula out of its domain", {{"x"}, {"sqrt(x)"}}, RunEnd::FormulaError, 2},
      {"a hidden one with an error", {{"x"}, {"sqrt(x)", false}}, RunEnd::Done, 0},
  };
  for (const bool surface : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (surface ? ", solid" : ", lines"));
      PictureOptions options;
      options.Surface = surface;
      options.Further = row.further;
      const Picture picture = Draw(DefaultFields(), options, true);
      EXPECT_EQ(picture.outcome.End, row.end);
      EXPECT_EQ(picture.outcome.FailedSurface, row.failed);
      if (row.end == RunEnd::FormulaError) {
        const auto alone =
            HeightsOf(row.further[row.failed - 1].Formula, {-2, 2, -2, 2}, 41, false);
        EXPECT_EQ(picture.outcome.Error, alone->Failure().Text());
        EXPECT_FALSE(picture.outcome.Error.empty());
      }
    }
  }
}

// The filled surface without its mesh has no lines to meet a failure: the
// drawing still ends with the formula's message, not as if it were whole.
TEST(SeveralSurfaces, ASolidSurfaceWithoutMeshStillReportsItsError) {
  PlotFields fields = DefaultFields();
  fields.Formula = "sqrt(x)";
  PictureOptions options;
  options.Surface = true;
  options.Mesh = false;
  const Picture picture = Draw(fields, options, false);
  EXPECT_EQ(picture.outcome.End, RunEnd::FormulaError);
  EXPECT_EQ(picture.outcome.FailedSurface, 0);
  EXPECT_FALSE(picture.outcome.Error.empty());
}

// The readout names the surface nearest the viewer under the pointer: of
// two parallel planes, the upper seen from above and the lower from below.
TEST(SeveralSurfaces, ThePointUnderThePointerIsOnTheNearestSurface) {
  for (const double beta : {40.0, -40.0}) {
    SCOPED_TRACE(beta);
    PlotFields fields = DefaultFields();
    fields.Formula = "0";
    fields.Beta = beta;
    PictureOptions options;
    options.Further = {{"1"}};
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    PictureScratch scratch;
    DrawSurface(view, fields, options, heights, nullptr, &scratch);
    const std::vector<const SurfaceHeights*> surfaces = {&heights, &scratch.further[0]->heights};
    SurfacesPointFinder finder;
    // The middle of the picture lies on both planes' projections.
    const PicturePoint middle = view.UnroundedPictureOf({0, 0, 0.5});
    const std::optional<SurfacesPointUnder> under = finder.At(view, surfaces, middle.x, middle.y);
    ASSERT_TRUE(under);
    EXPECT_EQ(under->surface, beta > 0 ? 1u : 0u);
    EXPECT_EQ(under->point.z, beta > 0 ? 1 : 0);
  }
}

// Fit spans every surface shown: a plane high above the first widens the
// bounds upwards, and a hidden one does not.
TEST(SeveralSurfaces, FitSpansEverySurfaceShown) {
  PlotFields fields = DefaultFields();
  fields.Formula = "0";
  const auto bounds = [&](const std::vector<FurtherSurface>& further) {
    PictureOptions options;
    options.Further = further;
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    PictureScratch scratch;
    return ProjectedBounds(view, fields, options, heights, &scratch);
  };
  const auto alone = bounds({}), both = bounds({{"5"}}), hidden = bounds({{"5", false}});
  ASSERT_TRUE(alone && both && hidden);
  EXPECT_GT(both->VMax, alone->VMax + 1);
  EXPECT_EQ(both->VMin, alone->VMin);
  EXPECT_EQ(hidden->VMax, alone->VMax);
}

// A marker is drawn on the surface it was pinned on, with that surface's
// height, and not at all while that surface is hidden.
TEST(SeveralSurfaces, AMarkerStaysOnItsOwnSurface) {
  class Labels : public PictureRecorder {
   public:
    void Line(const PictureLine&) override {}
    void Label(const PictureLabel& label) override { texts.push_back(label.text); }
    void Fill(const PictureFill&) override {}
    void Polygon(const PicturePolygon&) override {}
    std::vector<std::string> texts;
  };
  const auto labels = [](bool shown) {
    PlotFields fields = DefaultFields();
    fields.Formula = "0";
    PictureOptions options;
    options.Further = {{"x+1", shown}};
    options.Markers = {{0.5, 0.25, 1}};
    View3D view;
    view.SetImageSize(750, 500);
    Labels recording;
    view.SetRecorder(&recording);
    SurfaceHeights heights;
    DrawSurface(view, fields, options, heights, nullptr);
    return recording.texts;
  };
  const std::vector<std::string> shown = labels(true);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "z = 1.5"), shown.end());
  EXPECT_TRUE(labels(false).empty());
}

}  // namespace
}  // namespace zsurf
