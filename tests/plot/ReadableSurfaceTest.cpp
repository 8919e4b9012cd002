// The readable drawing as a whole: what reaches the vector writers, the
// colours, the box's labels, the grids, the gaps, and how a run ends.

#include "plot/PlotDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Drawings.h"
#include "SamePixels.h"
#include "formula/Messages.h"
#include "numeric/FloatingPointFault.h"
#include "numeric/Numeric.h"
#include "plot/PointLookup.h"
#include "view/AxisTicks.h"
#include "view/Viridis.h"

namespace zsurf {
namespace {

// Every element, and the order they were drawn in.
class Recording : public PictureRecorder {
 public:
  enum class Kind { Line, Label, Fill };
  void Line(const PictureLine& line) override { Add(lines, line, Kind::Line); }
  void Label(const PictureLabel& label) override { Add(labels, label, Kind::Label); }
  void Fill(const PictureFill& fill) override { Add(fills, fill, Kind::Fill); }
  void Polygon(const PicturePolygon&) override {}  // the core draws none yet
  std::vector<PictureLine> lines;
  std::vector<PictureLabel> labels;
  std::vector<PictureFill> fills;
  std::vector<std::pair<Kind, std::size_t>> order;

 private:
  template <typename Element>
  void Add(std::vector<Element>& all, const Element& element, Kind kind) {
    order.push_back({kind, all.size()});
    all.push_back(element);
  }
};

PictureOptions Options(bool hidden, bool colour, bool box, bool gaps = false,
                       int lines = GridIntervals + 1) {
  PictureOptions options;
  options.HiddenLines = hidden;
  options.Colour = colour;
  options.Box = box;
  options.Gaps = gaps;
  options.GridLines = lines;
  return options;
}

std::string NameOf(const PictureOptions& o) {
  return std::string(o.HiddenLines ? "H" : "") + (o.Colour ? "C" : "") + (o.Box ? "B" : "") +
         (o.Gaps ? "G" : "") + std::to_string(o.GridLines);
}

// A run by the plot driver alone into a raster of the program's size.
struct Drawn {
  explicit Drawn(const PlotFields& fields, const PictureOptions& options, bool withHook = true) {
    view.SetImageSize(750, 500);
    view.SetRecorder(&recording);
    PolylineHook hook;
    if (withHook) {
      hook = [this] {
        ++polylines;
        lines.push_back({view.Points.begin(), view.Points.end()});
        return HookAnswer::Continue;
      };
    }
    outcome = DrawSurface(view, fields, options, heights, hook);
  }
  View3D view;
  Recording recording;
  SurfaceHeights heights;
  RunOutcome outcome;
  int polylines = 0;
  std::vector<std::vector<SpacePoint>> lines;  // the view's buffer after each polyline
};

PlotFields WithFormula(const char* formula) {
  PlotFields fields = DefaultFields();
  fields.Formula = formula;
  return fields;
}

// The segments a picture holds, in the drawing's order: the lines of
// constant x, then those of constant y, each pair of neighbours defined.
struct Segment {
  SpacePoint from, to;
};
std::vector<Segment> SegmentsOf(const SurfaceHeights& heights) {
  std::vector<Segment> segments;
  const int n = heights.Lines();
  const auto point = [&](int i, int k) {
    return SpacePoint{heights.X(i), heights.Y(k), heights.Z(i, k)};
  };
  for (int family = 0; family < 2; ++family) {
    for (int line = 0; line < n; ++line) {
      for (int k = 0; k + 1 < n; ++k) {
        const int i1 = family == 0 ? line : k, k1 = family == 0 ? k : line;
        const int i2 = family == 0 ? line : k + 1, k2 = family == 0 ? k + 1 : line;
        if (heights.Defined(i1, k1) && heights.Defined(i2, k2))
          segments.push_back({point(i1, k1), point(i2, k2)});
      }
    }
  }
  return segments;
}

// The segments whose ends both land on the raster: those a picture draws.
std::vector<Segment> OnRaster(const View3D& view, const std::vector<Segment>& segments) {
  std::vector<Segment> on;
  for (const Segment& s : segments) {
    const PlanePoint a = view.ProjectPoint(s.from), b = view.ProjectPoint(s.to);
    if (view.OnImage({view.MapToColumn(a.u), view.MapToRow(a.v)}) &&
        view.OnImage({view.MapToColumn(b.u), view.MapToRow(b.v)}))
      on.push_back(s);
  }
  return on;
}

// The recorded lines and fills, drawn again on a white raster, give the
// picture pixel for pixel; without hidden lines, there is a line for each
// segment.
TEST(ReadableSurface, TheRecorderReceivesWhatIsDrawn) {
  const struct {
    const char* formula;
    PictureOptions options;
  } cases[] = {
      {"exp(-x^2-y^2)", Options(false, false, false)},
      {"exp(-x^2-y^2)", Options(false, true, false)},
      {"exp(-x^2-y^2)", Options(false, false, true)},
      {"sin(x)*y", Options(false, true, true, false, 81)},
      {"sqrt(x*y)", Options(false, true, true, true)},
      {"sqrt(x*y)", Options(false, false, false, true)},
  };
  for (const auto& c : cases) {
    const Drawn run(WithFormula(c.formula), c.options);
    View3D again;
    again.SetImageSize(750, 500);
    again.ClearImage(255, 255, 255);
    for (const auto& [kind, index] : run.recording.order) {
      if (kind == Recording::Kind::Line) again.DrawPictureLine(run.recording.lines[index]);
      if (kind == Recording::Kind::Fill) {
        again.FillRect(run.recording.fills[index].rect, run.recording.fills[index].colour);
      }
    }
    EXPECT_PRED_FORMAT2(SamePixels, Pixels(again.Image()), Pixels(run.view.Image()))
        << c.formula << " " << NameOf(c.options);
    if (!c.options.Box && !c.options.Colour) {
      EXPECT_EQ(run.recording.lines.size(), OnRaster(run.view, SegmentsOf(run.heights)).size())
          << c.formula;
    }
  }
}

// With hidden lines, each recorded piece starts and ends on a drawn pixel or
// beside one (a piece's end is the segment's point nearest the centre of its
// end pixel).
TEST(ReadableSurface, HiddenLinesRecordTheirVisiblePieces) {
  const Drawn run(DefaultFields(), Options(true, false, false));
  const std::vector<PictureLine> pieces = run.recording.lines;
  EXPECT_GT(pieces.size(), SegmentsOf(run.heights).size() / 2);
  const auto drawnNear = [&](double x, double y) {
    for (int row = int(std::floor(y)); row <= int(std::ceil(y)); ++row) {
      for (int column = int(std::floor(x)); column <= int(std::ceil(x)); ++column) {
        if (run.view.Image().Pixel(column, row) != PixelColour{255, 255, 255}) return true;
      }
    }
    return false;
  };
  for (const PictureLine& piece : pieces) {
    EXPECT_TRUE(drawnNear(piece.x1, piece.y1)) << piece.x1 << "," << piece.y1;
    EXPECT_TRUE(drawnNear(piece.x2, piece.y2)) << piece.x2 << "," << piece.y2;
  }
}

// Each segment takes the colour of its mean height on a scale from the
// lowest height of every defined point of the grid to the highest, those off
// the raster included.
TEST(ReadableSurface, ColourFollowsTheHeightsOfTheWholeGrid) {
  for (const char* formula : {"exp(-x^2-y^2)", "x+y", "-3*sin(x*y)", "ln(x)"}) {
    PictureOptions options = Options(false, true, false, std::string(formula) == "ln(x)");
    const Drawn run(WithFormula(formula), options);
    const std::vector<Segment> segments = OnRaster(run.view, SegmentsOf(run.heights));
    std::vector<PictureLine> lines = run.recording.lines;
    // The colour bar's tick marks come last.
    ASSERT_GE(lines.size(), segments.size()) << formula;
    lines.resize(segments.size());
    double low = INFINITY, high = -INFINITY;
    for (int i = 0; i < run.heights.Lines(); ++i) {
      for (int k = 0; k < run.heights.Lines(); ++k) {
        if (!run.heights.Defined(i, k)) continue;
        low = std::min(low, run.heights.Z(i, k));
        high = std::max(high, run.heights.Z(i, k));
      }
    }
    for (std::size_t s = 0; s < segments.size(); ++s) {
      const double mean = SegmentMean(segments[s].from.z, segments[s].to.z);
      ASSERT_EQ(lines[s].colour,
                ViridisColour(double((Extended(mean) - low) / (Extended(high) - low))))
          << formula << " " << mean;
    }
  }
}

// A pan or a zoom keeps the colours: the same point of the surface has the
// same colour wherever the picture shows it.
TEST(ReadableSurface, APanOrAZoomKeepsTheColours) {
  PlotFields fields = WithFormula("sin(x)*cos(y)");
  const Drawn whole(fields, Options(false, true, false));
  const auto colourOf = [](const Drawn& run) {
    std::vector<std::pair<std::pair<double, double>, PixelColour>> colours;
    const std::vector<Segment> segments = OnRaster(run.view, SegmentsOf(run.heights));
    for (std::size_t s = 0; s < segments.size(); ++s)
      colours.push_back({{segments[s].from.z, segments[s].to.z}, run.recording.lines[s].colour});
    std::sort(colours.begin(), colours.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return colours;
  };
  const auto before = colourOf(whole);
  for (const double shift : {0.5, 2.0}) {
    PlotFields moved = fields;
    moved.ViewX1 += shift;
    moved.ViewX2 += shift;
    moved.ViewY1 /= shift;  // zoomed in the second time, out the first
    moved.ViewY2 /= shift;
    const Drawn run(moved, Options(false, true, false));
    const auto after = colourOf(run);
    ASSERT_LT(after.size(), before.size()) << shift;  // some segments left the picture
    for (const auto& [ends, colour] : after) {
      const auto same = std::lower_bound(
          before.begin(), before.end(), ends,
          [](const auto& entry, const std::pair<double, double>& e) { return entry.first < e; });
      ASSERT_TRUE(same != before.end() && same->first == ends) << shift;
      EXPECT_EQ(same->second, colour) << shift << " " << ends.first;
    }
  }
}

// The bar in its margin at the right edge shows the whole map, lowest at the
// bottom, over a white ground laid after the lines; its labels are round and
// no more than a dozen, and nothing else's labels reach into its margin.
TEST(ReadableSurface, TheColourBarShowsTheMapInAMarginOfItsOwn) {
  for (const char* formula :
       {"sin(x)*cos(y)", "exp(-x^2-y^2)", "x/1000000000", "1000000000+x", "0"}) {
    const Drawn run(WithFormula(formula), Options(false, true, true));
    const std::vector<PictureFill> fills = run.recording.fills;
    ASSERT_GE(fills.size(), 3u) << formula;
    const PixelRect margin = fills.front().rect;
    EXPECT_EQ(fills.front().colour, (PixelColour{255, 255, 255})) << formula;
    EXPECT_EQ(margin.right, 750) << formula;
    EXPECT_GT(margin.left, 600) << formula;
    if (std::string(formula) != "0") {
      EXPECT_EQ(fills[1].colour, ViridisEntry(ViridisEntries - 1)) << formula;
      EXPECT_EQ(fills.back().colour, ViridisEntry(0)) << formula;
    }
    // The fills come after every line of the surface.
    std::size_t linesBefore = 0, i = 0;
    for (; run.recording.order[i].first != Recording::Kind::Fill; ++i)
      linesBefore += run.recording.order[i].first == Recording::Kind::Line;
    EXPECT_GE(linesBefore, OnRaster(run.view, SegmentsOf(run.heights)).size()) << formula;
    int barLabels = 0;
    for (const PictureLabel& label : run.recording.labels) {
      const LabelBox box = EstimatedBox(label);
      if (box.left >= margin.left) {
        ++barLabels;
        double value = 0;
        ASSERT_NO_THROW(value = std::stod(label.text)) << label.text;
        (void)value;
      } else {
        EXPECT_LT(box.right, margin.left) << formula << " " << label.text;
      }
    }
    EXPECT_GE(barLabels, 1) << formula;
    EXPECT_LE(barLabels, 12) << formula;
  }
}

// The bounds of the pixels that are not white, of the columns left of limit.
struct Extent {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Extent ExtentOf(const Raster& raster, int limit) {
  Extent e;
  for (int row = 0; row < raster.Height(); ++row) {
    for (int column = 0; column < std::min(limit, raster.Width()); ++column) {
      if (raster.Pixel(column, row) == PixelColour{255, 255, 255}) continue;
      e = {std::min(e.left, column), std::max(e.right, column), std::min(e.top, row),
           std::max(e.bottom, row)};
    }
  }
  return e;
}

// The colour bar takes nothing from the window: the viewport leaves its
// margin out, so the surface with colour is the surface without it, shrunk
// towards the middle of the left edge by the window's share of the columns,
// and reaches as far (in that mapping) in every direction, long tick labels
// or not; a Start and a picture drawn in one go are the same.
TEST(ReadableSurface, TheColourBarLeavesTheWholeWindowToTheSurface) {
  const struct {
    const char* formula;
    int lines;
    double beta;
    bool surface;
  } cases[] = {
      {"sin(3*x)*cos(3*y)", 161, 5, false},
      {"sin(3*x)*cos(3*y)", 161, 5, true},
      {"0,000000000001*x+1", 41, 20, false},  // labels of fourteen characters
      {"0,000000000001*x+1", 41, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + (c.surface ? " surface" : " lines"));
    PlotFields fields = WithFormula(c.formula);
    fields.Beta = c.beta;
    PictureOptions options = Options(false, false, false, false, c.lines);
    options.Surface = c.surface;
    const Drawn plain(fields, options);
    options.Colour = true;
    const Drawn coloured(fields, options);
    ASSERT_FALSE(coloured.recording.fills.empty());
    const PixelRect margin = coloured.recording.fills.front().rect;
    EXPECT_EQ(coloured.view.WindowColumns(), margin.left);
    const double shrink = margin.left / 750.0, middle = 250;
    const Extent before = ExtentOf(plain.view.Image(), 750);
    const Extent after = ExtentOf(coloured.view.Image(), margin.left);
    ASSERT_GE(before.right, 700) << "the surface reaches the bar's place";
    EXPECT_NEAR(after.left, shrink * before.left, 1.5);
    EXPECT_NEAR(after.right, shrink * before.right, 1.5);
    EXPECT_NEAR(after.top, middle + shrink * (before.top - middle), 1.5);
    EXPECT_NEAR(after.bottom, middle + shrink * (before.bottom - middle), 1.5);
    EXPECT_LT(after.right, margin.left - 1);
    const Drawn whole(fields, options, false);
    EXPECT_PRED_FORMAT2(SamePixels, Pixels(whole.view.Image()), Pixels(coloured.view.Image()));
  }
}

// Over the bar's margin the pointer reads nothing, though the surface
// outside the window lies under it; left of it the surface is read.
TEST(ReadableSurface, ThePointerOverTheColourBarReadsNothing) {
  PlotFields fields = WithFormula("sin(3*x)*cos(3*y)");
  fields.ViewX1 = -1;  // zoomed in: the surface overflows the window
  fields.ViewX2 = 1;
  fields.ViewY1 = -0.67;
  fields.ViewY2 = 0.67;
  const Drawn run(fields, Options(false, true, false));
  const std::int32_t barFrom = run.view.WindowColumns();
  ASSERT_LT(barFrom, 700);
  SurfacePointFinder finder;
  int under = 0;
  for (int row = 50; row < 500; row += 50) {
    for (int column = barFrom; column < 750; column += 7) {
      EXPECT_FALSE(finder.At(run.view, run.heights, column, row)) << column << "," << row;
      under += SurfacePointAt(run.view, run.heights, column, row).has_value();
    }
    EXPECT_TRUE(finder.At(run.view, run.heights, barFrom - 20, row)) << row;
  }
  EXPECT_GT(under, 0);
}

// The box's labels, the axes' names among them, lie in the picture and keep
// apart, for usual and awkward ranges and views.
TEST(ReadableSurface, TheBoxLabelsItsAxesWithoutCrowding) {
  const struct {
    const char* formula;
    double alfa, beta;
    FunctionLimits limits;
  } cases[] = {
      {"exp(-x^2-y^2)", 30, 20, {-2, 2, -2, 2}},
      {"exp(-x^2-y^2)", 30, -20, {-2, 2, -2, 2}},  // from below
      {"x/1000000000", 120, 40, {-2, 2, -2, 2}},   // a tiny height range
      {"x*10^200", 200, 10, {-2, 2, -2, 2}},       // a huge one, off the picture
      {"0.5-x", 300, 60, {1, 1, -1e-7, 1e-7}},     // no width in x, a tiny one in y
      {"0", 30, 20, {-2, 2, -2, 2}},               // no height
      {"-exp(-x^2-y^2)", 30, 20, {-2, 2, -2, 2}},
      {"sin(x)*cos(y)", 30, 20, {-2, 2, -2, 2}},
      {"sin(x)*cos(y)", 30, -30, {-2, 2, -2, 2}},
      {"x-1", 30, 20, {-2, 2, -2, 2}},
  };
  for (const auto& c : cases) {
    PlotFields fields = WithFormula(c.formula);
    fields.Alfa = c.alfa;
    fields.Beta = c.beta;
    fields.Limits = c.limits;
    const Drawn run(fields, Options(false, true, true));
    const std::vector<PictureLabel> labels = run.recording.labels;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const LabelBox box = EstimatedBox(labels[i]);
      EXPECT_TRUE(box.left >= 0 && box.right <= 750 && box.top >= 0 && box.bottom <= 500)
          << c.formula << " " << labels[i].text;
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(box.Crowds(EstimatedBox(labels[j])))
            << c.formula << ": " << labels[i].text << " and " << labels[j].text;
      }
      if (labels[i].text.size() == 1 && std::isalpha(labels[i].text[0]))
        names.push_back(labels[i].text);
    }
    if (std::string(c.formula) != "x*10^200") {
      EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"})) << c.formula;
    }
  }
}

// Every axis whose edge is long enough has at least two round labels, from
// above, from below and from each side, for ranges tiny, huge, negative,
// across zero and of no width; the labels lie outside the box as seen. The
// box's tick marks, grouped by the way they point, tell the axes apart.
TEST(ReadableSurface, EveryAxisHasItsLabelsFromEverySide) {
  const struct {
    const char* formula;
    double alfa, beta;
    FunctionLimits limits;
    // The axes with at least two ticks: all three but those seen end on,
    // of no length, or whose edges run off the picture.
    int labelled;
  } cases[] = {
      {"-exp(-x^2-y^2)", 30, 20, {-2, 2, -2, 2}, 3},
      {"sin(x)*cos(y)", 30, 20, {-2, 2, -2, 2}, 3},
      {"sin(x)*cos(y)", 30, -30, {-2, 2, -2, 2}, 3},  // from below
      {"x-1", 30, 20, {-2, 2, -2, 2}, 3},
      {"x-1", 120, 20, {-2, 2, -2, 2}, 3},
      {"x-1", 210, 20, {-2, 2, -2, 2}, 3},
      {"x-1", 300, -20, {-2, 2, -2, 2}, 3},
      // x or y seen end on, the box taller than the window: y or x runs off it
      {"x*y", 0, 10, {-2, 2, -2, 2}, 1},
      {"x*y", 90, 10, {-2, 2, -2, 2}, 1},
      {"x/1000000000", 45, 30, {1e-9, 3e-9, -5e-10, 5e-10}, 2},  // tiny
      {"x*y*1000000000000", 45, 30, {-2e6, -1e6, 1e5, 3e5}, 0},  // huge, negative
      {"x*0+3", 45, 30, {-2, 2, -2, 2}, 2},                      // no height
  };
  for (const auto& c : cases) {
    PlotFields fields = WithFormula(c.formula);
    fields.Alfa = c.alfa;
    fields.Beta = c.beta;
    fields.Limits = c.limits;
    const double wide =
        std::max(c.limits.BoundX2 - c.limits.BoundX1, c.limits.BoundY2 - c.limits.BoundY1);
    const double middleX = (c.limits.BoundX1 + c.limits.BoundX2) / 2;
    // A window that holds the whole box.
    fields.ViewX1 = -1.25 * wide - std::abs(middleX);
    fields.ViewX2 = 1.25 * wide + std::abs(middleX);
    fields.ViewY1 = (fields.ViewX1) / 1.5;
    fields.ViewY2 = (fields.ViewX2) / 1.5;
    const std::string name =
        std::string(c.formula) + " from " + std::to_string(c.alfa) + ", " + std::to_string(c.beta);
    const Drawn run(fields, Options(false, false, true));
    std::map<long, int> ticksByWay;
    for (const PictureLine& line : run.recording.lines) {
      const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
      if (line.colour != PixelColour{96, 96, 96} ||
          std::abs(std::hypot(dx, dy) - TickLength) > 0.01)
        continue;
      ++ticksByWay[std::lround(std::atan2(dy, dx) * 180 / M_PI)];
    }
    int labelled = 0;
    for (const auto& [way, count] : ticksByWay) labelled += count >= 2;
    EXPECT_GE(labelled, c.labelled) << name;
    const std::vector<PictureLabel>& labels = run.recording.labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const LabelBox box = EstimatedBox(labels[i]);
      EXPECT_TRUE(box.left >= 0 && box.right <= 750 && box.top >= 0 && box.bottom <= 500)
          << name << " " << labels[i].text;
      for (std::size_t j = 0; j < i; ++j) {
        EXPECT_FALSE(box.Crowds(EstimatedBox(labels[j])))
            << name << ": " << labels[i].text << " and " << labels[j].text;
      }
    }
  }
}

// The box's edges are drawn as far as they lie on the picture: where the
// box reaches beyond it (f = x at the start-up view goes above the top),
// its edges run on to the border, with and without hidden lines, and every
// piece recorded lies on the raster.
TEST(ReadableSurface, TheBoxsEdgesRunOnToTheBorderWhereTheyLeaveThePicture) {
  constexpr PixelColour Grey{96, 96, 96};
  for (const PictureOptions& options :
       {Options(false, false, true), Options(false, true, true), Options(true, true, true)}) {
    SCOPED_TRACE(NameOf(options));
    const Drawn run(WithFormula("x"), options);
    const Raster& image = run.view.Image();
    const int width = image.Width(), height = image.Height();
    const std::vector<std::uint8_t> pixels = Pixels(image);
    const auto grey = [&](int column, int row) {
      const std::size_t at = (std::size_t(row) * width + column) * 3;
      return pixels[at] == Grey.red && pixels[at + 1] == Grey.green && pixels[at + 2] == Grey.blue;
    };
    int onBorder = 0;
    for (int column = 0; column < width; ++column) onBorder += grey(column, 0) + grey(column, height - 1);
    for (int row = 1; row + 1 < height; ++row) onBorder += grey(0, row) + grey(width - 1, row);
    EXPECT_GT(onBorder, 0) << "no edge of the box reaches the picture's border";
    int endsOnBorder = 0;
    for (const PictureLine& line : run.recording.lines) {
      if (line.colour != Grey) continue;
      for (const auto& [x, y] : {std::pair(line.x1, line.y1), std::pair(line.x2, line.y2)}) {
        EXPECT_TRUE(x >= -0.5 && x <= width - 0.5 && y >= -0.5 && y <= height - 0.5)
            << x << ", " << y;
        endsOnBorder += std::abs(x) < 1 || std::abs(x - (width - 1)) < 1 || std::abs(y) < 1 ||
                        std::abs(y - (height - 1)) < 1;
      }
    }
    EXPECT_GT(endsOnBorder, 0);
  }
}

// Numbers in a picture are written with the point in every locale, as the
// fields are: the same picture under a locale that writes the decimal comma.
TEST(ReadableSurface, ThePictureIsTheSameInEveryLocale) {
  const std::string before = std::setlocale(LC_ALL, nullptr);
  PlotFields fields = WithFormula("sin(x)*cos(y)");
  const Drawn plain(fields, Options(true, true, true));
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const Drawn german(fields, Options(true, true, true));
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_EQ(plain.recording.labels.size(), german.recording.labels.size());
  bool decimals = false;
  for (std::size_t i = 0; i < plain.recording.labels.size(); ++i) {
    EXPECT_EQ(plain.recording.labels[i].text, german.recording.labels[i].text);
    EXPECT_EQ(german.recording.labels[i].text.find(','), std::string::npos);
    decimals = decimals || plain.recording.labels[i].text.find('.') != std::string::npos;
  }
  EXPECT_TRUE(decimals);
  EXPECT_PRED_FORMAT2(SamePixels, Pixels(plain.view.Image()), Pixels(german.view.Image()));
}

// The finest grid: 801 lines of 801 points, from the lower limits to the
// upper ones, in the plain drawing and the readable one.
TEST(ReadableSurface, TheFinestGridReachesBothLimits) {
  PlotFields fields = DefaultFields();
  fields.Limits = {-1.7, 2.3, -3.1, 0.9};
  for (const PictureOptions& options :
       {Options(false, false, false, false, 801), Options(true, true, true, false, 801)}) {
    const Drawn run(fields, options);
    ASSERT_EQ(run.polylines, 2 * 801) << NameOf(options);
    const auto& first = run.lines.front();
    const auto& last = run.lines[800];
    EXPECT_EQ(first[0].x, -1.7);
    EXPECT_EQ(first[0].y, -3.1);
    EXPECT_EQ(first[800].y, 0.9);
    EXPECT_EQ(last[0].x, 2.3);
    EXPECT_EQ(run.lines[801][800].x, 2.3);
    EXPECT_EQ(run.lines[2 * 801 - 1][0].y, 0.9);
    EXPECT_EQ(run.heights.X(800), 2.3);
    EXPECT_EQ(run.heights.Y(800), 0.9);
  }
}

// With gaps, every segment whose two ends are defined is drawn, and the
// points left out are counted, whatever the options.
TEST(ReadableSurface, GapsDrawEverythingDefinedAndCountWhatIsLeftOut) {
  const struct {
    const char* formula;
    int undefined;
    std::string first;
  } cases[] = {
      {"1/x", 41, std::string(MessageText(Message::DivisionByZero))},
      {"ln(x)", 21 * 41, std::string(MessageText(Message::BadLogarithmArgument))},
      {"sqrt(x*y)", 2 * 20 * 20, std::string(MessageText(Message::NegativeRootArgument))},
      {"exp(800*x)", 12 * 41, "Floating point overflow"},
  };
  for (const auto& c : cases) {
    for (const PictureOptions& options :
         {Options(false, false, false, true), Options(false, true, false, true),
          Options(true, true, true, true), Options(false, false, false, true, 161)}) {
      const Drawn run(WithFormula(c.formula), options);
      const int scale = options.GridLines == 161 ? 1 : 0;
      EXPECT_EQ(run.outcome.End, RunEnd::Done) << c.formula << " " << NameOf(options);
      if (scale == 0) {
        EXPECT_EQ(run.outcome.UndefinedPoints, c.undefined) << c.formula;
      }
      EXPECT_EQ(run.outcome.FirstUndefined, c.first) << c.formula;
      EXPECT_EQ(run.polylines, 2 * options.GridLines) << c.formula;
      if (options.HiddenLines || options.Colour) continue;
      // Each defined segment on the raster is drawn and recorded.
      const std::size_t onRaster = OnRaster(run.view, SegmentsOf(run.heights)).size();
      EXPECT_GT(onRaster, 0u) << c.formula;
      EXPECT_EQ(run.recording.lines.size(), onRaster) << c.formula;
    }
  }
}

// A formula message ends the run after the lines of constant x before the
// failing line, with the options as without; a fault propagates.
TEST(ReadableSurface, AFailedLineEndsTheRunAsThePlainDrawingDoes) {
  const struct {
    const char* formula;
    int linesDrawn;
    Message message;
  } cases[] = {
      {"1/x", 20, Message::DivisionByZero},
      {"sqrt(-x)", 21, Message::NegativeRootArgument},
      {"(", 0, Message::BadExpression},
  };
  for (const auto& c : cases) {
    for (const PictureOptions& options :
         {Options(true, false, false), Options(false, true, false), Options(true, true, true)}) {
      const Drawn run(WithFormula(c.formula), options);
      EXPECT_EQ(run.outcome.End, RunEnd::FormulaError) << c.formula << " " << NameOf(options);
      EXPECT_EQ(run.outcome.Error, MessageText(c.message)) << c.formula;
      EXPECT_EQ(run.polylines, c.linesDrawn) << c.formula << " " << NameOf(options);
    }
  }
  for (const char* formula : {"exp(800)", "exp(800*x)"}) {
    EXPECT_THROW(Drawn(WithFormula(formula), Options(true, true, true)).polylines,
                 FloatingPointFault)
        << formula;
  }
}

// A frame (no hook) is the picture Start draws; the hook's Stop ends the run
// after the polyline just drawn.
TEST(ReadableSurface, AFrameIsStartsPictureAndTheHookStopsTheRun) {
  for (const PictureOptions& options : {Options(true, false, false), Options(false, true, true),
                                        Options(true, true, true, true, 81)}) {
    const Drawn start(WithFormula("sin(x)*cos(y)"), options);
    const Drawn frame(WithFormula("sin(x)*cos(y)"), options, false);
    EXPECT_PRED_FORMAT2(SamePixels, Pixels(start.view.Image()), Pixels(frame.view.Image()))
        << NameOf(options);

    View3D view;
    view.SetImageSize(750, 500);
    SurfaceHeights heights;
    int polylines = 0;
    const RunOutcome stopped =
        DrawSurface(view, WithFormula("sin(x)*cos(y)"), options, heights,
                    [&] { return ++polylines == 3 ? HookAnswer::Stop : HookAnswer::Continue; });
    EXPECT_EQ(stopped.End, RunEnd::Stopped);
    EXPECT_EQ(polylines, 3);
  }
}

}  // namespace
}  // namespace zsurf
