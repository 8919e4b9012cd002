// The line rasteriser by octant and length, and the polylines of a whole
// default drawing. Items are pixels set, so items per second are pixels per
// second; the counter ns_per_pixel gives the same figure the other way round,
// in the unit the rasteriser's budget is written in.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Polyline.h"
#include "formula/Formula.h"
#include "numeric/Numeric.h"
#include "view/View3D.h"

namespace zsurf {
namespace {

// An octant by the compass direction from the first end to the second, north
// being up the screen (rows grow southwards).
struct Octant {
  const char* name;
  int columnSign, rowSign;
  bool steep;
};
constexpr std::array<Octant, 8> Octants = {{
    {"ENE", +1, -1, false},
    {"NNE", +1, -1, true},
    {"NNW", -1, -1, true},
    {"WNW", -1, -1, false},
    {"WSW", -1, +1, false},
    {"SSW", -1, +1, true},
    {"SSE", +1, +1, true},
    {"ESE", +1, +1, false},
}};

// Square, so that steep and shallow lines reach the same lengths.
constexpr int RasterSize = 750;

// A line of `length` pixels in the octant, from the raster's far corner. The
// minor length is the major one times 0.618: an irregular step pattern, so
// that the error rule's decisions are hard to predict.
std::pair<PixelPoint, PixelPoint> LineOf(const Octant& octant, int length) {
  const int major = length - 1, minor = major * 618 / 1000;
  const int dx = octant.columnSign * (octant.steep ? minor : major);
  const int dy = octant.rowSign * (octant.steep ? major : minor);
  const PixelPoint first{octant.columnSign > 0 ? 0 : RasterSize - 1,
                         octant.rowSign > 0 ? 0 : RasterSize - 1};
  return {first, {first.column + dx, first.row + dy}};
}

// Reports `pixels` per iteration as items and as CPU nanoseconds per pixel:
// a rate of pixels * 1e-9 per second, inverted, is nanoseconds per pixel.
void CountPixels(benchmark::State& state, std::int64_t pixels) {
  state.SetItemsProcessed(state.iterations() * pixels);
  state.counters["ns_per_pixel"] =
      benchmark::Counter(double(pixels) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

View3D& SquareView() {
  static View3D view = [] {
    View3D v;
    v.SetImageSize(RasterSize, RasterSize);
    v.ClearImage(255, 255, 255);
    return v;
  }();
  return view;
}

void DrawLineOfLength(benchmark::State& state, const Octant& octant) {
  View3D& view = SquareView();
  const int length = int(state.range(0));
  const auto [first, second] = LineOf(octant, length);
  for (auto _ : state) view.DrawLine(first, second, 255, 0, 0);
  CountPixels(state, length);
}

// Every length from 1 to 750 once per iteration.
void DrawLineSweep(benchmark::State& state, const Octant& octant) {
  View3D& view = SquareView();
  std::vector<std::pair<PixelPoint, PixelPoint>> lines;
  std::int64_t pixels = 0;
  for (int length = 1; length <= RasterSize; ++length) {
    lines.push_back(LineOf(octant, length));
    pixels += length;
  }
  for (auto _ : state) {
    for (const auto& [first, second] : lines) view.DrawLine(first, second, 255, 0, 0);
  }
  CountPixels(state, pixels);
}

// The 82 grid lines of the default drawing: exp(-x^2-y^2) over -2..2 in both
// directions, 41 x 41 samples, seen from 30 / 20 degrees through the scale
// window (-3, 3, -2, 2) on 750 x 500.
struct DefaultDrawing {
  View3D view;
  std::vector<PointBuffer> polylines;
  std::int64_t pixels = 0;
  std::string error;
};

double Sample(int k) {
  constexpr Extended Low = -2, High = 2;
  return k == 40 ? double(High) : StoreDouble(Low + (High - Low) * k / 40);
}

// The pixels DrawPolyline sets: max(dx, |dy|) + 1 for each segment whose two
// ends lie on the raster.
std::int64_t PixelsOf(const View3D& view, const PointBuffer& points, int n) {
  auto onRaster = [&view](PixelPoint p) {
    return p.column >= 0 && p.column < view.Image().Width() && p.row >= 0 &&
           p.row < view.Image().Height();
  };
  auto map = [&view](const SpacePoint& point) {
    const PlanePoint projected = view.ProjectPoint(point);
    return PixelPoint{view.MapToColumn(projected.u), view.MapToRow(projected.v)};
  };
  std::int64_t pixels = 0;
  for (int k = 0; k + 1 < n; ++k) {
    const PixelPoint a = map(points[k]), b = map(points[k + 1]);
    if (!onRaster(a) || !onRaster(b)) continue;
    pixels += std::max(std::abs(b.column - a.column), std::abs(b.row - a.row)) + 1;
  }
  return pixels;
}

DefaultDrawing& Default() {
  static DefaultDrawing drawing = [] {
    DefaultDrawing d;
    d.view.SetImageSize(750, 500);
    d.view.ClearImage(255, 255, 255);
    d.view.SetViewport(-3, 3, -2, 2);
    d.view.SetProjection(30, 20);
    const CompileResult compiled = CompileFormula("exp(-x^2-y^2)");
    if (compiled.Error) d.error = MessageText(compiled.Error->What);
    const PostfixProgram& program = compiled.Program;
    for (bool constantX : {true, false}) {
      for (int line = 0; line <= 40; ++line) {
        PointBuffer points{};
        for (int k = 0; k <= 40; ++k) {
          FormulaVariables variables{};
          variables.X = Sample(constantX ? line : k);
          variables.Y = Sample(constantX ? k : line);
          const EvaluationResult z = EvaluateFormula(program, variables);
          if (z.Error) d.error = MessageText(z.Error->What);
          points[k] = {variables.X, variables.Y, z.Value};
        }
        d.pixels += PixelsOf(d.view, points, 41);
        d.polylines.push_back(points);
      }
    }
    return d;
  }();
  return drawing;
}

void DrawPolylineDefault(benchmark::State& state) {
  DefaultDrawing& drawing = Default();
  if (!drawing.error.empty()) state.SkipWithError(drawing.error.c_str());
  for (auto _ : state) {
    for (const PointBuffer& points : drawing.polylines) {
      DrawPolyline(drawing.view, points, 41, 255, 0, 0);
    }
  }
  CountPixels(state, drawing.pixels);
}

const bool registered = [] {
  for (const Octant& octant : Octants) {
    const std::string name = std::string("DrawLine/") + octant.name;
    benchmark::RegisterBenchmark(name.c_str(), DrawLineOfLength, octant)
        ->Arg(1)
        ->Arg(8)
        ->Arg(64)
        ->Arg(750);
    benchmark::RegisterBenchmark((name + "/all_lengths").c_str(), DrawLineSweep, octant);
  }
  benchmark::RegisterBenchmark("DrawPolyline/default", DrawPolylineDefault);
  return true;
}();

}  // namespace
}  // namespace zsurf
