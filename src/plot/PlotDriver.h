#pragma once
// The surface plot driver without any window. A drawing clears the view's
// raster, sets the viewport, the projection and the red line colour,
// compiles the formula once and draws the picture's layers in order (see
// PictureLayers.h): with every option off, two families of grid lines over
// the function limits, first the lines of constant x, each running along y,
// then the lines of constant y, each running along x.
//
// A drawing is an object that its owner steps, one polyline a step: a Start
// shows the picture and serves pending events between steps, and can stop
// or abandon the drawing there. A frame (a picture made by the mouse, the
// keys or an animation) is the same drawing stepped to its end at once, on
// heights kept from the picture before when the formula, the limits, the
// parameters and the grid are the same: so a frame is the picture a Start
// draws for the same fields, by construction.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plot/PictureLayers.h"
#include "plot/PictureOptions.h"
#include "plot/SurfaceHeights.h"
#include "view/View3D.h"

namespace zsurf {

// Everything a drawing reads from the control panel, read and checked before
// it starts.
struct PlotFields {
  double ViewX1 = 0, ViewX2 = 0, ViewY1 = 0, ViewY2 = 0;  // the scale window
  FunctionLimits Limits;
  double Alfa = 0, Beta = 0;  // horizontal and vertical viewing angle, degrees
  std::string Formula;
  FormulaParameters Parameters;
};

enum class RunEnd { Done, FormulaError, Stopped };
struct RunOutcome {
  RunEnd End = RunEnd::Done;
  std::string Error;                    // the formula message when End is FormulaError
  std::optional<FormulaError> Failure;  // the same message, with its place in the formula
  // Whose formula the message is from: 0 for the formula field, n for the
  // n-th further surface (PictureOptions::Further[n - 1]).
  int FailedSurface = 0;
  // Pairs of shown surfaces that meet in no curve although they touch or
  // coincide: "surfaces 1 and 2 touch", "surfaces 1 and 3 coincide".
  std::vector<std::string> Meetings;
  // With gaps on: the points left out, and the text of the first of them.
  int UndefinedPoints = 0;
  std::string FirstUndefined;
};

class PlotDrawing {
 public:
  enum class State {
    Ready,         // nothing drawn yet: the first step clears and prepares
    Drawing,       // some polylines drawn, more to come
    Done,          // every layer drawn
    FormulaError,  // ended by a formula message; what was drawn before stays
    Stopped,       // stopped by its owner after a polyline
    Faulted,       // ended by a floating-point fault, which Step raised
  };

  // The view, the heights and the scratch outlive the drawing; the fields
  // and the options are its own. Without a scratch of its owner's, the
  // drawing uses its thread's: a drawing suspended between steps needs one
  // that no other drawing uses meanwhile.
  PlotDrawing(View3D& view, const PlotFields& fields, const PictureOptions& options,
              SurfaceHeights& heights, PictureScratch* scratch = nullptr);
  ~PlotDrawing();

  // Draws the next polyline, with what the picture draws before it on the
  // first step, and tells whether it drew one; false once the drawing has
  // ended. A formula message ends it before the line being sampled is drawn;
  // a floating-point fault propagates as FloatingPointFault, leaving what
  // was drawn. Nothing is repainted here.
  bool Step();
  // Ends the drawing after the polyline just drawn.
  void Stop();
  // The view's Points buffer holds each line's points after its step, and
  // each step leaves the picture as the design's drawing has it by then, for
  // a caller that shows or reads them between steps. A caller that never
  // does (a frame, a file: the picture drawn in one go) says so before the
  // first step: the points are left out, and a layer may draw its parts in
  // any order that gives the same picture at the end.
  void DrawInOneGo() { inOneGo_ = true; }

  State state() const { return state_; }
  bool Ended() const { return state_ != State::Ready && state_ != State::Drawing; }
  int Polylines() const { return polylines_; }
  // How the drawing ended (Stopped for a fault) with the gaps it met.
  RunOutcome Outcome() const;

 private:
  void Prepare();
  bool StepLayers();
  bool Fail();

  View3D& view_;
  const PlotFields fields_;
  const PictureOptions options_;
  SurfaceHeights& heights_;
  PictureScratch& scratch_;
  std::unique_ptr<PictureContext> context_;
  std::vector<std::unique_ptr<PictureLayer>> layers_;
  std::size_t layer_ = 0;
  bool inOneGo_ = false;
  State state_ = State::Ready;
  int polylines_ = 0;
};

enum class HookAnswer { Continue, Stop };
using PolylineHook = std::function<HookAnswer()>;

// One drawing with every option off, evaluating afresh.
RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PolylineHook& afterPolyline);

// One drawing stepped to its end, the hook (when there is one) after every
// polyline; its Stop ends the drawing after the polyline just drawn.
RunOutcome DrawSurface(View3D& view, const PlotFields& fields, const PictureOptions& options,
                       SurfaceHeights& heights, const PolylineHook& afterPolyline,
                       PictureScratch* scratch = nullptr);

// The factor a picture of the fields and options draws its heights at (see
// ZScaleChoice): the options' own, or Fit's over the heights of every shown
// surface, heights holding the formula field's. Evaluates what heights does
// not hold yet, and the further surfaces' heights afresh for Fit.
double PictureZScale(const PlotFields& fields, const PictureOptions& options,
                     SurfaceHeights& heights);

// The rectangle of the viewing plane that the surface's points occupy, seen
// from the fields' angles at the picture's height scale; nothing when no
// point is defined. Evaluates what heights does not hold yet; leaves the
// raster as it is.
struct PlaneBounds {
  double UMin = 0, UMax = 0, VMin = 0, VMax = 0;
};
// With a scratch, the further surfaces shown count too, their heights kept
// in it as a drawing keeps them.
std::optional<PlaneBounds> ProjectedBounds(View3D& view, const PlotFields& fields,
                                           const PictureOptions& options, SurfaceHeights& heights,
                                           PictureScratch* scratch = nullptr);

// The further surfaces the options show, their heights in the scratch
// prepared for the fields (kept where they already are), each with its
// number (n for PictureOptions::Further[n - 1]).
std::vector<std::pair<FurtherScratch*, int>> PrepareFurther(PictureScratch& scratch,
                                                            const PlotFields& fields,
                                                            const PictureOptions& options);

}  // namespace zsurf
