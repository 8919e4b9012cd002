#include "panel/ControlPanel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "formula/Messages.h"
#include "panel/MessageDialog.h"
#include "panel/PanelFields.h"
#include "ui_ControlPanel.h"

namespace zsurf {

namespace {

constexpr auto ViewCaption = "Orthographic Projection of z=f(x,y)";
constexpr QPoint PanelPosition(6, 1);
constexpr QPoint ViewPosition(10, 150);
constexpr QSize ImageSize(750, 500);
constexpr int WindowFontPixels = 10;
constexpr int LabelFontPixels = 15;

void SetPixelSize(QWidget& widget, int pixels) {
  QFont font = widget.font();
  font.setPixelSize(pixels);
  widget.setFont(font);
}

std::optional<double> NumberIn(const QLineEdit& edit) {
  return FieldNumber(edit.text().toStdString());
}

// Deactivating the window or opening a context menu moves no focus within the
// panel.
bool LeavesForAnotherControl(const QEvent& event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void SetUpApplication() {
  QApplication::setApplicationName(ApplicationName);
  QApplication::setStyle("Windows");
}

TControl_Panel::TControl_Panel(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::TControl_Panel>()) {
  // Where the layout's font is missing, a sans-serif of the same pixel sizes.
  QFont::insertSubstitution("MS Sans Serif", "DejaVu Sans");
  ui_->setupUi(this);
  outerSize_ = size();
  move(PanelPosition);
  SetFontSizes();
  // The view window is the main window: closing the panel only hides it.
  setAttribute(Qt::WA_QuitOnClose, false);
  WatchUpperYSources();
  connect(ui_->Start_Button, &QPushButton::clicked, this, &TControl_Panel::Plocha);
  connect(ui_->Exit_Button, &QPushButton::clicked, this, &TControl_Panel::Exit);
  SetDraw3D();
}

TControl_Panel::~TControl_Panel() = default;

// Designer stores fonts in points only; the panel's fonts are given in pixels.
void TControl_Panel::SetFontSizes() {
  SetPixelSize(*this, WindowFontPixels);
  const QList<QLabel*> labels = findChildren<QLabel*>();
  for (QLabel* label : labels) SetPixelSize(*label, LabelFontPixels);
  CondenseToFit(labels);
}

// The labels' boxes are made for a narrow font. Where a wider one stands in,
// it is condensed (same height) just enough for every caption to fit its box.
// Widths shrink about in proportion to the stretch, which gives the first
// guess; the rounding of glyph advances may need a little more.
void TControl_Panel::CondenseToFit(const QList<QLabel*>& labels) {
  const auto widestOverBox = [&](int stretch) {
    double ratio = 0;
    for (const QLabel* label : labels) {
      const int advance =
          QFontMetrics(Condensed(label->font(), stretch)).horizontalAdvance(label->text());
      ratio = std::max(ratio, double(advance) / label->width());
    }
    return ratio;
  };
  const double ratio = widestOverBox(QFont::Unstretched);
  if (ratio <= 1) return;
  int stretch = int(int(QFont::Unstretched) / ratio);
  while (stretch > 1 && widestOverBox(stretch) > 1) --stretch;
  for (QLabel* label : labels) label->setFont(Condensed(label->font(), stretch));
}

// The face that the font resolves to is kept and narrowed by the font engine;
// left to itself the font database would pick another face for a narrower
// width where one is installed. So the labels look the same on every machine,
// and start-up loads one font file, not two.
QFont TControl_Panel::Condensed(QFont font, int stretch) {
  font.setStyleName(QFontInfo(font).styleName());
  font.setStretch(stretch);
  return font;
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
    SetY2Reporting();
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
  Draw3D->resize(ImageSize);
  Draw3D->SetImageSize(ImageSize.width(), ImageSize.height());
  Draw3D->ClearImage(255, 255, 255);
  Draw3D->show();
}

void TControl_Panel::SetY2() {
  const int width = Draw3D->width();
  const int height = Draw3D->height();
  if (width <= 0 || height <= 0) return;  // an empty client area has no aspect
  const std::optional<double> x1 = NumberIn(*ui_->EditX1);
  const std::optional<double> x2 = NumberIn(*ui_->EditX2);
  const std::optional<double> y1 = NumberIn(*ui_->EditY1);
  if (!x1 || !x2 || !y1) return;
  Draw3D->ViewX1 = *x1;
  Draw3D->ViewX2 = *x2;
  Draw3D->ViewY1 = *y1;
  Draw3D->ViewY2 = UpperY(*x1, *x2, *y1, width, height);
  ui_->EditY2->setText(QString::fromStdString(FormatHundredths(Draw3D->ViewY2)));
}

void TControl_Panel::SetY2Reporting() {
  upperYPending_ = false;
  try {
    SetY2();
  } catch (const FloatingPointFault& fault) {
    ShowFaultReport(this, fault);
  }
}

void TControl_Panel::Plocha() {
  // A click on an inactive panel moves the focus without a focus-out.
  if (upperYPending_) SetY2Reporting();
  std::optional<PlotFields> fields = ReadFields();
  if (!fields) return;
  nextRun_ = std::move(*fields);
  if (drawing_) {
    restartRequested_ = true;  // the running loop stops at its next polyline
    return;
  }
  drawing_ = true;
  do {
    restartRequested_ = false;
    DrawOnce(nextRun_);
  } while (restartRequested_ && !exitRequested_);
  drawing_ = false;
}

std::optional<PlotFields> TControl_Panel::ReadFields() {
  PlotFields fields;
  const std::pair<QLineEdit*, double*> numberFields[] = {
      {ui_->EditX1, &fields.ViewX1},
      {ui_->EditX2, &fields.ViewX2},
      {ui_->EditY1, &fields.ViewY1},
      {ui_->EditY2, &fields.ViewY2},
      {ui_->EditBoundX1, &fields.Limits.BoundX1},
      {ui_->EditBoundX2, &fields.Limits.BoundX2},
      {ui_->EditBoundY1, &fields.Limits.BoundY1},
      {ui_->EditBoundY2, &fields.Limits.BoundY2},
      {ui_->EditAlfa, &fields.Alfa},
      {ui_->EditBeta, &fields.Beta},
  };
  for (const auto& [edit, value] : numberFields) {
    const std::optional<double> number = NumberIn(*edit);
    if (!number) {
      ShowError(this, MessageText(Message::BadNumber));
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
      return std::nullopt;
    }
    *value = *number;
  }
  fields.Formula = ui_->EditRov->text().toStdString();
  return fields;
}

// The fields are a copy: a click on Start during the run replaces nextRun_.
void TControl_Panel::DrawOnce(PlotFields fields) {
  Draw3D->show();
  try {
    const RunOutcome outcome =
        DrawSurface(*Draw3D, fields, Limits, [this] { return AfterPolyline(); });
    Draw3D->RepaintImage();  // however a run ends, the screen shows the raster
    if (outcome.End == RunEnd::FormulaError) ShowError(this, outcome.Error);
  } catch (const FloatingPointFault& fault) {
    Draw3D->RepaintImage();
    ShowFaultReport(this, fault);
  }
}

HookAnswer TControl_Panel::AfterPolyline() {
  Draw3D->RepaintImage();
  QCoreApplication::processEvents();
  return restartRequested_ || exitRequested_ ? HookAnswer::Stop : HookAnswer::Continue;
}

void TControl_Panel::Exit() {
  Draw3D->hide();
  exitRequested_ = true;
  QCoreApplication::exit(0);
}

}  // namespace zsurf
