#pragma once
// The surface plot driver without any window. One run clears the view's
// raster, sets the viewport, the projection and the red line colour, compiles
// the formula once and draws two families of grid lines over the function
// limits: first the lines of constant x, each running along y, then the lines
// of constant y, each running along x. A hook runs after every polyline; the
// window shell uses it to repaint, to serve pending input and to stop a run.
//
// A frame (a picture made by the mouse, the keys or an animation) is the same
// run without the hook, on heights kept from the run before when the formula,
// the limits, the parameters and the grid are the same: so a frame is the
// picture a Start draws for the same fields, by construction.

#include <functional>
#include <optional>
#include <string>

#include "plot/PictureOptions.h"
#include "plot/SurfaceHeights.h"
#include "view/View3D.h"

namespace zsurf {

// Everything a run reads from the control panel, read and checked before the
// run starts.
struct PlotFields {
  double ViewX1 = 0, ViewX2 = 0, ViewY1 = 0, ViewY2 = 0;  // the scale window
  FunctionLimits Limits;
  double Alfa = 0, Beta = 0;  // horizontal and vertical viewing angle, degrees
  std::string Formula;
  FormulaParameters Parameters;
};

enum class HookAnswer { Continue, Stop };
using PolylineHook = std::function<HookAnswer()>;

enum class RunEnd { Done, FormulaError, Stopped };
struct RunOutcome {
  RunEnd End = RunEnd::Done;
  std::string Error;  // the formula message when End is FormulaError
  std::optional<FormulaError> Failure;  // the same message, with its place in the formula
  // With gaps on: the points left out, and the text of the first of them.
  int UndefinedPoints = 0;
  std::string FirstUndefined;
};

// One drawing run with every option off, evaluating afresh.
RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PolylineHook& afterPolyline);

// One drawing run. Stores the scale window and the parameters into the view,
// then draws, evaluating what heights does not hold yet for these fields. A
// formula message ends the run before the line being sampled is drawn; the
// lines drawn before stay. The hook (when there is one) runs after every
// polyline, and its Stop ends the run after the polyline just drawn. A
// floating-point fault propagates as FloatingPointFault, leaving what was
// drawn. Nothing is repainted here: that is the hook's and the caller's
// business.
RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PictureOptions& options,
                       SurfaceHeights& heights, const PolylineHook& afterPolyline);

// The part of a run after the heights are known: the grid's polylines as the
// options want them. The readable options (hidden lines, colour, box) have a
// drawing of their own; this is the plain one.
RunOutcome DrawGridLines(View3D& view, const PictureOptions& options, SurfaceHeights& heights,
                         const PolylineHook& afterPolyline);

// How a run ends where the evaluation stopped at heights' failed line: a
// formula message ends it, a fault propagates, as when the point was first
// evaluated.
RunOutcome FailedRun(const SurfaceHeights& heights);

// The rectangle of the viewing plane that the surface's points occupy, seen
// from the fields' angles; nothing when no point is defined. Evaluates what
// heights does not hold yet; leaves the raster as it is.
struct PlaneBounds {
  double UMin = 0, UMax = 0, VMin = 0, VMax = 0;
};
std::optional<PlaneBounds> ProjectedBounds(View3D& view, const PlotFields& fields,
                                           const PictureOptions& options, SurfaceHeights& heights);

}  // namespace zsurf
