/*
 * Runs one picture from its fields to its end. The first step prepares the view, the heights and
 * the context and builds the layers; every later step picks up at the layer reached and goes on
 * until a polyline is drawn, a surface fails or no layer is left. The context carries the surfaces
 * between the layers, and the one it has in focus is the one a failure is reported for. The free
 * functions run a drawing to its end in a loop, or evaluate heights on their own to find the
 * height factor and the projected bounds.
 */
#include "plot/PlotDriver.h"

#include <algorithm>

#include "numeric/FloatingPointFault.h"
#include "plot/ZScale.h"
#include "view/VectorUnits.h"

namespace zsurf {

namespace {

// What a set of heights is evaluated for. A further surface takes the same source with only the
// formula replaced, which keeps all surfaces on one grid, one set of limits and one set of
// parameters.
SurfaceHeights::Source SourceOf(const PlotFields& fields, const PictureOptions& options) {
  return {fields.Formula, fields.Limits, fields.Parameters, options.GridLines, options.Gaps};
}

// Splits the range into two ends that are both present or both absent; with no defined point,
// DrawnZScale gets neither.
double ZScaleFor(const ZScaleChoice& choice, const FunctionLimits& limits,
                 const std::optional<HeightRange>& heights) {
  if (!heights) return DrawnZScale(choice, limits, std::nullopt, std::nullopt);
  return DrawnZScale(choice, limits, heights->low, heights->high);
}

// The buffers of drawings whose owner keeps none.
PictureScratch& SharedScratch() {
  static thread_local PictureScratch scratch;
  return scratch;
}

}  // namespace

// A hidden surface is skipped but keeps its place and its number: of three with the second hidden,
// the result holds numbers 1 and 3. The pointers returned stay good when the scratch later grows,
// since the vector moves its owning pointers and not the surfaces they own.
std::vector<std::pair<FurtherScratch*, int>> PrepareFurther(PictureScratch& scratch,
                                                            const PlotFields& fields,
                                                            const PictureOptions& options) {
  std::vector<std::pair<FurtherScratch*, int>> shown;
  const std::size_t further = std::min(options.Further.size(), std::size_t(SurfacesMost - 1));
  // Only ever grown, so that a surface taken out of the options and put back finds its buffers
  // again.
  if (scratch.further.size() < further) scratch.further.resize(further);
  for (std::size_t n = 0; n < further; ++n) {
    if (!options.Further[n].Shown) continue;
    if (!scratch.further[n]) scratch.further[n] = std::make_unique<FurtherScratch>();
    FurtherScratch& surface = *scratch.further[n];
    SurfaceHeights::Source source = SourceOf(fields, options);
    source.Formula = options.Further[n].Formula;
    surface.heights.Prepare(source);
    shown.emplace_back(&surface, int(n) + 1);
  }
  return shown;
}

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
  // A fitted height scale is known once the heights are: set again below.
  view_.SetProjection(fields_.Alfa, fields_.Beta, options_.ZScale.Fit ? 1 : options_.ZScale.Factor);
  view_.ColorR = 255;
  view_.ColorG = 0;
  view_.ColorB = 0;
  heights_.Prepare(SourceOf(fields_, options_));
  const std::vector<std::pair<FurtherScratch*, int>> further =
      PrepareFurther(scratch_, fields_, options_);
  if (options_.NeedsEveryHeightFirst()) {
    // Evaluated here, ahead of the colour scale and the fitted factor below, which are both worked
    // out from these heights.
    heights_.EvaluateLinesBefore(heights_.Lines());
    for (const auto& [surface, number] : further) {
      surface->heights.EvaluateLinesBefore(surface->heights.Lines());
    }
  }
  if (options_.Colour) {
    // The bar's labels span every surface's heights, as its scale does.
    std::optional<HeightRange> scale = scratch_.heightRange.For(heights_);
    for (const auto& [surface, number] : further) {
      scale = Joined(scale, surface->heightRange.For(surface->heights));
    }
    LeaveOutColourBar(view_, scale);
  }

  context_ = std::make_unique<PictureContext>(view_, options_, heights_, scratch_);
  // Read once, here: DrawInOneGo has no effect on a drawing that has already made its first step.
  context_->fillsPoints = !inOneGo_;
  context_->drawnWhole = inOneGo_;
  for (const auto& [surface, number] : further) {
    context_->AddSurface(*surface, number);
  }
  if (options_.ZScale.Fit) {
    const std::optional<HeightRange> drawn = HeightsOfSurfaces(context_->surfaces);
    view_.SetProjection(fields_.Alfa, fields_.Beta,
                        ZScaleFor(options_.ZScale, fields_.Limits, drawn));
  }
  // Must follow the last SetProjection: the viewing direction is read from the view, and each grid
  // keeps its points as projected, so a later change of the height factor would leave them out of
  // date.
  for (const PictureContext::Surface& surface : context_->surfaces) {
    surface.grid->Reset(surface.heights->Lines(), ViewingDirection(view_));
  }
  layers_ = LayersFor(options_);
}

// The state leaves Ready before Prepare runs, and a fault in either part marks the drawing ended
// before it goes on to the caller, so a further call returns false and draws nothing.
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

// Layers that draw no polylines run through within one step, together with the next polyline or
// with the end of the picture. The step that returns false may therefore still have drawn layers,
// those after the last polyline.
bool PlotDrawing::StepLayers() {
  while (layer_ < layers_.size()) {
    PictureLayer& layer = *layers_[layer_];
    const LayerStep step = layer.DrawNext(*context_);
    if (step == LayerStep::Failed) return Fail();
    if (step == LayerStep::Finished) {
      ++layer_;
      if (PictureRecorder* recorder = view_.Recorder()) recorder->LayerEnd();
    }
    // Tested after the layer may have been left: a polyline layer that answers Finished has its
    // last call counted as a polyline too.
    if (layer.DrawsPolylines()) {
      ++polylines_;
      return true;
    }
  }
  // A surface that failed where no layer met its failure (the filled
  // surface without its mesh draws the cells before it and stops there).
  for (std::size_t s = 0; s < context_->surfaces.size(); ++s) {
    if (context_->surfaces[s].heights->FailedLine()) {
      // Fail and Outcome both read the surface in focus, so the focus must be on the failed one
      // before either runs.
      context_->Focus(int(s));
      return Fail();
    }
  }
  state_ = State::Done;
  return false;
}

// Ends the drawing with the failure of the surface in focus.
bool PlotDrawing::Fail() {
  const PointFailure& failure = context_->Heights().Failure();
  // Set before the fault is raised, since nothing after that line runs in that case. A formula
  // message raises nothing and ends the drawing through the false returned.
  state_ = failure.Fault ? State::Faulted : State::FormulaError;
  if (failure.Fault) RaiseFault(*failure.Fault);
  return false;
}

void PlotDrawing::Stop() {
  // An ending already reached is kept, so a late Stop does not hide a formula message or a
  // finished picture.
  if (!Ended()) state_ = State::Stopped;
}

RunOutcome PlotDrawing::Outcome() const {
  RunOutcome outcome;
  outcome.End = state_ == State::Done           ? RunEnd::Done
                : state_ == State::FormulaError ? RunEnd::FormulaError
                                                : RunEnd::Stopped;
  // No context exists before the first step, or where Prepare faulted early; only the formula
  // field's heights can be asked then.
  if (!context_) {
    outcome.UndefinedPoints = heights_.UndefinedPoints();
    if (outcome.UndefinedPoints > 0) outcome.FirstUndefined = heights_.FirstUndefined().Text();
    return outcome;
  }
  if (state_ == State::FormulaError) {
    const SurfaceHeights& failed = context_->Heights();
    outcome.Error = failed.Failure().Text();
    outcome.Failure = failed.Failure().Error;
    outcome.FailedSurface = context_->surfaces[context_->Focused()].number;
  }
  for (const PictureContext::Surface& surface : context_->surfaces) {
    const int left = surface.heights->UndefinedPoints();
    // The text comes from the first surface that has gaps, the count from all: with 0, 3 and 2
    // points left out, the text is the second surface's and the count is 5.
    if (left > 0 && outcome.UndefinedPoints == 0) {
      outcome.FirstUndefined = surface.heights->FirstUndefined().Text();
    }
    outcome.UndefinedPoints += left;
  }
  outcome.Meetings = context_->meetings;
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
    // After a Stop the next Step returns false, which ends the loop. The hook is not called for
    // that last step.
    if (afterPolyline && afterPolyline() == HookAnswer::Stop) drawing.Stop();
  }
  return drawing.Outcome();
}

double PictureZScale(const PlotFields& fields, const PictureOptions& options,
                     SurfaceHeights& heights) {
  // Without Fit the factor needs no heights, and those passed in are left untouched.
  if (!options.ZScale.Fit) return options.ZScale.Factor;
  heights.Prepare(SourceOf(fields, options));
  heights.EvaluateLinesBefore(heights.Lines());
  HeightRangeCache cache;
  // A copy, because the same cache serves the further surfaces below and its result is a reference
  // into the cache.
  std::optional<HeightRange> drawn = cache.For(heights);
  const std::size_t further = std::min(options.Further.size(), std::size_t(SurfacesMost - 1));
  for (std::size_t n = 0; n < further; ++n) {
    if (!options.Further[n].Shown) continue;
    SurfaceHeights surface;
    SurfaceHeights::Source source = SourceOf(fields, options);
    source.Formula = options.Further[n].Formula;
    surface.Prepare(source);
    surface.EvaluateLinesBefore(surface.Lines());
    const std::optional<HeightRange>& range = cache.For(surface);
    if (!range) continue;
    // Widens the range so far: 0 to 2 joined with -1 to 1 gives -1 to 2. A surface without a
    // defined point was passed over above.
    drawn = drawn
                ? HeightRange{std::min(drawn->low, range->low), std::max(drawn->high, range->high)}
                : *range;
  }
  return ZScaleFor(options.ZScale, fields.Limits, drawn);
}

std::optional<PlaneBounds> ProjectedBounds(View3D& view, const PlotFields& fields,
                                           const PictureOptions& options, SurfaceHeights& heights,
                                           PictureScratch* scratch) {
  heights.Prepare(SourceOf(fields, options));
  heights.EvaluateLinesBefore(heights.Lines());
  // The view keeps this projection after the call.
  view.SetProjection(fields.Alfa, fields.Beta, PictureZScale(fields, options, heights));
  std::vector<SurfaceHeights*> surfaces = {&heights};
  if (scratch) {
    for (const auto& [surface, number] : PrepareFurther(*scratch, fields, options)) {
      surfaces.push_back(&surface->heights);
    }
  }
  std::optional<PlaneBounds> bounds;
  for (SurfaceHeights* surface : surfaces) {
    surface->EvaluateLinesBefore(surface->Lines());
    // Bounded by the lines evaluated, which may be fewer than the grid's where the evaluation
    // failed.
    for (int i = 0; i < surface->EvaluatedLines(); ++i) {
      for (int k = 0; k < surface->Lines(); ++k) {
        if (!surface->Defined(i, k)) continue;
        const PlanePoint p = view.ProjectPoint({surface->X(i), surface->Y(k), surface->Z(i, k)});
        // The first defined point opens a rectangle of no size, which the others widen: (1, 2) and
        // then (3, -1) give u from 1 to 3 and v from -1 to 2. Starting from zeros would wrongly
        // take in the origin.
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
  }
  return bounds;
}

}  // namespace zsurf
