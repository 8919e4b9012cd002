#include "plot/PlotDriver.h"

#include <algorithm>

#include "numeric/FloatingPointFault.h"
#include "view/VectorUnits.h"

namespace zsurf {

namespace {

SurfaceHeights::Source SourceOf(const PlotFields& fields, const PictureOptions& options) {
  return {fields.Formula, fields.Limits, fields.Parameters, options.GridLines, options.Gaps};
}

// The buffers of drawings whose owner keeps none.
PictureScratch& SharedScratch() {
  static thread_local PictureScratch scratch;
  return scratch;
}

}  // namespace

PlotDrawing::PlotDrawing(View3D& view, const PlotFields& fields, const PictureOptions& options,
                         SurfaceHeights& heights, PictureScratch* scratch)
    : view_(view),
      fields_(fields),
      options_(options),
      heights_(heights),
      scratch_(scratch ? *scratch : SharedScratch()) {}

PlotDrawing::~PlotDrawing() = default;

// The design's run: the scale window into the view, the raster cleared, the
// viewport, the projection and the colour set, the formula compiled with
// the parameters. A fault in the viewport leaves the raster cleared.
void PlotDrawing::Prepare() {
  view_.ViewX1 = fields_.ViewX1;
  view_.ViewX2 = fields_.ViewX2;
  view_.ViewY1 = fields_.ViewY1;
  view_.ViewY2 = fields_.ViewY2;
  view_.ClearImage(255, 255, 255);
  view_.SetViewport(view_.ViewX1, view_.ViewX2, view_.ViewY1, view_.ViewY2);
  view_.SetProjection(fields_.Alfa, fields_.Beta);
  view_.ColorR = 255;
  view_.ColorG = 0;
  view_.ColorB = 0;
  heights_.Prepare(SourceOf(fields_, options_));
  if (options_.NeedsEveryHeightFirst()) heights_.EvaluateLinesBefore(heights_.Lines());
  if (options_.Colour) LeaveOutColourBar(view_, scratch_.heightRange.For(heights_));

  context_ = std::make_unique<PictureContext>(view_, options_, heights_, scratch_);
  context_->fillsPoints = !inOneGo_;
  context_->drawnWhole = inOneGo_;
  scratch_.grid.Reset(heights_.Lines(), ViewingDirection(view_));
  layers_ = LayersFor(options_);
}

bool PlotDrawing::Step() {
  if (Ended()) return false;
  // Whatever the windows drew since the last step (through Qt's wide code)
  // must not slow this one.
  ClearUpperVectorHalves();
  try {
    if (state_ == State::Ready) {
      state_ = State::Drawing;
      Prepare();
    }
    return StepLayers();
  } catch (const FloatingPointFault&) {
    state_ = State::Faulted;
    throw;
  }
}

bool PlotDrawing::StepLayers() {
  while (layer_ < layers_.size()) {
    PictureLayer& layer = *layers_[layer_];
    const LayerStep step = layer.DrawNext(*context_);
    if (step == LayerStep::Failed) {
      const PointFailure& failure = heights_.Failure();
      state_ = failure.Fault ? State::Faulted : State::FormulaError;
      if (failure.Fault) RaiseFault(*failure.Fault);
      return false;
    }
    if (step == LayerStep::Finished) {
      ++layer_;
      if (PictureRecorder* recorder = view_.Recorder()) recorder->LayerEnd();
    }
    if (layer.DrawsPolylines()) {
      ++polylines_;
      return true;
    }
  }
  state_ = State::Done;
  return false;
}

void PlotDrawing::Stop() {
  if (!Ended()) state_ = State::Stopped;
}

RunOutcome PlotDrawing::Outcome() const {
  RunOutcome outcome;
  outcome.End = state_ == State::Done           ? RunEnd::Done
                : state_ == State::FormulaError ? RunEnd::FormulaError
                                                : RunEnd::Stopped;
  if (state_ == State::FormulaError) {
    outcome.Error = heights_.Failure().Text();
    outcome.Failure = heights_.Failure().Error;
  }
  outcome.UndefinedPoints = heights_.UndefinedPoints();
  if (outcome.UndefinedPoints > 0) outcome.FirstUndefined = heights_.FirstUndefined().Text();
  return outcome;
}

RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PolylineHook& afterPolyline) {
  SurfaceHeights heights;
  return DrawSurface(view, fields, PictureOptions{}, heights, afterPolyline);
}

RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PictureOptions& options,
                       SurfaceHeights& heights, const PolylineHook& afterPolyline,
                       PictureScratch* scratch) {
  PlotDrawing drawing(view, fields, options, heights, scratch);
  if (!afterPolyline) drawing.DrawInOneGo();
  while (drawing.Step()) {
    if (afterPolyline && afterPolyline() == HookAnswer::Stop) drawing.Stop();
  }
  return drawing.Outcome();
}

std::optional<PlaneBounds> ProjectedBounds(View3D& view, const PlotFields& fields,
                                           const PictureOptions& options, SurfaceHeights& heights) {
  view.SetProjection(fields.Alfa, fields.Beta);
  heights.Prepare(SourceOf(fields, options));
  heights.EvaluateLinesBefore(heights.Lines());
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
