// Pinned markers: each is drawn at its point of the surface as this picture
// projects it, with its values as the status line writes them, inside the
// picture; dimmed where the surface hides it; and a picture without markers
// is the picture as it always was.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Drawings.h"
#include "SamePixels.h"
#include "plot/PointLookup.h"

namespace zsurf {
namespace {

class LabelsKept : public PictureRecorder {
 public:
  void Line(const PictureLine&) override {}
  void Label(const PictureLabel& label) override { labels.push_back(label); }
  void Fill(const PictureFill&) override {}
  void Polygon(const PicturePolygon&) override {}
  std::vector<PictureLabel> labels;
};

struct Drawn {
  View3D view;
  SurfaceHeights heights;
  LabelsKept recorded;
};

void Draw(Drawn& drawn, const PlotFields& fields, const PictureOptions& options) {
  drawn.view.SetImageSize(750, 500);
  drawn.view.SetRecorder(&drawn.recorded);
  drawn.recorded.labels.clear();
  DrawSurface(drawn.view, fields, options, drawn.heights, nullptr);
}

int Brightness(PixelColour colour) {
  return colour.red + colour.green + colour.blue;
}

bool IsBackgroundOrWire(PixelColour colour) {
  return colour == PixelColour{255, 255, 255} || colour == PixelColour{255, 0, 0};
}

// Where the marker's point lies, the picture shows the marker, turned or
// not, and its values are labelled as the status line writes them, with
// z = f(x, y) of the picture's formula and parameters.
TEST(Markers, AreDrawnAtTheirPointReprojectedWithTheirValues) {
  PlotFields fields = DefaultFields();
  fields.Formula = "x*y+k";
  fields.Parameters.K = 0.5;
  PictureOptions options;
  options.Markers = {{0.5, -1.25}, {-1.5, 1}};
  for (const double alfa : {30.0, 75.0, 200.0}) {
    SCOPED_TRACE(alfa);
    fields.Alfa = alfa;
    Drawn plain, marked;
    Draw(plain, fields, PictureOptions{});
    Draw(marked, fields, options);
    EXPECT_NE(Pixels(plain.view.Image()), Pixels(marked.view.Image()));
    for (const MarkerPoint& marker : options.Markers) {
      const double z = marker.x * marker.y + 0.5;
      const PicturePoint p = marked.view.UnroundedPictureOf({marker.x, marker.y, z});
      const auto column = std::int32_t(std::lround(p.x)), row = std::int32_t(std::lround(p.y));
      EXPECT_FALSE(IsBackgroundOrWire(marked.view.Image().Pixel(column, row)))
          << column << ", " << row;
      for (const std::string& line : SurfacePointLines(SurfacePointUnder{marker.x, marker.y, z})) {
        bool labelled = false;
        for (const PictureLabel& label : marked.recorded.labels) {
          labelled = labelled || label.text == line;
        }
        EXPECT_TRUE(labelled) << line;
      }
    }
    // Three lines of values per marker, and nothing else labelled.
    EXPECT_EQ(marked.recorded.labels.size(), 6u);
  }
}

// The values lie wholly inside the picture wherever the marker is, clear of
// each other for markers close together, and beside their marker (or, where
// markers crowd, a little farther up or down).
TEST(Markers, ValuesStayInsideThePictureAndApart) {
  PlotFields fields = DefaultFields();
  fields.Formula = "x+y";
  // A window well inside the plane, so that the surface fills the picture.
  fields.ViewX1 = -0.3;
  fields.ViewX2 = 0.3;
  fields.ViewY1 = -0.2;
  fields.ViewY2 = 0.2;
  Drawn probe;
  Draw(probe, fields, PictureOptions{});
  // The plane's point nearest to each picture point: the corners, the
  // middles of the edges, the centre.
  const auto pointAt = [&](double column, double row) {
    const std::optional<SurfacePointUnder> point =
        SurfacePointAt(probe.view, probe.heights, column, row);
    EXPECT_TRUE(point) << column << ", " << row;
    return point ? MarkerPoint{point->x, point->y} : MarkerPoint{};
  };
  const struct {
    const char* where;
    std::vector<MarkerPoint> markers;
    double reach;  // how far from its marker a box may lie
  } cases[] = {
      {"top left", {pointAt(2, 2)}, 20},
      {"top right", {pointAt(747, 3)}, 20},
      {"bottom left", {pointAt(1, 498)}, 20},
      {"bottom right", {pointAt(748, 497)}, 20},
      {"right edge", {pointAt(745, 250)}, 20},
      {"centre, two close", {pointAt(375, 250), pointAt(380, 254)}, 20},
      // The third's values go farther up, with a line to it.
      {"bottom, three close", {pointAt(300, 495), pointAt(306, 495), pointAt(312, 493)}, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    PictureOptions options;
    options.Markers = c.markers;
    Drawn drawn;
    Draw(drawn, fields, options);
    ASSERT_EQ(drawn.recorded.labels.size(), 3 * c.markers.size());
    std::vector<LabelBox> boxes;
    for (std::size_t m = 0; m < c.markers.size(); ++m) {
      LabelBox box = EstimatedBox(drawn.recorded.labels[3 * m]);
      for (int line = 1; line < 3; ++line) {
        const LabelBox next = EstimatedBox(drawn.recorded.labels[3 * m + line]);
        box = {std::min(box.left, next.left), std::min(box.top, next.top),
               std::max(box.right, next.right), std::max(box.bottom, next.bottom)};
      }
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_LE(box.right, 750);
      EXPECT_LE(box.bottom, 500);
      const PicturePoint p = drawn.view.UnroundedPictureOf(
          {c.markers[m].x, c.markers[m].y, c.markers[m].x + c.markers[m].y});
      const double reach =
          std::max({box.left - p.x, p.x - box.right, box.top - p.y, p.y - box.bottom});
      EXPECT_LT(reach, c.reach) << "the values lie beside their marker";
      for (const LabelBox& other : boxes) EXPECT_FALSE(box.Crowds(other));
      boxes.push_back(box);
    }
  }
}

// Behind the surface's own hump, with hidden lines or the solid surface on,
// a marker is drawn dimmed; in front of it, in full colour; without hiding,
// both in full colour.
TEST(Markers, AHiddenMarkerIsDrawnDimmed) {
  PlotFields fields = DefaultFields();
  fields.Formula = "3*exp(-10*x^2)";  // a tall ridge along x = 0
  fields.Alfa = 0;                    // seen from the side of positive x
  fields.Beta = 20;
  fields.ViewX1 = -4;
  fields.ViewX2 = 4;
  fields.ViewY1 = -2;
  fields.ViewY2 = 3.33;
  const MarkerPoint behind{-1.5, 0}, before{1.5, 0};
  const auto centre = [](Drawn& drawn, const MarkerPoint& m) {
    const PicturePoint p = drawn.view.UnroundedPictureOf({m.x, m.y, 3 * std::exp(-10 * m.x * m.x)});
    return drawn.view.Image().Pixel(std::int32_t(std::lround(p.x)), std::int32_t(std::lround(p.y)));
  };
  PictureOptions plain;
  plain.Markers = {behind, before};
  Drawn open;
  Draw(open, fields, plain);
  EXPECT_EQ(centre(open, behind), centre(open, before));
  for (const bool surface : {false, true}) {
    SCOPED_TRACE(surface ? "surface" : "hidden lines");
    PictureOptions options = plain;
    options.HiddenLines = !surface;
    options.Surface = surface;
    Drawn drawn;
    Draw(drawn, fields, options);
    EXPECT_EQ(centre(drawn, before), centre(open, before));
    EXPECT_GT(Brightness(centre(drawn, behind)), Brightness(centre(drawn, before)) + 150);
  }
}

// Drawn on heights kept from another view, as a frame is, markers come out
// as a fresh drawing draws them.
TEST(Markers, AFrameOnKeptHeightsDrawsThemAsAFreshDrawing) {
  PlotFields fields = DefaultFields();
  PictureOptions options;
  options.Markers = {{0.25, 0.5}};
  options.HiddenLines = true;
  Drawn frame;
  Draw(frame, fields, options);
  fields.Alfa = 65;
  fields.Beta = 35;
  Draw(frame, fields, options);
  Drawn fresh;
  Draw(fresh, fields, options);
  EXPECT_PRED_FORMAT2(SamePixels, Pixels(fresh.view.Image()), Pixels(frame.view.Image()));
}

// Where the picture's function has no value at a marker, or its point lies
// off the picture, the marker is left out and the drawing goes on.
TEST(Markers, AreLeftOutWhereThereIsNothingToMark) {
  PlotFields fields = DefaultFields();
  fields.Formula = "sqrt(1-k*x)";
  fields.Parameters.K = 1;
  PictureOptions options;
  options.Gaps = true;
  options.Markers = {{1.5, 0}, {-1, 0}, {-1.9, 1e9}};
  Drawn drawn;
  Draw(drawn, fields, options);
  ASSERT_EQ(drawn.recorded.labels.size(), 3u);
  EXPECT_EQ(drawn.recorded.labels[0].text, "x = -1");
}

}  // namespace
}  // namespace zsurf
