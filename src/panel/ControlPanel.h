#pragma once
// The control panel: the formula, the two viewing angles, the scale window
// and the function limits, with Start and Exit. The panel creates the view
// window Draw3D with itself and owns it to the end of the program.
//
// Handlers: SetDraw3D (on creation), Plocha (Start), Exit (Exit) and SetY2
// (when the focus leaves EditX1, EditX2, EditY1 or EditBoundX1 for another
// control of the panel). Floating-point faults end the handler in which they
// arise and are reported there; the program carries on.
//
// A click on Start during a drawing abandons that drawing: the running loop
// stops at its next polyline and starts over with the fields read at the
// click. Exit hides the view and asks the application to quit with code 0; a
// running drawing stops at its next polyline. Closing the panel only hides it;
// closing the view ends the program (after a running drawing, which goes on to
// its end).

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include "panel/PlotDriver.h"
#include "view/TDraw3D.h"

class QLabel;

namespace zsurf {

namespace Ui {
class TControl_Panel;
}

// The application's name: the title of fault reports.
inline constexpr char ApplicationName[] = "zsurf";

// What the program's windows share, set once the application object exists:
// the application's name, and Qt's Windows style, the bevelled controls of
// the desktop that the panel's layout was drawn for (lighter to start, too,
// than the default style).
void SetUpApplication();

class TControl_Panel : public QWidget {
  Q_OBJECT

 public:
  explicit TControl_Panel(QWidget* parent = nullptr);
  ~TControl_Panel() override;

  // The view window "Draw3D".
  TDraw3D& View() const { return *Draw3D; }
  bool Drawing() const { return drawing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetDraw3D();
  void Plocha();
  void Exit();
  void SetY2();

  void SetFontSizes();
  static void CondenseToFit(const QList<QLabel*>& labels);
  static QFont Condensed(QFont font, int stretch);
  void WatchUpperYSources();
  void SetY2Reporting();
  std::optional<PlotFields> ReadFields();
  void DrawOnce(PlotFields fields);
  HookAnswer AfterPolyline();

  std::unique_ptr<Ui::TControl_Panel> ui_;
  QSize outerSize_;  // the layout's size, the window's frame included
  std::unique_ptr<TDraw3D> Draw3D;
  FunctionLimits Limits;  // BoundX1 .. BoundY2

  bool upperYPending_ = false;  // a source of SetY2 had the focus since SetY2 last ran
  bool drawing_ = false;
  bool restartRequested_ = false;
  bool exitRequested_ = false;
  PlotFields nextRun_;
};

}  // namespace zsurf
