#pragma once
// What the View menu adds to a picture. Every option is off at start-up, and
// with every option off a picture is exactly the plain wireframe of 41 x 41
// red lines. (Mesh is on, but matters only with the surface.) OptionTable.h
// gives each option its menu item and flag.

#include <array>
#include <string>
#include <vector>

namespace zsurf {

// The classic grid: each family has GridIntervals + 1 lines of as many points.
inline constexpr int GridIntervals = 40;

// The lines of each family that a grid may have: the first is the classic
// grid; the last fills the view's buffer of 801 points.
inline constexpr std::array<int, 5> GridLineChoices = {GridIntervals + 1, 81, 161, 401, 801};

// The levels that level lines aim at unless told otherwise, and the counts
// that may be asked for.
inline constexpr int DefaultLevelCount = 10;
inline constexpr int LevelCountLowest = 1, LevelCountHighest = 200;
inline constexpr std::array<int, 4> LevelCountChoices = {5, 10, 20, 40};

// A point pinned on a surface, by its place in the x-y plane: its height is
// that surface's f(x, y) as the picture it is drawn in evaluates it, so a
// marker follows the surface through turns, zooms, other grids and
// parameters; a marker on a surface not shown is not drawn.
struct MarkerPoint {
  double x = 0, y = 0;
  int surface = 0;  // pinned on: 0 the formula field's surface, n the n-th further one
  bool operator==(const MarkerPoint&) const = default;
};

// A surface z = g(x, y) drawn beside the formula field's, over the same
// function limits and grid, with the same parameters.
struct FurtherSurface {
  std::string Formula;
  bool Shown = true;
  bool operator==(const FurtherSurface&) const = default;
};

// The most surfaces a picture holds, the formula field's included.
inline constexpr int SurfacesMost = 8;

// How tall the heights are drawn: Factor times their true height, or with
// Fit at the factor that makes the drawn heights span ZScaleFitShare of the
// function limits' larger side. Only the drawing scales: every number shown
// or written is the true height. Factor is positive and finite.
struct ZScaleChoice {
  double Factor = 1;
  bool Fit = false;
  bool operator==(const ZScaleChoice&) const = default;
};
inline constexpr double ZScaleFitShare = 0.6;

struct PictureOptions {
  bool HiddenLines = false;  // hide what the surface's own cells cover
  bool Colour = false;       // colour each segment by its height
  bool Box = false;          // the box of the sampled region, with axes and ticks
  bool Gaps = false;         // leave out points where the formula is undefined
  int GridLines = GridLineChoices.front();
  bool Surface = false;                   // the surface filled, hiding what lies behind it
  bool Mesh = true;                       // the grid's lines drawn over the filled surface
  bool Levels = false;                    // lines of constant height at round levels
  int LevelCount = DefaultLevelCount;     // about how many levels
  std::vector<MarkerPoint> Markers{};     // pinned points, drawn with their values
  std::vector<FurtherSurface> Further{};  // the surfaces after the formula field's
  bool Intersections = true;              // the curves where shown surfaces meet
  ZScaleChoice ZScale{};                  // how tall the heights are drawn

  // Hidden lines, colour, the box, the surface and a fitted height scale
  // need every height before the first line.
  bool NeedsEveryHeightFirst() const {
    return HiddenLines || Colour || Box || Surface || ZScale.Fit;
  }
  bool operator==(const PictureOptions&) const = default;
};

}  // namespace zsurf
