// The point under the pointer at each grid: trying every cell, the finder's
// lookup on an index already built (what a pointer move costs), and the
// first lookup on a new view, which builds the index.

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "Drawings.h"
#include "plot/PointLookup.h"

namespace zsurf {
namespace {

struct Picture {
  explicit Picture(int lines) {
    view.SetImageSize(750, 500);
    PictureOptions options;
    options.GridLines = lines;
    DrawSurface(view, DefaultFields(), options, heights, nullptr);
    // Points over the surface, spread over the picture.
    for (int row = 100; row < 400; row += 37) {
      for (int column = 150; column < 600; column += 41) points.push_back({column, row});
    }
  }
  View3D view;
  SurfaceHeights heights;
  std::vector<PixelPoint> points;
};

void Scan(benchmark::State& state) {
  Picture picture(int(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) {
    const PixelPoint p = picture.points[next++ % picture.points.size()];
    benchmark::DoNotOptimize(SurfacePointAt(picture.view, picture.heights, p.column, p.row));
  }
}

void Finder(benchmark::State& state) {
  Picture picture(int(state.range(0)));
  SurfacePointFinder finder;
  finder.At(picture.view, picture.heights, 375, 250);
  std::size_t next = 0;
  for (auto _ : state) {
    const PixelPoint p = picture.points[next++ % picture.points.size()];
    benchmark::DoNotOptimize(finder.At(picture.view, picture.heights, p.column, p.row));
  }
}

// A finder kept from picture to picture, as the panel keeps it: each new
// view (here the angle changes by turns) builds its index again.
void FirstLookup(benchmark::State& state) {
  Picture picture(int(state.range(0)));
  SurfacePointFinder finder;
  int turn = 0;
  for (auto _ : state) {
    picture.view.SetProjection(30 + turn++ % 2, 20);
    benchmark::DoNotOptimize(finder.At(picture.view, picture.heights, 375, 250));
  }
}

BENCHMARK(Scan)->Arg(41)->Arg(161)->Arg(801)->Unit(benchmark::kMicrosecond);
BENCHMARK(Finder)->Arg(41)->Arg(161)->Arg(801)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstLookup)->Arg(41)->Arg(161)->Arg(801)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zsurf

BENCHMARK_MAIN();
