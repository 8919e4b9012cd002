#include "plot/PlotDriver.h"

#include <algorithm>
#include <cstdint>

#include "numeric/Numeric.h"
#include "plot/ReadableSurface.h"

namespace zsurf {

namespace {

enum class Family { ConstantX, ConstantY };

// A fortieth of the range for the classic grid, with the constant held in
// extended precision; an interval's width for the others.
double GridStep(double bound1, double bound2, int lines) {
  const Extended range = Extended{bound2} - bound1;
  return StoreDouble(lines == GridIntervals + 1 ? range * 0.025L : range / (lines - 1));
}

void SetParameters(View3D& view, const FormulaParameters& parameters) {
  view.VarK = parameters.K;
  view.VarN = parameters.N;
  view.VarR = parameters.R;
  view.VarS = parameters.S;
  view.VarT = parameters.T;
  view.VarZ = parameters.Z;
}

SurfaceHeights::Source SourceOf(const PlotFields& fields, const PictureOptions& options) {
  return {fields.Formula, fields.Limits, fields.Parameters, options.GridLines, options.Gaps};
}

void PrepareView(View3D& view, const PlotFields& fields, int lines) {
  view.ViewX1 = fields.ViewX1;
  view.ViewX2 = fields.ViewX2;
  view.ViewY1 = fields.ViewY1;
  view.ViewY2 = fields.ViewY2;

  view.ClearImage(255, 255, 255);
  view.SetViewport(view.ViewX1, view.ViewX2, view.ViewY1, view.ViewY2);
  view.SetProjection(fields.Alfa, fields.Beta);
  view.ColorR = 255;
  view.ColorG = 0;
  view.ColorB = 0;
  view.StepX = GridStep(fields.Limits.BoundX1, fields.Limits.BoundX2, lines);
  view.StepY = GridStep(fields.Limits.BoundY1, fields.Limits.BoundY2, lines);
  SetParameters(view, fields.Parameters);
}

RunOutcome Ended(RunEnd end, std::string error = {}) {
  RunOutcome outcome;
  outcome.End = end;
  outcome.Error = std::move(error);
  return outcome;
}

// Draws the points of one line in the view's buffer; with gaps, only the runs
// of defined points, so that no segment touches a point left out.
void DrawGridLine(View3D& view, const SurfaceHeights& heights, Family family, int line) {
  const int count = heights.Lines();
  const bool constantX = family == Family::ConstantX;
  int runStart = 0;
  for (int k = 0; k <= count; ++k) {
    const bool defined =
        k < count && (constantX ? heights.Defined(line, k) : heights.Defined(k, line));
    if (defined) {
      const int i = constantX ? line : k, j = constantX ? k : line;
      view.Points[k - runStart] = {heights.X(i), heights.Y(j), heights.Z(i, j)};
      continue;
    }
    if (k > runStart) {
      view.DrawPolyline(view.Points, std::uint16_t(k - runStart), view.ColorR, view.ColorG,
                        view.ColorB);
    }
    runStart = k + 1;
  }
}

RunOutcome WithGaps(RunOutcome outcome, const SurfaceHeights& heights) {
  outcome.UndefinedPoints = heights.UndefinedPoints();
  if (outcome.UndefinedPoints > 0) outcome.FirstUndefined = heights.FirstUndefined().Text();
  return outcome;
}

}  // namespace

RunOutcome FailedRun(const SurfaceHeights& heights) {
  const PointFailure& failure = heights.Failure();
  if (failure.Fault) RaiseFault(*failure.Fault);
  RunOutcome outcome = Ended(RunEnd::FormulaError, failure.Text());
  outcome.Failure = failure.Error;
  return outcome;
}

RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PolylineHook& afterPolyline) {
  SurfaceHeights heights;
  return DrawSurface(view, fields, PictureOptions{}, heights, afterPolyline);
}

RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PictureOptions& options,
                       SurfaceHeights& heights, const PolylineHook& afterPolyline) {
  PrepareView(view, fields, options.GridLines);
  heights.Prepare(view, SourceOf(fields, options));
  if (options.NeedsEveryHeightFirst()) {
    heights.EvaluateLinesBefore(view, heights.Lines());
    return WithGaps(DrawReadableSurface(view, options, heights, afterPolyline), heights);
  }
  return WithGaps(DrawGridLines(view, options, heights, afterPolyline), heights);
}

RunOutcome DrawGridLines(View3D& view, const PictureOptions&, SurfaceHeights& heights,
                         const PolylineHook& afterPolyline) {
  for (const Family family : {Family::ConstantX, Family::ConstantY}) {
    for (int line = 0; line < heights.Lines(); ++line) {
      if (family == Family::ConstantX) {
        heights.EvaluateLinesBefore(view, line + 1);
        if (heights.FailedLine() == line) return FailedRun(heights);
      }
      DrawGridLine(view, heights, family, line);
      if (afterPolyline && afterPolyline() == HookAnswer::Stop) return Ended(RunEnd::Stopped);
    }
  }
  return Ended(RunEnd::Done);
}

std::optional<PlaneBounds> ProjectedBounds(View3D& view, const PlotFields& fields,
                                           const PictureOptions& options, SurfaceHeights& heights) {
  view.SetProjection(fields.Alfa, fields.Beta);
  SetParameters(view, fields.Parameters);
  heights.Prepare(view, SourceOf(fields, options));
  heights.EvaluateLinesBefore(view, heights.Lines());
  std::optional<PlaneBounds> bounds;
  for (int i = 0; i < heights.EvaluatedLines(); ++i) {
    for (int k = 0; k < heights.Lines(); ++k) {
      if (!heights.Defined(i, k)) continue;
      const PlanePoint p = view.ProjectPoint({heights.X(i), heights.Y(k), heights.Z(i, k)});
      if (!bounds) {
        bounds = PlaneBounds{p.u, p.u, p.v, p.v};
        continue;
      }
      bounds->UMin = std::min(bounds->UMin, p.u);
      bounds->UMax = std::max(bounds->UMax, p.u);
      bounds->VMin = std::min(bounds->VMin, p.v);
      bounds->VMax = std::max(bounds->VMax, p.v);
    }
  }
  return bounds;
}

}  // namespace zsurf
