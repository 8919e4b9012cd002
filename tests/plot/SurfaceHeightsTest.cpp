// Heights kept between pictures: a frame drawn on kept heights is the
// picture a fresh run draws, failures come out where a fresh run meets them,
// and gaps leave out exactly the points where the formula is undefined.

#include "plot/SurfaceHeights.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Drawings.h"
#include "SamePixels.h"
#include "numeric/FloatingPointFault.h"
#include "plot/PlotDriver.h"

namespace zsurf {
namespace {

struct Picture {
  RunOutcome outcome;
  std::vector<std::uint8_t> pixels;
  std::string fault;
};

Picture Draw(View3D& view, const PlotFields& fields, const PictureOptions& options,
             SurfaceHeights& heights) {
  Picture picture;
  try {
    picture.outcome = DrawSurface(view, fields, options, heights, nullptr);
  } catch (const FloatingPointFault& fault) {
    picture.fault = fault.what();
  }
  picture.pixels = Pixels(view.Image());
  return picture;
}

Picture Fresh(const PlotFields& fields, const PictureOptions& options = {}) {
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  return Draw(view, fields, options, heights);
}

PlotFields Turned(PlotFields fields, double alfa, double beta, double x1, double x2) {
  fields.Alfa = alfa;
  fields.Beta = beta;
  fields.ViewX1 = x1;
  fields.ViewX2 = x2;
  return fields;
}

// One view and one set of heights through a series of frames that change
// only the angles and the scale window, for formulas that succeed, fail half
// way with a message or a fault, or fail at once.
TEST(KeptHeights, DrawWhatAFreshRunDraws) {
  for (const char* formula : {"exp(-x^2-y^2)", "1/x", "exp(400*x)", "x*", "sin(x*t)*exp(-k*y^2)"}) {
    PlotFields fields = DefaultFields();
    fields.Formula = formula;
    fields.Parameters.T = 2.5;
    fields.Parameters.K = 0.75;
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    for (const auto& [alfa, beta, x1, x2] : {std::tuple{30.0, 20.0, -3.0, 3.0},
                                             {47.5, -10.0, -3.0, 3.0},
                                             {200.0, 85.0, -1.5, 2.0},
                                             {0.0, 0.0, -30.0, 30.0}}) {
      const PlotFields shown = Turned(fields, alfa, beta, x1, x2);
      const Picture kept = Draw(view, shown, {}, heights);
      const Picture fresh = Fresh(shown);
      EXPECT_PRED_FORMAT2(SamePixels, kept.pixels, fresh.pixels)
          << formula << " from " << alfa << ", " << beta;
      EXPECT_EQ(kept.outcome.End, fresh.outcome.End) << formula;
      EXPECT_EQ(kept.outcome.Error, fresh.outcome.Error) << formula;
      EXPECT_EQ(kept.fault, fresh.fault) << formula;
    }
  }
}

// What a run evaluates with, the heights follow: a new formula, limits,
// parameter or grid is evaluated afresh.
TEST(KeptHeights, FollowTheFormulaLimitsParametersAndGrid) {
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  PlotFields fields = DefaultFields();
  fields.Formula = "x*t+y";
  Draw(view, fields, {}, heights);
  std::vector<PlotFields> changed(4, fields);
  changed[0].Formula = "x*t-y";
  changed[1].Limits.BoundX2 = 1;
  changed[2].Parameters.T = 3;
  changed[3].Parameters.T = -1;
  for (const PlotFields& next : changed) {
    EXPECT_PRED_FORMAT2(SamePixels, Draw(view, next, {}, heights).pixels, Fresh(next).pixels)
        << next.Formula;
  }
  PictureOptions finer;
  finer.GridLines = 81;
  EXPECT_PRED_FORMAT2(SamePixels, Draw(view, fields, finer, heights).pixels,
                      Fresh(fields, finer).pixels);
}

// Every segment between two defined points is drawn, and none that touches a
// point left out.
std::vector<std::uint8_t> DefinedSegments(const PlotFields& fields, const SurfaceHeights& heights) {
  View3D view;
  view.SetImageSize(750, 500);
  view.ClearImage(255, 255, 255);
  view.SetViewport(fields.ViewX1, fields.ViewX2, fields.ViewY1, fields.ViewY2);
  view.SetProjection(fields.Alfa, fields.Beta);
  const int n = heights.Lines();
  const auto point = [&](int i, int k) {
    return SpacePoint{heights.X(i), heights.Y(k), heights.Z(i, k)};
  };
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k + 1 < n; ++k) {
      if (heights.Defined(i, k) && heights.Defined(i, k + 1))
        view.DrawSegment(point(i, k), point(i, k + 1), 255, 0, 0);
      if (heights.Defined(k, i) && heights.Defined(k + 1, i))
        view.DrawSegment(point(k, i), point(k + 1, i), 255, 0, 0);
    }
  }
  return Pixels(view.Image());
}

TEST(Gaps, LeaveOutTheUndefinedPointsAndCountThem) {
  const struct {
    const char* formula;
    int undefined;
    const char* first;
  } cases[] = {
      {"1/x", 41, "Dělení nulou"},                           // the line x = 0
      {"ln(x)", 21 * 41, "Nepřípustný argument logaritmu"},  // x <= 0
      {"sqrt(x*y)", 2 * 20 * 20, "Záporný argument odmocniny"},
      {"exp(800*x)", 12 * 41, "Floating point overflow"},  // x >= 0.9
      {"exp(-x^2-y^2)", 0, ""},
  };
  PictureOptions gaps;
  gaps.Gaps = true;
  for (const auto& c : cases) {
    PlotFields fields = DefaultFields();
    fields.Formula = c.formula;
    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    const Picture picture = Draw(view, fields, gaps, heights);
    EXPECT_EQ(picture.outcome.End, RunEnd::Done) << c.formula;
    EXPECT_EQ(picture.outcome.UndefinedPoints, c.undefined) << c.formula;
    EXPECT_EQ(picture.outcome.FirstUndefined, c.first) << c.formula;
    EXPECT_PRED_FORMAT2(SamePixels, picture.pixels, DefinedSegments(fields, heights)) << c.formula;
  }
}

// A compile error is no gap: it stops the run as without gaps.
TEST(Gaps, ACompileErrorStillEndsTheRun) {
  PictureOptions gaps;
  gaps.Gaps = true;
  PlotFields fields = DefaultFields();
  fields.Formula = "abc";
  const Picture picture = Fresh(fields, gaps);
  EXPECT_EQ(picture.outcome.End, RunEnd::FormulaError);
  EXPECT_EQ(picture.outcome.Error, "Chybny vyraz");
}

// The finest grid reaches both limits in both directions.
TEST(Grid, EveryGridReachesBothLimits) {
  for (int lines : GridLineChoices) {
    SurfaceHeights heights;
    heights.Prepare({"x+y", {-2, 2, -1.5, 0.7}, {}, lines, false});
    EXPECT_EQ(heights.Lines(), lines);
    EXPECT_EQ(heights.X(0), -2);
    EXPECT_EQ(heights.X(lines - 1), 2);
    EXPECT_EQ(heights.Y(0), -1.5);
    EXPECT_EQ(heights.Y(lines - 1), 0.7);
    EXPECT_EQ(heights.X((lines - 1) / 2), 0);  // symmetric limits sample 0 exactly
  }
}

// A point is evaluated with the parameters the heights were prepared for:
// each letter reads its own.
TEST(SurfaceHeights, EvaluatesWithTheirParametersAndThePoint) {
  SurfaceHeights heights;
  const SurfaceHeights::Source source{
      "k+n*10+r*100+s*1000+t*10000+z*100000+x*1000000+y*10000000", {-2, 2, -2, 2}, {}, 41, false};
  heights.Prepare(source);
  EXPECT_EQ(heights.ValueAt(0, 0), 0.0);
  SurfaceHeights::Source withParameters = source;
  withParameters.Parameters = {.K = 1, .N = 2, .R = 3, .S = 4, .T = 5, .Z = 6};
  heights.Prepare(withParameters);
  PointFailure failure;
  EXPECT_EQ(heights.Evaluate(7, 8, failure), 87654321);
  EXPECT_EQ(failure, PointFailure{});
  EXPECT_EQ(heights.ValueAt(7, 8), 87654321);
}

// A point's evaluation says how it failed, a message with its place in the
// formula; ValueAt gives nothing there. A formula that does not compile
// keeps its message as the first point's failure, and no point has a value.
TEST(SurfaceHeights, AFailingPointSaysHowAndHasNoValue) {
  const struct {
    const char* formula;
    double x;
    PointFailure failure;
  } cases[] = {
      {"1/x", 0, {FormulaError{Message::DivisionByZero, {1, 2}}, std::nullopt}},
      {"exp(800*x)", 1, {std::nullopt, FaultKind::Overflow}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    SurfaceHeights heights;
    heights.Prepare({c.formula, {-2, 2, -2, 2}, {}, 41, false});
    PointFailure failure;
    heights.Evaluate(c.x, 0, failure);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(heights.ValueAt(c.x, 0), std::nullopt);
  }
  SurfaceHeights unknown;
  unknown.Prepare({"xy", {-2, 2, -2, 2}, {}, 41, false});
  EXPECT_EQ(unknown.FailedLine(), 0);
  EXPECT_EQ(unknown.Failure(), (PointFailure{FormulaError{Message::BadExpression, {0, 2}}, {}}));
  EXPECT_EQ(unknown.ValueAt(1, 1), std::nullopt);
}

// Everything the heights hold after an evaluation, the heights as bits.
struct Evaluated {
  std::vector<std::uint64_t> zBits;
  std::vector<bool> defined;
  int evaluatedLines = 0;
  std::optional<int> failedLine;
  PointFailure failure;
  int undefined = 0;
  PointFailure firstUndefined;
};

// How the lines are asked for: one by one as Start draws them, all at once,
// or some lines first and then the rest at once.
enum class Asked { LineByLine, AllAtOnce, SevenThenTheRest };

Evaluated Evaluate(const std::string& formula, int lines, bool gaps, int threads, Asked asked) {
  SurfaceHeights heights;
  heights.SetThreads(threads);
  heights.Prepare({formula, {-2, 2, -2, 2}, {.K = 0.75, .T = 2.5}, lines, gaps});
  switch (asked) {
    case Asked::LineByLine:
      for (int line = 1; line <= lines; ++line) heights.EvaluateLinesBefore(line);
      break;
    case Asked::SevenThenTheRest:
      heights.EvaluateLinesBefore(7);
      [[fallthrough]];
    case Asked::AllAtOnce:
      heights.EvaluateLinesBefore(lines);
      break;
  }
  Evaluated result;
  for (int i = 0; i < lines; ++i) {
    for (int k = 0; k < lines; ++k) {
      result.zBits.push_back(std::bit_cast<std::uint64_t>(heights.Z(i, k)));
      result.defined.push_back(heights.Defined(i, k));
    }
  }
  result.evaluatedLines = heights.EvaluatedLines();
  result.failedLine = heights.FailedLine();
  result.failure = heights.Failure();
  result.undefined = heights.UndefinedPoints();
  result.firstUndefined = heights.FirstUndefined();
  return result;
}

// Two threads evaluate what one does, bit for bit, however the work falls
// between the two bands: a failure in the first band (the second's lines
// must then count for nothing) or in the second, faults and messages at
// points scattered over both, parameters read on both threads. One thread
// drawing line by line, as Start does, is the reference.
TEST(TwoThreads, EvaluateWhatOneThreadEvaluates) {
  const struct {
    const char* formula;
    std::optional<int> failsAt81;  // the failed line on 81 lines, gaps off
    bool on801;                    // worth the time on 801 lines as well
  } cases[] = {
      {"exp(-x^2-y^2)", std::nullopt, true},
      {"sin(x*t)*exp(-k*y^2)", std::nullopt, false},
      {"1/(x+0.5)", 30, true},           // in the first band
      {"1/(x-0.5)", 50, true},           // in the second band
      {"exp(8000*(x-1.9))", 80, false},  // a fault on the last line only
      {"exp(800*y)+x", 0, false},        // a fault on every line
      {"exp(800*x*y)", 0, true},         // faults in two corners
      {"ln(x-1)", 0, false},             // a message on the first lines only
      {"sqrt(y-x)", 1, false},           // a message on every line but the first
      {"x*", 0, false},                  // no program at all
  };
  for (const auto& c : cases) {
    for (const int lines : {81, 801}) {
      if (lines == 801 && !c.on801) continue;
      for (const bool gaps : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.formula << " on " << lines << " lines, gaps " << gaps);
        const Evaluated reference = Evaluate(c.formula, lines, gaps, 1, Asked::LineByLine);
        if (lines == 81 && !gaps) {
          EXPECT_EQ(reference.failedLine, c.failsAt81);
        }
        for (const Asked asked : {Asked::AllAtOnce, Asked::SevenThenTheRest}) {
          for (const int threads : {1, 2}) {
            // One thread on 801 lines takes the path the reference takes.
            if (lines == 801 && (threads == 1 || asked != Asked::AllAtOnce)) continue;
            SCOPED_TRACE(testing::Message() << threads << " threads, asked " << int(asked));
            const Evaluated e = Evaluate(c.formula, lines, gaps, threads, asked);
            EXPECT_TRUE(e.zBits == reference.zBits);
            EXPECT_TRUE(e.defined == reference.defined);
            EXPECT_EQ(e.evaluatedLines, reference.evaluatedLines);
            EXPECT_EQ(e.failedLine, reference.failedLine);
            EXPECT_EQ(e.failure.Text(), reference.failure.Text());
            EXPECT_EQ(e.failure, reference.failure);
            EXPECT_EQ(e.undefined, reference.undefined);
            EXPECT_EQ(e.firstUndefined.Text(), reference.firstUndefined.Text());
            EXPECT_EQ(e.firstUndefined, reference.firstUndefined);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zsurf
