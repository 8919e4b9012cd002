#pragma once
// The control panel: the formula, the two viewing angles, the scale window,
// the function limits and the parameters, with Start, Exit and Play. The
// panel creates the view window Draw3D with itself and owns it to the end of
// the program.
//
// Handlers: SetDraw3D (on creation), Plocha (Start, or Enter in any field),
// Exit (Exit), SetY2 (when the focus leaves EditX1, EditX2, EditY1 or
// EditBoundX1 for another control of the panel). Floating-point faults end
// the handler in which they arise and are reported there; the program
// carries on.
//
// A Start's drawing grows one polyline at a time: the event loop steps it,
// and shows the picture and serves the pending events after each polyline.
// A click on Start during a drawing abandons that drawing, which draws
// nothing more, and starts over with the fields read at the click. Exit hides
// the view and asks the application to quit with code 0; a running drawing
// ends after the polyline on show. Closing the panel only hides it; closing
// the view ends the program (after a running drawing, which goes on to its
// end).
//
// Exploring by hand: the view window's mouse and keys ask the panel to turn,
// zoom or move; the panel writes the new values into the fields, rounded to
// what they show, and draws a frame from the fields read back, as Start
// would. Frames never queue up: requests that arrive while one is pending
// merge into it. A frame's error is shown once and ends the interaction
// that caused it (until the mouse button is released, or Play is pressed
// again).

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panel/ProgramStyle.h"
#include "panel/Settings.h"
#include "panel/TDraw3D.h"
#include "plot/Explore.h"
#include "plot/PanelFieldId.h"
#include "plot/PictureOptions.h"
#include "plot/PlotDriver.h"
#include "plot/PointLookup.h"

class QAction;
class QMenu;
class QLineEdit;
class QPainter;

namespace zsurf {

namespace Ui {
class TControl_Panel;
}
class FormulaHistoryWalk;
class SurfacesDialog;

// The side of the windows' icon, in pixels.
inline constexpr int WindowIconSide = 64;

// What the program's windows share, set once the application object exists:
// the application's and organization's names (which place Qt's settings);
// the icon; Qt's Windows style, the bevelled controls of the
// desktop that the panel's layout was drawn for (lighter to start, too, than
// the default style); and where the layout's font is missing, a sans-serif
// of the same pixel sizes.
void SetUpApplication();

class TControl_Panel : public QWidget {
  Q_OBJECT

 public:
  explicit TControl_Panel(QWidget* parent = nullptr);
  ~TControl_Panel() override;

  // The view window "Draw3D".
  TDraw3D& View() const { return *Draw3D; }
  bool Drawing() const { return drawing_ != nullptr; }
  bool Playing() const { return playTimer_.isActive(); }
  // Play runs t over its range in this many frames.
  static constexpr int PlayFrames = 100;
  // Frames drawn since start-up.
  long FramesDrawn() const { return framesDrawn_; }

  // The fields' texts as they show, whether or not Start has read them.
  QString FieldText(PanelField field) const;
  // Writes the text as a program would, not as typing does: no drawing, and
  // the upper y is not computed again from it.
  void SetFieldText(PanelField field, const QString& text);

  const PictureOptions& Options() const { return options_; }
  // Takes new options for the session, and the View menu marks them; the
  // picture on show is drawn again with them when there is one.
  void SetOptions(const PictureOptions& options);

  // Opens the session in the file: every field takes its text (the start-up
  // text where it names none) and the options take its options, then the
  // picture is drawn as Start draws it. A file that is refused changes
  // nothing; the error names the file and the line.
  QString OpenSession(const QString& path);
  // Writes the fields' texts and the options into the file; empty, or why not.
  QString SaveSession(const QString& path);
  // The sessions opened or saved last, most recent first, in this run and
  // the ones before.
  const QStringList& RecentSessions() const { return settings_.RecentSessions(); }
  static constexpr int RecentSessionCount = Settings::SessionLimit;
  // The formulas drawn without a formula error, most recent first, in this
  // run and the ones before: what Up and Down in the formula field walk.
  const QStringList& FormulaHistory() const { return settings_.Formulas(); }

  // The steps that Edit > Undo and Redo go over.
  QUndoStack& UndoSteps() { return undo_; }
  // Frames of turning, zooming or moving that follow each other within this
  // time are one step, as are those of one drag.
  static constexpr int BurstMilliseconds = 700;

  // What the picture depends on: every field's text and the View options.
  struct PanelState {
    std::array<QString, PanelFieldCount> texts;
    PictureOptions options;
    bool operator==(const PanelState&) const = default;
  };
  enum class Change {
    Start,
    Explore,
    Option,
    Home,
    Fit,
    Play,
    Session,
    Pin,
    ClearMarkers,
    Surfaces
  };

  // View > Surfaces...: the window of the further surfaces, shown and raised.
  void ShowSurfaces();
  // Takes these further surfaces, one step of undo, and draws the picture on
  // show again with them when there is one, as a View option does.
  void SetFurtherSurfaces(const std::vector<FurtherSurface>& further);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetDraw3D();
  void Plocha();
  void Exit();
  void SetY2();

  void BuildMenus();
  void BuildSessionMenu(QMenu& file);
  void BuildEditMenu();
  friend class StateChange;
  PanelState CurrentState() const;
  // Records a step when the picture about to be drawn depends on other texts
  // or options than the last one: of this kind, unless an action said which.
  void RecordPicture(Change kind);
  // Writes the texts and options back and draws as Start does.
  void RestoreState(const PanelState& state);
  void NoteExplore();
  void ShowRecentSessions();
  void RememberSession(const QString& path);
  // A picture was drawn from the formula without a formula error.
  void FormulaDrawn(const std::string& formula);
  // Where the file dialog opens: where it opened last, else the current folder.
  QString DialogFolder(Settings::Folder dialog) const;
  void OpenSessionReporting(const QString& path);
  void BuildOptionMenu();
  void ShowOptionsInMenu();
  // View > Height scale: true, fit, or a factor typed into a dialog.
  void BuildZScaleMenu();
  void ShowZScaleInMenu();
  void AskZScale();
  QLineEdit& FieldEdit(PanelField field) const;
  void WatchUpperYSources();
  void GuardFields();
  bool SetY2Reporting();
  std::optional<PlotFields> ReadFields();
  void RefuseNumber(QLineEdit& edit);
  void StartDrawing(const PlotFields& fields);
  void StepDrawing();
  void DrawNextPolyline();
  void EndDrawing(const std::optional<FloatingPointFault>& fault = std::nullopt);
  void AbandonDrawing();
  // What a drawing's outcome leaves in the status line: the points left
  // out, the further surface whose formula stopped it, and the surfaces that
  // meet without a curve.
  void ShowRunStatus(const RunOutcome& outcome, const PictureOptions& options);
  // A run's formula message and where it is: in the formula field, or in the
  // further surface's row of View > Surfaces.
  void ShowRunFormulaError(const RunOutcome& outcome, const PlotFields& fields,
                           const PictureOptions& options);
  SurfacesDialog& Surfaces();
  // The status line: the surface's point under the pointer while it is over
  // the picture, else what the last drawing left there.
  void ShowPointUnder(QPoint at);
  void ShowDrawingStatus();
  // The picture's menu at the pointer: copies the point under it as text.
  void ShowPictureMenu(QPoint at, QPoint global);
  // The point under the pixel as the status line writes it.
  // The point under the pointer on the nearest surface of the picture on
  // show, with that surface's formula and number (0 the formula field's).
  struct PointOnSurface {
    SurfacePointUnder point;
    int number = 0;
    std::string formula;
  };
  std::optional<PointOnSurface> PointUnder(QPoint at);
  QString PointTextAt(QPoint at);

  // Exploring by hand.
  void Turn(double horizontal, double vertical);
  void Zoom(int steps, QPoint at);
  void Move(QPoint by);
  void Home();
  void Fit();
  void StopDrawing();
  // Markers: a click pins one at the surface's point under it; Escape (with
  // nothing running) and View > Clear markers take them all away. A picture
  // of another formula than the one on show leaves them out.
  void PinMarker(QPoint at);
  void ClearMarkers();
  void DropMarkersOfAnotherFormula(const PlotFields& fields);
  void SetScaleTexts(const std::string& x1, const std::string& x2, const std::string& y1);
  std::optional<ScaleWindow> ShownScaleWindow() const;
  bool Interacting() const { return !interactionBroken_; }
  void RequestFrame();
  void DrawFrameNow();
  void BreakInteraction();
  void TogglePlay();
  void StopPlay();
  void PlayStep();
  void Note(const QString& text);

  // The picture out: copy, save, print; and the Help menu.
  void CopyPicture();
  void SavePicture();
  void PrintPicture();
  void ShowAbout();
  void ShowMouseAndKeys();
  bool SavePictureAs(const QString& path);
  // Play's walk of t from the fields' t to "to" in frames, into a GIF.
  void SaveAnimation();
  bool SaveAnimationAs(const QString& path, const PlotFields& fields, double to, int frames,
                       int delayMs);
  // The surface on show closed into a solid with the default base and size,
  // into an STL or an OBJ.
  void ExportSolid();
  bool ExportSolidAs(const QString& path, const PlotFields& fields, const PictureOptions& options);
  void PaintShownPicture(QPainter& painter);

  std::unique_ptr<Ui::TControl_Panel> ui_;
  QSize outerSize_;  // the layout's size, the window's frame included
  std::unique_ptr<TDraw3D> Draw3D;

  PictureOptions options_;
  // The View menu's items, by the rows of SwitchOptions and CountOptions.
  std::vector<QAction*> switchItems_;
  std::vector<std::vector<QAction*>> countItems_;
  std::vector<QAction*> countSwitchItems_;  // a switched count's switch, else null
  std::vector<QMenu*> countMenus_;
  // A count that is none of the choices (--levels 7) has an item of its own.
  std::vector<QAction*> otherCountItems_;
  QAction* clearMarkersItem_ = nullptr;
  QAction* zScaleTrueItem_ = nullptr;
  QAction* zScaleFitItem_ = nullptr;
  QAction* zScaleFactorItem_ = nullptr;
  SurfacesDialog* surfaces_ = nullptr;  // made when first shown, owned by the view window
  SurfaceHeights heights_;              // of the last picture, reused by frames
  PictureScratch scratch_;              // the buffers of the panel's drawings and frames
  SurfacePointFinder pointFinder_;      // the point under the pointer, on the picture on show
  SurfacesPointFinder surfacesFinder_;  // the same, where the picture has several surfaces

  bool upperYPending_ = false;  // a source of SetY2 had the focus since SetY2 last ran
  // The Start's drawing that is growing, stepped by stepTimer_.
  std::unique_ptr<PlotDrawing> drawing_;
  QString drawingStatus_;  // what the last drawing left in the status line
  QTimer stepTimer_;
  // A modal dialog asked for during a drawing holds the drawing until it
  // closes, so that what the dialog acts on (the picture to save or print) is
  // the picture on show when it was asked for.
  class DrawingHeld {
   public:
    explicit DrawingHeld(TControl_Panel& panel) : panel_(panel) { panel_.stepTimer_.stop(); }
    ~DrawingHeld() {
      if (panel_.drawing_) panel_.stepTimer_.start();
    }
    DrawingHeld(const DrawingHeld&) = delete;
    DrawingHeld& operator=(const DrawingHeld&) = delete;

   private:
    TControl_Panel& panel_;
  };
  bool exitRequested_ = false;
  bool quitAfterDrawing_ = false;  // the view was closed during the drawing

  // The angle and scale texts of the last Start, in the order of
  // HomeFields() in the source.
  std::optional<std::array<QString, 6>> lastStartTexts_;
  // What the picture on show was drawn from, for the vector writers, which
  // draw it again: a Start stopped early drew only so many polylines. Nothing
  // before the first Start or frame.
  struct ShownPicture {
    PlotFields fields;
    PictureOptions options;
    std::optional<int> polylines;
  };
  std::optional<ShownPicture> shown_;
  bool framePending_ = false;
  bool interactionBroken_ = false;
  QTimer frameTimer_;
  long framesDrawn_ = 0;

  QUndoStack undo_;
  std::optional<PanelState> drawnState_;  // of the last picture drawn
  std::optional<Change> pendingChange_;   // what the frame requested is
  bool restoring_ = false;
  bool dragEnded_ = false;
  bool lastExploreHeld_ = false;
  long exploreGesture_ = 0;  // the frames of one gesture share it
  long playRun_ = 0;         // and those of one Play this
  QElapsedTimer lastExplore_;

  // What is remembered between runs, read when first needed.
  mutable Settings settings_;
  FormulaHistoryWalk* formulaWalk_ = nullptr;  // owned by the formula field
  QMenu* recentMenu_ = nullptr;

  QTimer playTimer_;
  // The range Play walks: its start as the user typed it, kept while the t
  // field shows what Play wrote there last, and its end.
  std::optional<double> playFrom_;
  double playTo_ = 0, playT_ = 0;
  PlayRange playRange_;
  QString playWritten_;
  // A note for the status line, shown after the next frame too.
  QString statusNote_;
};

}  // namespace zsurf
