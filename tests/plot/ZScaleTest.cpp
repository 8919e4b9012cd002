// The height scale: heights drawn k times as tall, everything that projects
// (lines, cells, their light, the depth that hides, markers, curves, the
// readout, the bounds that Fit fits) as in the picture of k times the
// formula, while every number shown stays the true height.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Drawings.h"
#include "SamePixels.h"
#include "plot/PanelFields.h"
#include "plot/PointLookup.h"
#include "plot/Session.h"
#include "plot/SolidMesh.h"
#include "plot/ZScale.h"

namespace zsurf {
namespace {

class LabelsKept : public PictureRecorder {
 public:
  void Line(const PictureLine&) override {}
  void Label(const PictureLabel& label) override { texts.push_back(label.text); }
  void Fill(const PictureFill&) override {}
  void Polygon(const PicturePolygon&) override {}
  std::vector<std::string> texts;
};

struct Drawn {
  View3D view;
  SurfaceHeights heights;
  LabelsKept labels;
  RunOutcome outcome;
};

void Draw(Drawn& drawn, const PlotFields& fields, const PictureOptions& options) {
  drawn.view.SetImageSize(750, 500);
  drawn.view.SetRecorder(&drawn.labels);
  drawn.outcome = DrawSurface(drawn.view, fields, options, drawn.heights, nullptr);
}

PlotFields WithFormula(const std::string& formula) {
  PlotFields fields = DefaultFields();
  fields.Formula = formula;
  return fields;
}

// k times the formula, as the evaluator forms it: f stored as a double,
// then k f rounded once.
std::string Times(double k, const std::string& formula) {
  return ShortestText(k) + "*(" + formula + ")";
}

PictureOptions Scaled(PictureOptions options, double factor) {
  options.ZScale.Factor = factor;
  return options;
}

struct PictureCase {
  const char* name;
  std::string formula;
  PictureOptions options;
};

std::vector<PictureCase> PictureCases() {
  PictureOptions hidden;
  hidden.HiddenLines = true;
  PictureOptions fineHidden = hidden;
  fineHidden.GridLines = 161;
  PictureOptions surface;
  surface.Surface = true;
  PictureOptions fineSurface = surface;
  fineSurface.GridLines = 161;
  fineSurface.Mesh = false;
  PictureOptions gaps = hidden;
  gaps.Gaps = true;
  PictureOptions marked;
  marked.Markers = {{0.5, -1.25}, {-1.5, 1}};
  PictureOptions two = surface;
  two.Further = {{"x/5", true}};
  return {
      {"wireframe", "sin(x)*y/4", {}},
      {"hidden lines", "sin(x)*y/4", hidden},
      {"hidden lines, 161 lines", "sin(2*x)*cos(y)/3", fineHidden},
      {"surface", "sin(x)*y/4", surface},
      {"surface without mesh, 161 lines", "exp(-x^2-y^2)/2", fineSurface},
      {"gaps", "sqrt(3-x^2-y^2)/4", gaps},
      {"markers", "sin(x)*y/4", marked},
      {"two surfaces and their curve", "sin(x)*y/4", two},
  };
}

// The picture of k f: every surface's formula times k.
void DrawScaledFormulas(Drawn& drawn, const PictureCase& c, double k) {
  PictureOptions options = c.options;
  for (FurtherSurface& surface : options.Further) surface.Formula = Times(k, surface.Formula);
  Draw(drawn, WithFormula(Times(k, c.formula)), options);
}

// A factor that is a power of two scales every product and sum exactly, so
// the pictures are the same to the bit; labels are recorded, not drawn, by
// a drawing without a label painter.
TEST(ZScale, AtAPowerOfTwoThePictureIsThatOfTheScaledFormula) {
  for (const double k : {4.0, 0.5}) {
    for (const PictureCase& c : PictureCases()) {
      SCOPED_TRACE(std::string(c.name) + " at " + ShortestText(k));
      Drawn scaled, reference, unscaled;
      Draw(scaled, WithFormula(c.formula), Scaled(c.options, k));
      DrawScaledFormulas(reference, c, k);
      Draw(unscaled, WithFormula(c.formula), c.options);
      EXPECT_EQ(scaled.outcome.End, RunEnd::Done);
      EXPECT_PRED_FORMAT2(SamePixels, Pixels(reference.view.Image()), Pixels(scaled.view.Image()));
      EXPECT_NE(Pixels(scaled.view.Image()), Pixels(unscaled.view.Image()));
    }
  }
}

// At any other factor the coefficient k cos(beta) is rounded once where
// the scaled formula rounds every k f: a pixel here and there lies on the
// other side of a half.
TEST(ZScale, AtAnyFactorThePictureIsAllButThatOfTheScaledFormula) {
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    Drawn scaled, reference;
    Draw(scaled, WithFormula(c.formula), Scaled(c.options, 3));
    DrawScaledFormulas(reference, c, 3);
    const std::vector<std::uint8_t> a = Pixels(scaled.view.Image()),
                                    b = Pixels(reference.view.Image());
    long differing = 0, drawn = 0;
    for (std::size_t p = 0; p < a.size(); p += 3) {
      const bool white = a[p] == 255 && a[p + 1] == 255 && a[p + 2] == 255;
      drawn += !white;
      differing += a[p] != b[p] || a[p + 1] != b[p + 1] || a[p + 2] != b[p + 2];
    }
    EXPECT_LE(differing, drawn / 1000) << differing << " of " << drawn;
  }
}

// The numbers a picture shows are the true heights: drawn a tenth as tall,
// heights up to 18 still label the box's axis, and a marker's values are
// those of the true surface.
TEST(ZScale, LabelsKeepTheTrueHeights) {
  PictureOptions options;
  options.Box = true;
  options.Markers = {{0.5, -1.25}};
  Drawn scaled;
  Draw(scaled, WithFormula("10*sin(x)*y"), Scaled(options, 0.1));
  double largest = 0;
  for (const std::string& text : scaled.labels.texts) {
    if (const std::optional<double> value = FieldNumber(text)) {
      largest = std::max(largest, std::fabs(*value));
    }
  }
  EXPECT_GE(largest, 10);
  EXPECT_LE(largest, 20);
  const double z = 10 * std::sin(0.5) * -1.25;
  for (const std::string& line : SurfacePointLines({0.5, -1.25, z})) {
    EXPECT_NE(std::find(scaled.labels.texts.begin(), scaled.labels.texts.end(), line),
              scaled.labels.texts.end())
        << line;
  }
}

// The point under the pointer of a picture at factor 4 is the point of the
// picture of 4 f there, with its true height.
TEST(ZScale, TheReadoutGivesTheTrueHeight) {
  Drawn scaled, reference;
  PictureOptions options;
  options.Surface = true;
  Draw(scaled, WithFormula("sin(x)*y/4"), Scaled(options, 4));
  Draw(reference, WithFormula("4*(sin(x)*y/4)"), options);
  int found = 0;
  for (const auto& [column, row] : std::vector<std::pair<double, double>>{
           {375, 250}, {300, 200}, {450, 300}, {200, 260}, {520, 180}}) {
    const auto point = SurfacePointAt(scaled.view, scaled.heights, column, row);
    const auto expected = SurfacePointAt(reference.view, reference.heights, column, row);
    ASSERT_EQ(point.has_value(), expected.has_value());
    if (!point) continue;
    ++found;
    EXPECT_EQ(point->x, expected->x);
    EXPECT_EQ(point->y, expected->y);
    EXPECT_EQ(point->z, std::sin(point->x) * point->y / 4);
    EXPECT_EQ(4 * point->z, expected->z);
    EXPECT_LT(point->offset, 1e-3);
  }
  EXPECT_GE(found, 4);
}

// F fits the window to the surface as drawn.
TEST(ZScale, ProjectedBoundsAreThoseOfTheScaledSurface) {
  View3D view, referenceView;
  SurfaceHeights heights, referenceHeights;
  const auto bounds = ProjectedBounds(view, WithFormula("sin(x)*y"), Scaled({}, 4), heights);
  const auto reference =
      ProjectedBounds(referenceView, WithFormula("4*(sin(x)*y)"), {}, referenceHeights);
  ASSERT_TRUE(bounds && reference);
  EXPECT_EQ(bounds->UMin, reference->UMin);
  EXPECT_EQ(bounds->UMax, reference->UMax);
  EXPECT_EQ(bounds->VMin, reference->VMin);
  EXPECT_EQ(bounds->VMax, reference->VMax);
}

// Fit makes the box's height ZScaleFitShare of the limits' larger side,
// whether the surface is a needle or all but flat, over every surface shown;
// where there is nothing to fit the heights stay true.
TEST(ZScale, FitSpansAShareOfTheLimitsLargerSide) {
  struct Case {
    std::string formula;
    std::vector<FurtherSurface> further;
    FunctionLimits limits;
    double low, high;  // the heights of every surface
  };
  const std::vector<Case> cases = {
      {"1/(x^2+y^2+0,01)", {}, {-2, 2, -2, 2}, 1 / 8.01, 100},
      {"0,01*x*y", {}, {-2, 2, -2, 2}, -0.04, 0.04},
      {"0,01*x*y", {}, {-1, 1, -3, 5}, -0.05, 0.05},
      {"x", {{"10*x", true}}, {-2, 2, -2, 2}, -20, 20},
      {"x", {{"10*x", false}}, {-2, 2, -2, 2}, -2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    PlotFields fields = WithFormula(c.formula);
    fields.Limits = c.limits;
    PictureOptions options;
    options.ZScale.Fit = true;
    options.Further = c.further;
    SurfaceHeights heights;
    const double k = PictureZScale(fields, options, heights);
    const double side =
        std::max(c.limits.BoundX2 - c.limits.BoundX1, c.limits.BoundY2 - c.limits.BoundY1);
    const double boxHeight = k * (c.high - c.low);
    EXPECT_NEAR(boxHeight / side, ZScaleFitShare, 1e-12);
    EXPECT_GE(boxHeight, side / 3);
    EXPECT_LE(boxHeight, side);
    // A drawing draws at that factor.
    Drawn drawn;
    Draw(drawn, fields, options);
    EXPECT_EQ(drawn.view.HeightFactor, k);
  }
  const FunctionLimits limits{-2, 2, -2, 2};
  EXPECT_EQ(FitZScale(limits, 3, 3), 1);           // flat
  EXPECT_EQ(FitZScale({1, 1, 2, 2}, 0, 1), 1);     // no area
  EXPECT_EQ(FitZScale(limits, 0, 1e-320), 1);      // beyond the doubles
  EXPECT_EQ(FitZScale(limits, -1e308, 1e308), 1);  // below the normal doubles
  EXPECT_EQ(DrawnZScale({1, true}, limits, std::nullopt, std::nullopt), 1);
  EXPECT_EQ(DrawnZScale({2.5, false}, limits, 0, 1), 2.5);
}

// Factor 1 is the picture as it always was, for every layer that projects.
TEST(ZScale, FactorOneIsThePictureAsItWas) {
  View3D view;
  view.SetProjection(30, 20);
  const View3D plain = view;
  view.SetProjection(30, 20, 1);
  EXPECT_EQ(view.Pzv, plain.Pzv);
  EXPECT_EQ(view.Pzu, plain.Pzu);
  PictureOptions everything;
  everything.Surface = true;
  everything.Box = true;
  everything.Colour = true;
  everything.Levels = true;
  everything.Markers = {{0.5, 0.5}};
  Drawn one, start;
  Draw(one, DefaultFields(), Scaled(everything, 1));
  Draw(start, DefaultFields(), everything);
  EXPECT_PRED_FORMAT2(SamePixels, Pixels(start.view.Image()), Pixels(one.view.Image()));
}

TEST(ZScale, TextsReadAndWrittenAsTheFieldsReadNumbers) {
  struct Case {
    const char* text;
    std::optional<ZScaleChoice> choice;
  };
  const std::vector<Case> cases = {
      {"fit", ZScaleChoice{1, true}},
      {" fit ", ZScaleChoice{1, true}},
      {"3", ZScaleChoice{3, false}},
      {"0,25", ZScaleChoice{0.25, false}},
      {" 2.5 ", ZScaleChoice{2.5, false}},
      {"1e-3", ZScaleChoice{1e-3, false}},
      {"0", std::nullopt},
      {"-2", std::nullopt},
      {"1e999", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"Fit", std::nullopt},
      {"3x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadZScale(c.text), c.choice);
    if (c.choice) {
      EXPECT_EQ(ReadZScale(ZScaleText(*c.choice)), c.choice);
    }
  }
  EXPECT_EQ(ZScaleText({0.1, false}), "0.1");
  EXPECT_EQ(ZScaleText({1, true}), "fit");
}

// A session holds the height scale as the command line writes it; the
// start-up's true heights are not written.
TEST(ZScale, SessionsKeepIt) {
  std::array<std::string, PanelFieldCount> texts;
  for (const PanelFieldInfo& field : PanelFieldInfos)
    texts[IndexOf(field.field)] = field.defaultText;
  for (const ZScaleChoice& choice :
       {ZScaleChoice{}, ZScaleChoice{3, false}, ZScaleChoice{1, true}, ZScaleChoice{0.1, false}}) {
    PictureOptions options;
    options.ZScale = choice;
    const std::string text = WriteSession(texts, options);
    EXPECT_EQ(text.find("--z-scale") != std::string::npos, choice != ZScaleChoice{});
    const SessionReading reading = ReadSession(text);
    ASSERT_TRUE(reading.session);
    EXPECT_EQ(reading.session->options.ZScale, choice);
  }
  for (const char* line : {"--z-scale 0", "--z-scale", "--z-scale -1", "--z-scale big"}) {
    SCOPED_TRACE(line);
    const SessionReading reading = ReadSession(std::string("zsurf-session 1\n") + line + "\n");
    EXPECT_FALSE(reading.session);
    EXPECT_EQ(reading.error.line, 2);
    EXPECT_NE(reading.error.message.find("--z-scale"), std::string::npos);
  }
}

// A solid at factor k is the solid of k f: the picture's proportions.
TEST(ZScale, ASolidTakesThePicturesProportions) {
  const auto solid = [](const std::string& formula, double factor) {
    SurfaceHeights heights;
    const PlotFields fields = WithFormula(formula);
    heights.Prepare({fields.Formula, fields.Limits, fields.Parameters, 41, false});
    heights.EvaluateLinesBefore(heights.Lines());
    SolidRequest request;
    request.HeightFactor = factor;
    return *BuildSolid(heights, request).Mesh;
  };
  const SolidMesh scaled = solid("sin(x)*y", 4), reference = solid("4*(sin(x)*y)", 1);
  const SolidMesh plain = solid("sin(x)*y", 1);
  EXPECT_EQ(scaled.Points, reference.Points);
  EXPECT_EQ(scaled.Triangles, reference.Triangles);
  EXPECT_EQ(scaled.Base, plain.Base);  // in the function's own units
  EXPECT_NE(scaled.Points, plain.Points);
}

}  // namespace
}  // namespace zsurf
