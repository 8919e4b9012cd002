// The control panel's side of exploring by hand: the view window's requests
// become new field texts and frames drawn from the fields read back.

#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "panel/ControlPanel.h"
#include "panel/FieldText.h"
#include "panel/FormulaErrorShown.h"
#include "panel/MessageDialog.h"
#include "plot/Explore.h"
#include "plot/PanelFields.h"
#include "plot/PointLookup.h"
#include "ui_ControlPanel.h"

namespace zsurf {

void TControl_Panel::Turn(double horizontal, double vertical) {
  if (!Interacting()) return;
  NoteExplore();
  const std::optional<double> alfa = NumberIn(*ui_->EditAlfa);
  const std::optional<double> beta = NumberIn(*ui_->EditBeta);
  // A malformed angle is reported by the frame, as Start reports it.
  if (alfa && horizontal != 0) SetText(*ui_->EditAlfa, TurnedHorizontal(*alfa, horizontal));
  if (beta && vertical != 0) SetText(*ui_->EditBeta, TurnedVertical(*beta, vertical));
  RequestFrame();
}

std::optional<ScaleWindow> TControl_Panel::ShownScaleWindow() const {
  const std::optional<double> x1 = NumberIn(*ui_->EditX1), x2 = NumberIn(*ui_->EditX2);
  const std::optional<double> y1 = NumberIn(*ui_->EditY1), y2 = NumberIn(*ui_->EditY2);
  if (!x1 || !x2 || !y1 || !y2) return std::nullopt;
  return ScaleWindow{*x1, *x2, *y1, *y2};
}

// The new x from, x to and y from; the upper y follows as SetY2 writes it.
void TControl_Panel::SetScaleTexts(const std::string& x1, const std::string& x2,
                                   const std::string& y1) {
  SetText(*ui_->EditX1, x1);
  SetText(*ui_->EditX2, x2);
  SetText(*ui_->EditY1, y1);
  upperYPending_ = true;
}

void TControl_Panel::Zoom(int steps, QPoint at) {
  if (!Interacting()) return;
  NoteExplore();
  if (const std::optional<ScaleWindow> window = ShownScaleWindow()) {
    const Raster& image = Draw3D->Image();
    // The window maps onto the whole raster before the colour bar's columns are left out.
    const PicturePoint p = Draw3D->UnshrunkPoint(at.x(), at.y());
    const auto texts = ZoomedWindow(*window, image.Width(), image.Height(), steps, p.x, p.y);
    if (!texts) {
      // The fields hold the window as it is: nothing to draw, but a word why.
      Note(steps > 0 ? "Zoomed in as far as the fields can hold here."
                     : "Zoomed out as far as the fields can hold.");
      return;
    }
    SetScaleTexts(texts->X1, texts->X2, texts->Y1);
  }
  RequestFrame();
}

// A frame on its way would clear the status line: the note waits for it.
void TControl_Panel::Note(const QString& text) {
  Draw3D->ShowStatus(text);
  statusNote_ = framePending_ || drawing_ ? text : QString();
}

void TControl_Panel::Move(QPoint by) {
  if (!Interacting()) return;
  NoteExplore();
  if (const std::optional<ScaleWindow> window = ShownScaleWindow()) {
    const Raster& image = Draw3D->Image();
    const double shrink = Draw3D->MappingShrink();
    if (const auto texts =
            MovedWindow(*window, image.Width(), image.Height(), by.x() / shrink, by.y() / shrink)) {
      SetScaleTexts(texts->X1, texts->X2, texts->Y1);
    }
  }
  RequestFrame();
}

// The angle and scale texts of the last Start, exactly as they were.
void TControl_Panel::Home() {
  if (!lastStartTexts_) return;
  pendingChange_ = Change::Home;
  QLineEdit* const fields[] = {ui_->EditAlfa, ui_->EditBeta, ui_->EditX1,
                               ui_->EditX2,   ui_->EditY1,   ui_->EditY2};
  for (std::size_t i = 0; i < std::size(fields); ++i) fields[i]->setText((*lastStartTexts_)[i]);
  upperYPending_ = false;
  interactionBroken_ = false;
  RequestFrame();
}

// The scale window that shows every point of the surface, seen from the
// angles as shown: fitted to the whole raster, so that with the colour
// bar's columns left out the surface fits in the columns left of it.
void TControl_Panel::Fit() {
  pendingChange_ = Change::Fit;
  interactionBroken_ = false;
  AbandonDrawing();  // the heights and the projection are the fit's now
  if (upperYPending_ && !SetY2Reporting()) return;
  const std::optional<PlotFields> fields = ReadFields();
  if (!fields) return;
  try {
    const std::optional<PlaneBounds> bounds =
        ProjectedBounds(*Draw3D, *fields, options_, heights_, &scratch_);
    if (!bounds) {
      RequestFrame();  // nothing to fit: the frame shows why
      return;
    }
    const Raster& image = Draw3D->Image();
    if (const auto texts = FittedWindow(bounds->UMin, bounds->UMax, bounds->VMin, bounds->VMax,
                                        image.Width(), image.Height())) {
      SetScaleTexts(texts->X1, texts->X2, texts->Y1);
    }
  } catch (const FloatingPointFault&) {
    // The frame meets the same fault and reports it.
  }
  RequestFrame();
}

// Escape stops what runs, a drawing or Play; with nothing running it takes
// the markers away.
void TControl_Panel::StopDrawing() {
  if (!Drawing() && !Playing()) {
    ClearMarkers();
    return;
  }
  StopPlay();
  AbandonDrawing();
}

// On the heights and the projection of the picture on show, as the status
// line reads them; nothing while a drawing is under way or off the surface.
// The marker goes into the options, which the frame draws it from.
void TControl_Panel::PinMarker(QPoint at) {
  if (drawing_ || !shown_ || heights_.Lines() == 0 || !heights_.CurrentSource()) return;
  const std::optional<PointOnSurface> under = PointUnder(at);
  if (!under) return;
  options_.Markers.push_back({under->point.x, under->point.y, under->number});
  ShowOptionsInMenu();
  pendingChange_ = Change::Pin;
  RequestFrame();
}

void TControl_Panel::ClearMarkers() {
  if (options_.Markers.empty()) return;
  options_.Markers.clear();
  ShowOptionsInMenu();
  if (!shown_) return;
  pendingChange_ = Change::ClearMarkers;
  RequestFrame();
}

// Markers belong to the function they were pinned on: a picture of another
// formula starts without them. Undo and redo bring back markers with their
// formula, and keep them.
void TControl_Panel::DropMarkersOfAnotherFormula(const PlotFields& fields) {
  if (restoring_ || !shown_ || options_.Markers.empty()) return;
  if (fields.Formula == shown_->fields.Formula) return;
  options_.Markers.clear();
  ShowOptionsInMenu();
}

// Requests that arrive before the frame is drawn merge into it; a drawing
// running gives way to it, as to a Start.
void TControl_Panel::RequestFrame() {
  framePending_ = true;
  AbandonDrawing();
  if (!frameTimer_.isActive()) frameTimer_.start();
}

void TControl_Panel::DrawFrameNow() {
  if (!framePending_ || exitRequested_) return;
  AbandonDrawing();
  framePending_ = false;
  if (upperYPending_ && !SetY2Reporting()) {
    BreakInteraction();
    return;
  }
  const std::optional<PlotFields> fields = ReadFields();
  if (!fields) {
    BreakInteraction();
    return;
  }
  DropMarkersOfAnotherFormula(*fields);
  RecordPicture(pendingChange_.value_or(Change::Option));
  Draw3D->show();
  shown_ = ShownPicture{*fields, options_, std::nullopt};
  try {
    const RunOutcome outcome =
        DrawSurface(*Draw3D, *fields, options_, heights_, nullptr, &scratch_);
    ++framesDrawn_;
    Draw3D->RepaintImage();
    ShowRunStatus(outcome, shown_->options);
    if (outcome.End == RunEnd::FormulaError) {
      BreakInteraction();
      ShowRunFormulaError(outcome, *fields, shown_->options);
    } else {
      FormulaDrawn(fields->Formula);
    }
  } catch (const FloatingPointFault& fault) {
    ++framesDrawn_;
    Draw3D->RepaintImage();
    BreakInteraction();
    ShowFaultReport(this, fault);
    // A fault is no formula error: the formula is well formed, and the
    // fault may come as well from the limits or the scale.
    FormulaDrawn(fields->Formula);
  }
}

// After an error the interaction that caused it ends: a drag until its button
// is released, the animation at once; the error was shown once.
void TControl_Panel::BreakInteraction() {
  StopPlay();
  framePending_ = false;
  interactionBroken_ = true;
}

// Play walks t from the start the user typed to "to" and over again. After a
// pause it goes on from where it stopped, over the same range, unless the
// user typed a new t: that is the new start.
void TControl_Panel::TogglePlay() {
  if (Playing()) {
    StopPlay();
    return;
  }
  const std::optional<double> shown = NumberIn(*ui_->EditT);
  const std::optional<double> to = NumberIn(*ui_->EditTEnd);
  QLineEdit* bad = !shown ? ui_->EditT : !to ? ui_->EditTEnd : nullptr;
  if (bad) {
    RefuseNumber(*bad);
    return;
  }
  const bool resuming = playFrom_ && ui_->EditT->text() == playWritten_;
  const double from = resuming ? *playFrom_ : *shown;
  const PlayRange range = PlayRangeOf(from, *to, PlayFrames);
  if (!range.Refusal.empty()) {
    Note(QString::fromStdString(range.Refusal));
    return;
  }
  if (!resuming) {
    playFrom_ = from;
    playT_ = from;
  }
  playTo_ = *to;
  playRange_ = range;
  ++playRun_;  // one Play is one step
  interactionBroken_ = false;
  ui_->Play_Button->setText("Pause");
  playTimer_.start();
}

void TControl_Panel::StopPlay() {
  if (!playTimer_.isActive()) return;
  playTimer_.stop();
  ui_->Play_Button->setText("Play");
}

// Each tick shows the next t, rounded to the step's power of ten.
void TControl_Panel::PlayStep() {
  if (Drawing() || framePending_) return;  // the last frame is not drawn yet
  playT_ = NextPlayT(playT_, *playFrom_, playTo_, playRange_);
  const std::string text = RoundedText(playT_, playRange_.Exponent);
  SetText(*ui_->EditT, text);
  playWritten_ = QString::fromStdString(text);
  pendingChange_ = Change::Play;
  RequestFrame();
}

}  // namespace zsurf
