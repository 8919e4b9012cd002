/*
 * Samples the formula on a 41 by 41 grid, once for each of the two line families, and hands each
 * finished line to the view as one polyline. PrepareView has to run first, since it stores the
 * limits that the samplers read. Compiling and evaluating share one error string, so a message
 * from either ends the run.
 */
#include "panel/PlotDriver.h"

#include <cstdint>

#include "numeric/Numeric.h"

namespace zsurf {

namespace {

constexpr std::uint16_t LinePoints = GridIntervals + 1;

enum class Family { ConstantX, ConstantY };

// The factor 0.025 is one fortieth and has to change together with GridIntervals; limits of -10
// and 10 give a step of 0.5.
double GridStep(double bound1, double bound2) {
  return StoreDouble((Extended{bound2} - bound1) * 0.025L);
}

void PrepareView(View3D& view, const PlotFields& fields, FunctionLimits& limits) {
  view.ViewX1 = fields.ViewX1;
  view.ViewX2 = fields.ViewX2;
  view.ViewY1 = fields.ViewY1;
  view.ViewY2 = fields.ViewY2;
  limits = fields.Limits;

  view.ClearImage(255, 255, 255);
  view.SetViewport(view.ViewX1, view.ViewX2, view.ViewY1, view.ViewY2);
  view.SetProjection(fields.Alfa, fields.Beta);
  view.ColorR = 255;
  view.ColorG = 0;
  view.ColorB = 0;
  view.StepX = GridStep(limits.BoundX1, limits.BoundX2);
  view.StepY = GridStep(limits.BoundY1, limits.BoundY2);
}

// The k-th sample along x, or along y.
double SampleX(const FunctionLimits& limits, int k) {
  return GridSample(limits.BoundX1, limits.BoundX2, k);
}
double SampleY(const FunctionLimits& limits, int k) {
  return GridSample(limits.BoundY1, limits.BoundY2, k);
}

}  // namespace

double GridSample(double bound1, double bound2, int k) {
  // Rounding could leave a computed last sample slightly off the limit, so the limit itself is
  // returned.
  if (k == GridIntervals) return bound2;
  // With limits -10 and 10, k = 10 gives -10 + 20 * 10 / 40 = -5.
  return StoreDouble(bound1 + (Extended{bound2} - bound1) * k / GridIntervals);
}

RunOutcome DrawSurface(View3D& view, const PlotFields& fields, FunctionLimits& limits,
                       const PolylineHook& afterPolyline) {
  PrepareView(view, fields, limits);
  std::string error;
  PostfixProgram program;
  // A compile error stays in error and comes out at the first grid point.
  view.CompileFormula(fields.Formula, error, program);

  for (const Family family : {Family::ConstantX, Family::ConstantY}) {
    const bool constantX = family == Family::ConstantX;
    for (int line = 0; line <= GridIntervals; ++line) {
      // The line's own coordinate is the same at all of its points.
      const double across = constantX ? SampleX(limits, line) : SampleY(limits, line);
      for (int k = 0; k <= GridIntervals; ++k) {
        const double along = constantX ? SampleY(limits, k) : SampleX(limits, k);
        view.VarX = constantX ? across : along;
        view.VarY = constantX ? along : across;
        // EvaluateFormula is passed no coordinates, so VarX and VarY must be set before it is
        // called.
        view.Points[k] = {view.VarX, view.VarY, view.EvaluateFormula(program, error)};
        if (!error.empty()) return {RunEnd::FormulaError, error};
      }
      view.DrawPolyline(view.Points, LinePoints, view.ColorR, view.ColorG, view.ColorB);
      if (afterPolyline() == HookAnswer::Stop) return {RunEnd::Stopped, {}};
    }
  }
  return {RunEnd::Done, {}};
}

}  // namespace zsurf
