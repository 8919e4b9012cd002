#include "panel/ControlPanel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QResource>
#include <algorithm>
#include <functional>
#include <utility>

#include "formula/Messages.h"
#include "formula/PlaceText.h"
#include "numeric/FloatingPointFault.h"
#include "panel/FieldText.h"
#include "panel/FormulaErrorShown.h"
#include "panel/FormulaHistory.h"
#include "panel/LabelFit.h"
#include "panel/MessageDialog.h"
#include "panel/ProgramStyle.h"
#include "panel/SurfacesDialog.h"
#include "panel/VisibleTextValidator.h"
#include "plot/DrawingInputs.h"
#include "plot/GapText.h"
#include "plot/OptionTable.h"
#include "plot/PanelFields.h"
#include "plot/PointLookup.h"
#include "ui_ControlPanel.h"

namespace zsurf {

namespace {

constexpr auto ViewCaption = "Orthographic Projection of z=f(x,y)";
constexpr QPoint PanelPosition(6, 1);
// Right under the panel, whose frame at y 1 is 175 pixels high with the
// parameters' row.
constexpr QPoint ViewPosition(10, 176);
constexpr QSize ImageSize(PictureWidth, PictureHeight);
constexpr int WindowFontPixels = 10;
constexpr int LabelFontPixels = 15;
constexpr int PlayIntervalMs = 20;

void SetPixelSize(QWidget& widget, int pixels) {
  QFont font = widget.font();
  font.setPixelSize(pixels);
  widget.setFont(font);
}

// Deactivating the window or opening a context menu moves no focus within the
// panel.
bool LeavesForAnotherControl(const QEvent& event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Closing the last window asks the application to quit; during a drawing
// the quit waits until the drawing has ended.
class QuitAfterDrawing : public QObject {
 public:
  QuitAfterDrawing(QObject* parent, std::function<bool()> postpone)
      : QObject(parent), postpone_(std::move(postpone)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return watched == QCoreApplication::instance() && event->type() == QEvent::Quit && postpone_();
  }

 private:
  std::function<bool()> postpone_;
};

}  // namespace

void SetUpApplication() {
  QApplication::setApplicationName(ApplicationName);
  // The settings' default place: $XDG_CONFIG_HOME/zsurf/zsurf.conf on Linux.
  QApplication::setOrganizationName(ApplicationName);
  // The windows' icon: the program's icon at 64 x 64, as bare pixels that
  // need no image decoder (a PNG's costs a third of a megabyte at start-up).
  const QResource icon(":/zsurf/zsurf-64.rgba");
  if (icon.compressionAlgorithm() == QResource::NoCompression &&
      icon.size() == WindowIconSide * WindowIconSide * 4) {
    const QImage pixels(icon.data(), WindowIconSide, WindowIconSide, QImage::Format_RGBA8888);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(pixels)));
  }
  QApplication::setStyle(NewProgramStyle());
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
}

namespace {

// The panel is a window of its own: a screen reader announces it as one, not
// as a filler between windows.
QAccessibleInterface* PanelAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String("zsurf::TControl_Panel") && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  return nullptr;
}

}  // namespace

TControl_Panel::TControl_Panel(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TControl_Panel>()),
      settings_([this](const QString& problem) {
        if (Draw3D) Note(problem);
      }) {
  static const bool accessibleInstalled = (QAccessible::installFactory(PanelAccessible), true);
  (void)accessibleInstalled;
  ui_->setupUi(this);
  outerSize_ = size();
  move(PanelPosition);
  // Designer stores fonts in points only; the panel's fonts are given in pixels.
  SetPixelSize(*this, WindowFontPixels);
  const QList<QLabel*> labels = findChildren<QLabel*>();
  for (QLabel* label : labels) SetPixelSize(*label, LabelFontPixels);
  CondenseToFit(labels);
  // The view window is the main window: closing the panel only hides it.
  setAttribute(Qt::WA_QuitOnClose, false);
  WatchUpperYSources();
  GuardFields();
  formulaWalk_ = new FormulaHistoryWalk(
      *ui_->EditRov, [this]() -> const QStringList& { return FormulaHistory(); });
  ui_->Start_Button->setDefault(true);
  connect(ui_->Start_Button, &QPushButton::clicked, this, &TControl_Panel::Plocha);
  connect(ui_->Exit_Button, &QPushButton::clicked, this, &TControl_Panel::Exit);
  connect(ui_->Play_Button, &QPushButton::clicked, this, &TControl_Panel::TogglePlay);
  stepTimer_.setInterval(0);
  connect(&stepTimer_, &QTimer::timeout, this, &TControl_Panel::StepDrawing);
  QCoreApplication::instance()->installEventFilter(new QuitAfterDrawing(this, [this] {
    quitAfterDrawing_ = Drawing();
    return quitAfterDrawing_;
  }));
  frameTimer_.setSingleShot(true);
  frameTimer_.setInterval(0);
  connect(&frameTimer_, &QTimer::timeout, this, &TControl_Panel::DrawFrameNow);
  playTimer_.setInterval(PlayIntervalMs);
  connect(&playTimer_, &QTimer::timeout, this, &TControl_Panel::PlayStep);
  SetDraw3D();
}

TControl_Panel::~TControl_Panel() = default;

// Every field keeps every character it is given (no cut at Qt's default
// length), shows every character it holds, and starts a drawing on Enter.
void TControl_Panel::GuardFields() {
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    KeepVisibleText(*edit);
    connect(edit, &QLineEdit::returnPressed, this, &TControl_Panel::Plocha);
  }
}

void TControl_Panel::WatchUpperYSources() {
  for (QLineEdit* edit : {ui_->EditX1, ui_->EditX2, ui_->EditY1, ui_->EditBoundX1}) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this] { upperYPending_ = true; });
  }
}

bool TControl_Panel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    upperYPending_ = true;
  } else if (event->type() == QEvent::FocusOut && LeavesForAnotherControl(*event)) {
    // A press on Start or Exit moves the focus first; a report shown now
    // would swallow the click. Start runs the pending recomputation itself,
    // and Exit ends the program whatever it would report.
    const QWidget* next = QApplication::focusWidget();
    const bool toButton = next == ui_->Start_Button || next == ui_->Exit_Button;
    if (!(toButton && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)) {
      SetY2Reporting();
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Where the window system knows the frame by the time the panel is shown, the
// client area makes room for it; elsewhere frame and client area coincide.
void TControl_Panel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  resize(outerSize_ - (frameGeometry().size() - size()));
}

void TControl_Panel::SetDraw3D() {
  Draw3D = std::make_unique<TDraw3D>();
  Draw3D->setObjectName("Draw3D");
  Draw3D->setWindowTitle(ViewCaption);
  Draw3D->move(ViewPosition);
  Draw3D->ResizePictureArea(ImageSize);
  Draw3D->SetImageSize(ImageSize.width(), ImageSize.height());
  Draw3D->ClearImage(255, 255, 255);
  BuildMenus();
  connect(Draw3D.get(), &TDraw3D::TurnRequested, this, &TControl_Panel::Turn);
  connect(Draw3D.get(), &TDraw3D::ZoomRequested, this, &TControl_Panel::Zoom);
  connect(Draw3D.get(), &TDraw3D::MoveRequested, this, &TControl_Panel::Move);
  connect(Draw3D.get(), &TDraw3D::HomeRequested, this, &TControl_Panel::Home);
  connect(Draw3D.get(), &TDraw3D::FitRequested, this, &TControl_Panel::Fit);
  connect(Draw3D.get(), &TDraw3D::StopRequested, this, &TControl_Panel::StopDrawing);
  connect(Draw3D.get(), &TDraw3D::DragEnded, this, [this] {
    interactionBroken_ = false;
    dragEnded_ = true;
  });
  connect(Draw3D.get(), &TDraw3D::PointerMoved, this, &TControl_Panel::ShowPointUnder);
  connect(Draw3D.get(), &TDraw3D::PointerLeft, this, &TControl_Panel::ShowDrawingStatus);
  connect(Draw3D.get(), &TDraw3D::MenuRequested, this, &TControl_Panel::ShowPictureMenu);
  connect(Draw3D.get(), &TDraw3D::PinRequested, this, &TControl_Panel::PinMarker);
  Draw3D->show();
}

void TControl_Panel::BuildMenus() {
  QMenu* file = Draw3D->FileMenu();
  BuildSessionMenu(*file);
  file->addSeparator();
  file->addAction("&Copy picture", QKeySequence::Copy, this, &TControl_Panel::CopyPicture);
  file->addAction("&Save picture...", QKeySequence::Save, this, &TControl_Panel::SavePicture);
  file->addAction("Save &animation...", this, &TControl_Panel::SaveAnimation);
  file->addAction("E&xport solid...", this, &TControl_Panel::ExportSolid);
  file->addAction("&Print...", QKeySequence::Print, this, &TControl_Panel::PrintPicture);
  file->addSeparator();
  file->addAction("&Quit", QKeySequence::Quit, this, &TControl_Panel::Exit);

  BuildEditMenu();

  QMenu* view = Draw3D->ViewMenu();
  view->addAction("Control &Panel", this, [this] {
    show();
    raise();
    activateWindow();
  });
  view->addAction("Surf&aces...", this, &TControl_Panel::ShowSurfaces);
  view->addSeparator();
  BuildOptionMenu();
  BuildZScaleMenu();
  view->addSeparator();
  clearMarkersItem_ = view->addAction("Clear mar&kers", this, &TControl_Panel::ClearMarkers);
  ShowOptionsInMenu();

  QMenu* help = Draw3D->HelpMenu();
  help->addAction("&Mouse and keys", QKeySequence::HelpContents, this,
                  &TControl_Panel::ShowMouseAndKeys);
  help->addAction("&About zsurf", this, &TControl_Panel::ShowAbout);
}

// One item per switch, then one submenu per count, as OptionTable.h lists them.
void TControl_Panel::BuildOptionMenu() {
  QMenu* view = Draw3D->ViewMenu();
  for (const SwitchOption& row : SwitchOptions) {
    QAction* item = view->addAction(row.menuText);
    item->setShortcut(QKeySequence(row.key));
    item->setCheckable(true);
    connect(item, &QAction::toggled, this, [this, member = row.member](bool on) {
      PictureOptions options = options_;
      options.*member = on;
      SetOptions(options);
    });
    switchItems_.push_back(item);
  }
  for (const CountOption& row : CountOptions) {
    QAction* switchItem = nullptr;
    if (row.Switched()) {
      switchItem = view->addAction(row.switchText);
      switchItem->setShortcut(QKeySequence(row.switchKey));
      switchItem->setCheckable(true);
      connect(switchItem, &QAction::toggled, this, [this, member = row.switchMember](bool on) {
        PictureOptions options = options_;
        options.*member = on;
        SetOptions(options);
      });
    }
    countSwitchItems_.push_back(switchItem);
    QMenu* choices = view->addMenu(row.menuText);
    auto* group = new QActionGroup(choices);
    std::vector<QAction*>& items = countItems_.emplace_back();
    for (std::size_t i = 0; i < row.choices.size(); ++i) {
      const int count = row.choices[i];
      QAction* item = choices->addAction(QString(row.choiceText).arg(count));
      if (*row.choiceKey) item->setShortcut(QKeySequence(QString(row.choiceKey).arg(i + 1)));
      item->setCheckable(true);
      group->addAction(item);
      connect(item, &QAction::triggered, this, [this, member = row.member, count] {
        PictureOptions options = options_;
        options.*member = count;
        SetOptions(options);
      });
      items.push_back(item);
    }
    // A count the flag accepts beyond the choices (--levels 7) gets an item
    // of its own, in the submenu and checked only while it is the count, so
    // that exactly one count is always checked.
    QAction* other = nullptr;
    if (row.Switched()) {
      other = new QAction(choices);
      other->setCheckable(true);
      group->addAction(other);
    }
    otherCountItems_.push_back(other);
    countMenus_.push_back(choices);
  }
  ShowOptionsInMenu();
}

// Marking an item changes no option: its handler finds the options unchanged.
void TControl_Panel::ShowOptionsInMenu() {
  if (clearMarkersItem_) clearMarkersItem_->setEnabled(!options_.Markers.empty());
  if (surfaces_) surfaces_->ShowSurfaces(ui_->EditRov->text(), options_.Further);
  ShowZScaleInMenu();
  for (std::size_t i = 0; i < switchItems_.size(); ++i) {
    const SwitchOption& row = SwitchOptions[i];
    switchItems_[i]->setChecked(options_.*row.member);
    switchItems_[i]->setEnabled(!row.needs || options_.*row.needs);
  }
  for (std::size_t i = 0; i < countItems_.size(); ++i) {
    const CountOption& row = CountOptions[i];
    if (countSwitchItems_[i]) countSwitchItems_[i]->setChecked(options_.*row.switchMember);
    // A switched count matters only while its switch is on.
    countMenus_[i]->menuAction()->setEnabled(!row.Switched() || options_.*row.switchMember);
    const int count = options_.*row.member;
    const bool chosen =
        std::find(row.choices.begin(), row.choices.end(), count) != row.choices.end();
    if (QAction* other = otherCountItems_[i]) {
      other->setText(QString(row.choiceText).arg(count));
      other->setChecked(!chosen);
      if (chosen) {
        countMenus_[i]->removeAction(other);
      } else if (!countMenus_[i]->actions().contains(other)) {
        countMenus_[i]->addAction(other);
      }
    }
    for (std::size_t j = 0; j < row.choices.size(); ++j) {
      countItems_[i][j]->setChecked(row.choices[j] == count);
    }
  }
}

void TControl_Panel::SetOptions(const PictureOptions& options) {
  if (options == options_) return;
  options_ = options;
  ShowOptionsInMenu();
  if (shown_) {
    pendingChange_ = Change::Option;
    RequestFrame();
  }
}

SurfacesDialog& TControl_Panel::Surfaces() {
  if (!surfaces_) {
    surfaces_ = new SurfacesDialog(
        Draw3D.get(),
        [this](const std::vector<FurtherSurface>& further) { SetFurtherSurfaces(further); });
    surfaces_->ShowSurfaces(ui_->EditRov->text(), options_.Further);
    connect(ui_->EditRov, &QLineEdit::textChanged, surfaces_,
            [this](const QString& formula) { surfaces_->ShowSurfaces(formula, options_.Further); });
  }
  return *surfaces_;
}

void TControl_Panel::ShowSurfaces() {
  SurfacesDialog& surfaces = Surfaces();
  surfaces.show();
  surfaces.raise();
  surfaces.activateWindow();
}

void TControl_Panel::SetFurtherSurfaces(const std::vector<FurtherSurface>& further) {
  if (further == options_.Further) return;
  PictureOptions options = options_;
  options.Further = further;
  SetOptions(options);
  if (shown_) pendingChange_ = Change::Surfaces;
}

QLineEdit& TControl_Panel::FieldEdit(PanelField field) const {
  QLineEdit* const edits[] = {
      ui_->EditRov,     ui_->EditAlfa, ui_->EditBeta,    ui_->EditX1,      ui_->EditX2,
      ui_->EditY1,      ui_->EditY2,   ui_->EditBoundX1, ui_->EditBoundX2, ui_->EditBoundY1,
      ui_->EditBoundY2, ui_->EditK,    ui_->EditN,       ui_->EditR,       ui_->EditS,
      ui_->EditT,       ui_->EditZ,    ui_->EditTEnd,
  };
  static_assert(std::size(edits) == PanelFieldCount);
  return *edits[IndexOf(field)];
}

QString TControl_Panel::FieldText(PanelField field) const {
  return FieldEdit(field).text();
}

void TControl_Panel::SetFieldText(PanelField field, const QString& text) {
  FieldEdit(field).setText(text);
}

void TControl_Panel::SetY2() {
  const QWidget* picture = Draw3D->PictureArea();
  const int width = picture->width();
  const int height = picture->height();
  if (width <= 0 || height <= 0) return;  // an empty picture area has no aspect
  const std::optional<double> x1 = NumberIn(*ui_->EditX1);
  const std::optional<double> x2 = NumberIn(*ui_->EditX2);
  const std::optional<double> y1 = NumberIn(*ui_->EditY1);
  if (!x1 || !x2 || !y1) return;
  Draw3D->ViewX1 = *x1;
  Draw3D->ViewX2 = *x2;
  Draw3D->ViewY1 = *y1;
  Draw3D->ViewY2 = UpperY(*x1, *x2, *y1, width, height);
  SetText(*ui_->EditY2, UpperYText(Draw3D->ViewY2, *y1));
}

// False when the recomputation raised a fault, which it then reported.
bool TControl_Panel::SetY2Reporting() {
  upperYPending_ = false;
  try {
    SetY2();
    return true;
  } catch (const FloatingPointFault& fault) {
    ShowFaultReport(this, fault);
    return false;
  }
}

void TControl_Panel::Plocha() {
  StopPlay();
  framePending_ = false;
  // A click on an inactive panel moves the focus without a focus-out.
  if (upperYPending_) SetY2Reporting();
  std::optional<PlotFields> fields = ReadFields();
  if (!fields) return;
  formulaWalk_->Reset();  // the formula in the field is the one drawn
  DropMarkersOfAnotherFormula(*fields);
  RecordPicture(pendingChange_ == Change::Session ? Change::Session : Change::Start);
  lastStartTexts_ = {ui_->EditAlfa->text(), ui_->EditBeta->text(), ui_->EditX1->text(),
                     ui_->EditX2->text(),   ui_->EditY1->text(),   ui_->EditY2->text()};
  StartDrawing(*fields);
}

std::optional<PlotFields> TControl_Panel::ReadFields() {
  PlotFields fields;
  for (const PanelField field : DrawingNumberFields) {
    QLineEdit& edit = FieldEdit(field);
    const std::optional<double> number = NumberIn(edit);
    if (!number) {
      RefuseNumber(edit);
      return std::nullopt;
    }
    DrawingInput(fields, field) = *number;
  }
  // A window that cannot be mapped is refused before anything is cleared, as
  // a malformed number is.
  const Raster& image = Draw3D->Image();
  if (const std::optional<ScaleWindowFault> fault =
          ScaleWindowFaultOf(fields.ViewX1, fields.ViewX2, fields.ViewY1, fields.ViewY2,
                             image.Width(), image.Height())) {
    ShowError(this, ScaleWindowMessage(*fault));
    QLineEdit* const edit = fault->alongY ? ui_->EditY1 : ui_->EditX1;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return std::nullopt;
  }
  fields.Formula = ui_->EditRov->text().toStdString();
  return fields;
}

// A field's text that is no number: the error, then the field's text
// selected for retyping.
void TControl_Panel::RefuseNumber(QLineEdit& edit) {
  ShowError(this, MessageText(Message::BadNumber));
  edit.setFocus(Qt::OtherFocusReason);
  edit.selectAll();
}

// A drawing running is abandoned: it draws nothing more. The new one draws
// its first polyline at once.
void TControl_Panel::StartDrawing(const PlotFields& fields) {
  stepTimer_.stop();
  drawing_.reset();
  Draw3D->show();
  heights_.Forget();
  shown_ = ShownPicture{fields, options_, 0};
  Draw3D->DescribePicture(QString::fromStdString(fields.Formula), fields.Alfa, fields.Beta);
  drawing_ = std::make_unique<PlotDrawing>(*Draw3D, fields, options_, heights_, &scratch_);
  DrawNextPolyline();
}

// The event loop's turn after a polyline: the pending events are served,
// then the next polyline is drawn. The loop's timer wakes the step; what was
// posted meanwhile (a queued call among them) is served first, whatever
// order the loop's sources take, and may start another drawing or end this
// one.
void TControl_Panel::StepDrawing() {
  QCoreApplication::sendPostedEvents();
  DrawNextPolyline();
}

// One polyline, shown.
void TControl_Panel::DrawNextPolyline() {
  if (!drawing_) return;
  try {
    if (drawing_->Step()) {
      shown_->polylines = drawing_->Polylines();
      Draw3D->RepaintImage();
      if (!stepTimer_.isActive()) stepTimer_.start();
      return;
    }
    EndDrawing();
  } catch (const FloatingPointFault& fault) {
    EndDrawing(fault);
  }
}

// However a drawing ends, the screen shows the raster, then what ended it.
void TControl_Panel::EndDrawing(const std::optional<FloatingPointFault>& fault) {
  stepTimer_.stop();
  const std::unique_ptr<PlotDrawing> drawing = std::move(drawing_);
  const RunOutcome outcome = drawing->Outcome();
  if (fault || outcome.End != RunEnd::Stopped) shown_->polylines.reset();
  Draw3D->RepaintImage();
  if (fault) {
    ShowFaultReport(this, *fault);
  } else {
    ShowRunStatus(outcome, shown_->options);
    if (outcome.End == RunEnd::FormulaError) {
      ShowRunFormulaError(outcome, shown_->fields, shown_->options);
    }
  }
  if (outcome.End != RunEnd::FormulaError) FormulaDrawn(shown_->fields.Formula);
  if (quitAfterDrawing_) QCoreApplication::exit(0);
}

// A frame repeats the formula of the one before: only a new one costs more
// than a comparison. A walk through the history goes on: the drawing may
// have ended, or a frame drawn the formula on show, while the user walks.
void TControl_Panel::FormulaDrawn(const std::string& formula) {
  settings_.RememberFormula(QString::fromStdString(formula));
}

// The drawing ends after the polyline on show; what it drew stays.
void TControl_Panel::AbandonDrawing() {
  if (!drawing_) return;
  drawing_->Stop();
  EndDrawing();
}

void TControl_Panel::ShowRunStatus(const RunOutcome& outcome, const PictureOptions& options) {
  QStringList parts;
  if (outcome.UndefinedPoints > 0) {
    parts << QString::fromStdString(
        UndefinedPointsText(outcome.UndefinedPoints, outcome.FirstUndefined));
  }
  // The message itself is the dialog's, as the design has it; which surface
  // it is from is told here, beside it.
  const int failed = outcome.FailedSurface;
  if (outcome.End == RunEnd::FormulaError && failed > 0 &&
      std::size_t(failed) <= options.Further.size()) {
    QString where = QString("surface %1: %2")
                        .arg(failed + 1)
                        .arg(QString::fromStdString(options.Further[failed - 1].Formula));
    if (outcome.Failure) {
      if (const std::string note = LengthNote(outcome.Failure->Limit); !note.empty()) {
        where += " (" + QString::fromStdString(note) + ")";
      }
    }
    parts << where;
  }
  for (const std::string& meeting : outcome.Meetings) parts << QString::fromStdString(meeting);
  drawingStatus_ = parts.join("; ");
  if (!drawingStatus_.isEmpty()) statusNote_.clear();
  ShowDrawingStatus();
}

void TControl_Panel::ShowRunFormulaError(const RunOutcome& outcome, const PlotFields& fields,
                                         const PictureOptions& options) {
  const int failed = outcome.FailedSurface;
  if (failed <= 0 || std::size_t(failed) > options.Further.size()) {
    ShowFormulaError(this, outcome, fields.Formula, *ui_->EditRov, *Draw3D);
    return;
  }
  ShowError(this, outcome.Error);
  const std::string& formula = options.Further[failed - 1].Formula;
  Surfaces().SelectPlace(
      std::size_t(failed), formula,
      outcome.Failure ? outcome.Failure->Place : FormulaPlace{0, std::uint32_t(formula.size())});
}

// The drawing's own status: the points it left out, or a note once.
void TControl_Panel::ShowDrawingStatus() {
  Draw3D->ShowStatus(drawingStatus_.isEmpty() ? std::exchange(statusNote_, {}) : drawingStatus_);
}

// On the heights and the projection of the picture on show; nothing while a
// drawing is under way.
void TControl_Panel::ShowPointUnder(QPoint at) {
  if (drawing_ || heights_.Lines() == 0 || !heights_.CurrentSource()) return;
  Draw3D->ShowStatus(PointTextAt(at));
}

QString TControl_Panel::PointTextAt(QPoint at) {
  if (drawing_ || heights_.Lines() == 0 || !heights_.CurrentSource()) return {};
  if (!FurtherShown(options_)) {
    return QString::fromStdString(
        SurfacePointText(pointFinder_.At(*Draw3D, heights_, at.x(), at.y())));
  }
  // Several surfaces: the one under the pointer named by its formula.
  const std::optional<PointOnSurface> under = PointUnder(at);
  if (!under) return QString::fromStdString(SurfacePointText(std::nullopt));
  return QString::fromStdString(under->formula + ": " + SurfacePointText(under->point));
}

std::optional<TControl_Panel::PointOnSurface> TControl_Panel::PointUnder(QPoint at) {
  if (drawing_ || heights_.Lines() == 0 || !heights_.CurrentSource()) return std::nullopt;
  std::vector<const SurfaceHeights*> surfaces = {&heights_};
  std::vector<int> numbers = {0};
  for (std::size_t n = 0; n < options_.Further.size() && n < scratch_.further.size(); ++n) {
    if (!options_.Further[n].Shown || !scratch_.further[n]) continue;
    const SurfaceHeights& further = scratch_.further[n]->heights;
    if (further.Lines() != heights_.Lines() || !further.CurrentSource()) continue;
    surfaces.push_back(&further);
    numbers.push_back(int(n) + 1);
  }
  if (surfaces.size() == 1) {
    const std::optional<SurfacePointUnder> point =
        pointFinder_.At(*Draw3D, heights_, at.x(), at.y());
    if (!point) return std::nullopt;
    return PointOnSurface{*point, 0, heights_.CurrentSource()->Formula};
  }
  const std::optional<SurfacesPointUnder> under =
      surfacesFinder_.At(*Draw3D, surfaces, at.x(), at.y());
  if (!under) return std::nullopt;
  return PointOnSurface{under->point, numbers[under->surface],
                        surfaces[under->surface]->CurrentSource()->Formula};
}

void TControl_Panel::ShowPictureMenu(QPoint at, QPoint global) {
  const QString text = PointTextAt(at);
  QMenu menu(Draw3D.get());
  QAction* copy = menu.addAction("&Copy the point under the pointer");
  copy->setEnabled(!text.isEmpty() && text != QString::fromUtf8("\u2014"));
  connect(copy, &QAction::triggered, this, [text] { QGuiApplication::clipboard()->setText(text); });
  menu.exec(global);
}

void TControl_Panel::Exit() {
  StopPlay();
  AbandonDrawing();
  Draw3D->hide();
  exitRequested_ = true;
  QCoreApplication::exit(0);
}

}  // namespace zsurf
