// A whole default drawing, headless, side by side: Drawing/screen goes through
// the real windows with a screen update after each of its 82 polylines;
// Drawing/compute is the same drawing by the plot driver alone with a hook that
// does nothing (compute and rasterise only); Drawing/compute-hidden is that
// drawing with hidden lines, and Drawing/compute-grid/<lines> the plain one
// on each grid the View menu offers. Frame/turn/<lines> and Frame/zoom are
// frames made by the view window's requests through the real windows: the
// heights reused, the whole picture drawn and shown with one repaint;
// Frame/turn-surface/<lines> is the turn with the surface, colour, the mesh
// and the box on; Frame/turn-hidden/<lines> the turn with hidden lines,
// colour and the box; Frame/turn-two-surfaces/<lines> the same with a second
// surface through the first and their intersection curve. The
// ratios to Drawing/compute, and of the grids to one another, are printed at
// the end. Heights/801/threads-<n> is the evaluation alone of the default
// formula's heights over the finest grid, all lines at once as a frame after a
// change of formula evaluates them, on one thread and on two.
// Levels/<lines> is the ten level lines of sin(2*x)*cos(3*y), each traced to
// within 1e-6 of the width, computed afresh from kept heights, as they are
// once for each set of heights; its counters are the lines' points.
// Solid/<lines> closes kept heights of sin(x)*cos(y) into a solid; its
// counters are the solid's triangles and points.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Drawings.h"
#include "panel/ControlPanel.h"
#include "plot/LevelLines.h"
#include "plot/SolidMesh.h"

namespace zsurf {
namespace {

constexpr auto Screen = "Drawing/screen";
constexpr auto TurnFrame = "Frame/turn";
constexpr auto TurnSurfaceFrame = "Frame/turn-surface";
constexpr auto TurnHiddenFrame = "Frame/turn-hidden";
constexpr int HiddenGrids[] = {41, 401, 801};
constexpr auto TurnTwoSurfacesFrame = "Frame/turn-two-surfaces";
constexpr int TwoSurfacesGrids[] = {41, 401};
constexpr int FrameGrids[] = {41, 161, 401, 801};
constexpr auto ZoomFrame = "Frame/zoom";
constexpr auto Compute = "Drawing/compute";
constexpr auto ComputeHidden = "Drawing/compute-hidden";
constexpr auto ComputeGrid = "Drawing/compute-grid";
constexpr auto Heights = "Heights";
constexpr auto Levels = "Levels";

// The program's windows, shown and exposed.
class ShownPanel {
 public:
  ShownPanel() {
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel.View())) std::abort();
  }
  TControl_Panel panel;
};

void DrawOnScreen(benchmark::State& state) {
  ShownPanel shown;
  QPushButton* start = shown.panel.findChild<QPushButton*>("Start_Button");
  for (auto _ : state) {
    start->click();
    while (shown.panel.Drawing()) QCoreApplication::processEvents();
  }
}

// One frame per iteration, asked for as the mouse asks; the turn goes back
// and forth so that the picture stays alike from one iteration to the next.
template <typename Request>
void DrawFrames(benchmark::State& state, Request request,
                const PictureOptions& options = PictureOptions{}) {
  ShownPanel shown;
  shown.panel.SetOptions(options);
  QPushButton* start = shown.panel.findChild<QPushButton*>("Start_Button");
  start->click();
  while (shown.panel.Drawing()) QCoreApplication::processEvents();
  TDraw3D& view = shown.panel.View();
  int turn = 0;
  for (auto _ : state) {
    const long before = shown.panel.FramesDrawn();
    request(view, turn++ % 2 == 0 ? 1 : -1);
    QCoreApplication::processEvents();
    if (shown.panel.FramesDrawn() != before + 1) {
      state.SkipWithError("the request drew no frame");
      break;
    }
  }
}

void DrawTurnFrames(benchmark::State& state, const PictureOptions& options) {
  DrawFrames(
      state, [](TDraw3D& view, int way) { emit view.TurnRequested(way * 2.5, 0); }, options);
}

PictureOptions PlainOn(int lines) {
  PictureOptions options;
  options.GridLines = lines;
  return options;
}

PictureOptions SurfaceOn(int lines) {
  PictureOptions options = PlainOn(lines);
  options.Surface = options.Colour = options.Mesh = options.Box = true;
  return options;
}

PictureOptions HiddenOn(int lines) {
  PictureOptions options = PlainOn(lines);
  options.HiddenLines = options.Colour = options.Box = true;
  return options;
}

PictureOptions TwoSurfacesOn(int lines) {
  PictureOptions options = SurfaceOn(lines);
  options.Further = {{"0,3*x-0,2*y"}};
  return options;
}

void DrawZoomFrames(benchmark::State& state) {
  DrawFrames(state, [](TDraw3D& view, int way) { emit view.ZoomRequested(way, QPoint(300, 200)); });
}

void DrawOnly(benchmark::State& state) {
  View3D view;
  view.SetImageSize(750, 500);
  const PlotFields fields = DefaultFields();
  for (auto _ : state) {
    DrawSurface(view, fields, [] { return HookAnswer::Continue; });
  }
}

// The default drawing with these options, its heights evaluated afresh each
// time as in DrawOnly.
void DrawWithOptions(benchmark::State& state, const PictureOptions& options) {
  View3D view;
  view.SetImageSize(750, 500);
  const PlotFields fields = DefaultFields();
  for (auto _ : state) {
    SurfaceHeights heights;
    DrawSurface(view, fields, options, heights, [] { return HookAnswer::Continue; });
  }
}

void DrawHidden(benchmark::State& state) {
  PictureOptions options;
  options.HiddenLines = true;
  DrawWithOptions(state, options);
}

void DrawGrid(benchmark::State& state) {
  PictureOptions options;
  options.GridLines = int(state.range(0));
  DrawWithOptions(state, options);
}

// The heights of the default fields on `lines` lines, evaluated afresh at
// every iteration on `threads` threads; the preparation is not timed.
void EvaluateHeights(benchmark::State& state, int lines, int threads) {
  const PlotFields fields = DefaultFields();
  const SurfaceHeights::Source source{fields.Formula, fields.Limits, fields.Parameters, lines,
                                      false};
  SurfaceHeights heights;
  heights.SetThreads(threads);
  for (auto _ : state) {
    state.PauseTiming();
    heights.Forget();
    heights.Prepare(source);
    state.ResumeTiming();
    heights.EvaluateLinesBefore(lines);
  }
  if (heights.EvaluatedLines() != lines) state.SkipWithError("the heights were not all evaluated");
  state.SetItemsProcessed(state.iterations() * std::int64_t(lines) * lines);
}

void ComputeLevels(benchmark::State& state) {
  View3D view;
  PlotFields fields = DefaultFields();
  fields.Formula = "sin(2*x)*cos(3*y)";
  PictureOptions options;
  options.GridLines = int(state.range(0));
  SurfaceHeights heights;
  ProjectedBounds(view, fields, options, heights);
  std::size_t points = 0, lines = 0;
  for (auto _ : state) {
    const LevelSet set = ComputeLevelLines(heights, 10);
    points = lines = 0;
    for (const LevelLine& line : set.lines) points += line.vertices.size();
    lines = set.lines.size();
  }
  state.counters["points"] = double(points);
  state.counters["lines"] = double(lines);
}

void BuildSolids(benchmark::State& state) {
  View3D view;
  PictureOptions options;
  options.GridLines = int(state.range(0));
  SurfaceHeights heights;
  ProjectedBounds(view, DefaultFields(), options, heights);
  std::size_t triangles = 0, points = 0;
  for (auto _ : state) {
    const SolidBuild build = BuildSolid(heights, {});
    if (!build.Mesh) {
      state.SkipWithError(build.Error.c_str());
      return;
    }
    triangles = build.Mesh->Triangles.size();
    points = build.Mesh->Points.size();
  }
  state.counters["triangles"] = double(triangles);
  state.counters["points"] = double(points);
}

// Prints as the console does and keeps each case's real time per iteration:
// the median when repetitions are asked for.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      seconds[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> seconds;
};

}  // namespace
}  // namespace zsurf

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  zsurf::SetUpApplication();
  // The formulas drawn are remembered in a folder of this run, not in the
  // user's settings.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  benchmark::RegisterBenchmark(zsurf::Screen, zsurf::DrawOnScreen)->Unit(benchmark::kMillisecond);
  for (const int lines : zsurf::FrameGrids) {
    const std::string suffix = "/" + std::to_string(lines);
    benchmark::RegisterBenchmark((zsurf::TurnFrame + suffix).c_str(), zsurf::DrawTurnFrames,
                                 zsurf::PlainOn(lines))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((zsurf::TurnSurfaceFrame + suffix).c_str(), zsurf::DrawTurnFrames,
                                 zsurf::SurfaceOn(lines))
        ->Unit(benchmark::kMillisecond);
  }
  for (const int lines : zsurf::HiddenGrids) {
    benchmark::RegisterBenchmark((zsurf::TurnHiddenFrame + ("/" + std::to_string(lines))).c_str(),
                                 zsurf::DrawTurnFrames, zsurf::HiddenOn(lines))
        ->Unit(benchmark::kMillisecond);
  }
  for (const int lines : zsurf::TwoSurfacesGrids) {
    benchmark::RegisterBenchmark(
        (zsurf::TurnTwoSurfacesFrame + ("/" + std::to_string(lines))).c_str(),
        zsurf::DrawTurnFrames, zsurf::TwoSurfacesOn(lines))
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark(zsurf::ZoomFrame, zsurf::DrawZoomFrames)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(zsurf::Compute, zsurf::DrawOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(zsurf::ComputeHidden, zsurf::DrawHidden)
      ->Unit(benchmark::kMillisecond);
  auto* grids = benchmark::RegisterBenchmark(zsurf::ComputeGrid, zsurf::DrawGrid);
  grids->Unit(benchmark::kMillisecond);
  for (const int lines : zsurf::GridLineChoices) grids->Arg(lines);
  benchmark::RegisterBenchmark(zsurf::Levels, zsurf::ComputeLevels)
      ->Unit(benchmark::kMillisecond)
      ->Arg(41)
      ->Arg(801);
  benchmark::RegisterBenchmark("Solid", zsurf::BuildSolids)
      ->Unit(benchmark::kMillisecond)
      ->Arg(41)
      ->Arg(801);
  const int finestGrid = zsurf::GridLineChoices.back();
  for (const int threads : {1, 2}) {
    const std::string name = std::string(zsurf::Heights) + "/" + std::to_string(finestGrid) +
                             "/threads-" + std::to_string(threads);
    // Real time: the second thread's work is not in this thread's CPU time.
    benchmark::RegisterBenchmark(name.c_str(), zsurf::EvaluateHeights, finestGrid, threads)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  zsurf::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& seconds = reporter.seconds;
  const auto ratio = [&](const std::string& one, const std::string& other, const char* bound) {
    if (seconds.count(one) == 0 || seconds.count(other) == 0) return;
    std::printf("%s / %s = %.2f%s\n", one.c_str(), other.c_str(),
                seconds.at(one) / seconds.at(other), bound);
  };
  for (const char* screen : {zsurf::Screen, zsurf::ZoomFrame}) ratio(screen, zsurf::Compute, "");
  // The frames against the classic drawing, with the bounds a frame at the
  // finest grid must keep to follow the mouse.
  for (const int lines : zsurf::FrameGrids) {
    const std::string suffix = "/" + std::to_string(lines);
    ratio(zsurf::TurnFrame + suffix, zsurf::Compute, lines == 801 ? " (at most 25)" : "");
    ratio(zsurf::TurnSurfaceFrame + suffix, zsurf::Compute,
          lines == 801  ? " (at most 40)"
          : lines == 41 ? " (at most 2)"
                        : "");
  }
  for (const int lines : zsurf::TwoSurfacesGrids) {
    const std::string suffix = "/" + std::to_string(lines);
    ratio(zsurf::TurnTwoSurfacesFrame + suffix, zsurf::TurnSurfaceFrame + suffix,
          lines == 401 ? " (at most 2.2)" : "");
  }
  // Hidden lines at the finest grid cost no more than the solid surface.
  for (const int lines : zsurf::HiddenGrids) {
    const std::string suffix = "/" + std::to_string(lines);
    ratio(zsurf::TurnHiddenFrame + suffix, zsurf::TurnSurfaceFrame + suffix,
          lines == 801 ? " (at most 1)" : "");
  }
  ratio(zsurf::ComputeHidden, zsurf::Compute, " (at most 3)");
  // The finest grid against the classic one and the next finest: its lines'
  // points grow as the square of the lines.
  const auto grid = [](int lines) {
    return std::string(zsurf::ComputeGrid) + "/" + std::to_string(lines);
  };
  const int finest = zsurf::GridLineChoices.back();
  for (const int coarser : {zsurf::GridLineChoices.front(), zsurf::GridLineChoices.end()[-2]}) {
    const double bound = 1.2 * (double(finest) / coarser) * (double(finest) / coarser);
    char limit[32];
    std::snprintf(limit, sizeof limit, " (at most %.1f)", bound);
    ratio(grid(finest), grid(coarser), limit);
  }
  const std::string heights = std::string(zsurf::Heights) + "/" + std::to_string(finest);
  ratio(heights + "/threads-2/real_time", heights + "/threads-1/real_time", " (at most 0.6)");
  return 0;
}
