#pragma once
// The surface plot driver without any window. One run clears the view's
// raster, sets the viewport, the projection and the red line colour, compiles
// the formula once and draws two families of grid lines over the function
// limits: first the lines of constant x, each running along y, then the lines
// of constant y, each running along x. A hook runs after every polyline; the
// window shell uses it to repaint, to serve pending input and to stop a run.

#include <functional>
#include <string>

#include "view/View3D.h"

namespace zsurf {

// The function limits: the rectangle of the x-y plane that a run samples.
struct FunctionLimits {
  double BoundX1 = 0, BoundX2 = 0, BoundY1 = 0, BoundY2 = 0;
};

// Everything a run reads from the control panel, read and checked before the
// run starts.
struct PlotFields {
  double ViewX1 = 0, ViewX2 = 0, ViewY1 = 0, ViewY2 = 0;  // the scale window
  FunctionLimits Limits;
  double Alfa = 0, Beta = 0;  // horizontal and vertical viewing angle, degrees
  std::string Formula;
};

// Each family has GridIntervals + 1 lines of GridIntervals + 1 points.
inline constexpr int GridIntervals = 40;

// The k-th of the GridIntervals + 1 samples from bound1 to bound2:
// bound1 + (bound2 - bound1) * k / GridIntervals in extended precision,
// rounded to double once; the last sample is bound2 itself.
double GridSample(double bound1, double bound2, int k);

enum class HookAnswer { Continue, Stop };
using PolylineHook = std::function<HookAnswer()>;

enum class RunEnd { Done, FormulaError, Stopped };
struct RunOutcome {
  RunEnd End = RunEnd::Done;
  std::string Error;  // the formula message when End is FormulaError
};

// One drawing run. Stores the scale window into the view and the limits into
// limits (the panel's state), then draws. A formula message ends the run
// before the line being sampled is drawn; the lines drawn before stay. The
// hook's Stop ends it after the polyline just drawn. A floating-point fault
// propagates as FloatingPointFault, leaving what was drawn. Nothing is
// repainted here: that is the hook's and the caller's business.
RunOutcome DrawSurface(View3D& view, const PlotFields& fields, FunctionLimits& limits,
                       const PolylineHook& afterPolyline);

}  // namespace zsurf
