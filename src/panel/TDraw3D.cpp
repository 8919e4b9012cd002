#include "panel/TDraw3D.h"

#include <array>

#include <QImage>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>

#include "ui_TDraw3D.h"
#include "output/LabelPainter.h"

namespace zsurf {

namespace {

QRect ToQRect(const PixelRect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

RasterImage::RasterImage(QWidget* parent) : QWidget(parent) {
  // Every pixel of the widget is painted from the raster: nothing underneath
  // needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// One rectangle to repaint, so that the painter clips to a rectangle and
// copies with plain row copies (a region of several rectangles makes it clip
// span by span, which costs more than the pixels it spares). Inside it only
// the drawn part of each strip of rows is copied: the rest of the rectangle
// already shows the raster.
void RasterImage::RepaintChanges(const RasterChanges& changes) {
  repainting_ = &changes;
  repaint(RepaintedRect(changes));
  repainting_ = nullptr;
}

QRect RasterImage::RepaintedRect(const RasterChanges& changes) const {
  return changes.cleared ? rect() : ToQRect(changes.drawn);
}

// After a clear the picture is the clear colour and what was drawn since: a
// fill and a copy of each drawn strip. For the changes being repainted, the
// drawn strips alone. Otherwise (an exposure, or a repaint that took in more
// than the changes) a copy of each dirty rectangle from the screen-format twin.
void RasterImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // On a scaled screen each picture pixel becomes whole device pixels of its
  // own colour, never a blend of its neighbours.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRect dirty = event->rect();
  const QRect bounds = raster_ ? QRect(0, 0, raster_->Width(), raster_->Height()) : QRect();
  // Only before the raster is sized is there any part of the widget it does not cover.
  if (!bounds.contains(dirty)) painter.fillRect(dirty, palette().window());
  if (bounds.isEmpty()) return;
  const auto screenImage = [this] {
    return QImage(reinterpret_cast<const uchar*>(raster_->ScreenBits()), raster_->Width(),
                  raster_->Height(), raster_->Width() * 4, QImage::Format_RGB32);
  };
  const auto copyStrips = [&](const RasterChanges& changes) {
    std::array<PixelRect, RasterChanges::Strips> strips;
    const std::size_t count = changes.StripRects(strips);
    // With nothing drawn, the pixels need not even be read.
    if (count == 0) return;
    const QImage image = screenImage();
    for (std::size_t i = 0; i < count; ++i) {
      const QRect copied = ToQRect(strips[i]) & dirty & bounds;
      if (!copied.isEmpty()) painter.drawImage(copied.topLeft(), image, copied);
    }
  };
  const bool asked = repainting_ && event->region() == QRegion(RepaintedRect(*repainting_));
  const RasterChanges* changes = repainting_ ? repainting_ : pending_;
  // Once what was drawn since a clear is most of the picture, one copy of it
  // all costs less than a fill and copies.
  if (changes && changes->cleared && 2 * changes->drawn.Area() < bounds.width() * bounds.height()) {
    const PixelColour colour = changes->clearColour;
    painter.fillRect(dirty & bounds, QColor(colour.red, colour.green, colour.blue));
    copyStrips(*changes);
    return;
  }
  if (asked && !changes->cleared) {
    copyStrips(*changes);
    return;
  }
  const QImage image = screenImage();
  for (const QRect& rect : event->region()) {
    const QRect copied = rect & bounds;
    painter.drawImage(copied.topLeft(), image, copied);
  }
}

TDraw3D::TDraw3D(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TDraw3D>()) {
  ui_->setupUi(this);
  textPainter_ = std::make_unique<QtLabelPainter>();
  SetLabelPainter(textPainter_.get());
  ui_->Image->SetRaster(&Image(), &PendingChanges());
  ui_->Image->installEventFilter(this);
  ui_->Image->setAccessibleName("Picture");
  ui_->StatusLine->setAccessibleName("Status line");
  // Moves without a button show the point under the pointer.
  ui_->Image->setMouseTracking(true);
  // The keys act while the view window is active, whichever child has the focus.
  setFocusPolicy(Qt::StrongFocus);
}

TDraw3D::~TDraw3D() = default;

void TDraw3D::SetImageSize(std::int32_t width, std::int32_t height) {
  View3D::SetImageSize(width, height);
  const QSize size(Image().Width(), Image().Height());
  ui_->Panel->resize(size);
  ui_->Image->resize(size);
  ui_->Image->show();
}

void TDraw3D::RepaintImage() {
  const RasterChanges changes = TakeChanges();
  if (!changes.Empty()) ui_->Image->RepaintChanges(changes);
}

QWidget* TDraw3D::ImageWidget() const {
  return ui_->Image;
}

QWidget* TDraw3D::PictureArea() const {
  return ui_->Picture;
}

// The bars' heights are known once the window's style and fonts apply to them.
void TDraw3D::ResizePictureArea(QSize size) {
  ensurePolished();
  const int menuHeight = ui_->MenuBar->heightForWidth(size.width());
  const int bars = (menuHeight > 0 ? menuHeight : ui_->MenuBar->sizeHint().height()) +
                   ui_->StatusLine->sizeHint().height();
  resize(size.width(), size.height() + bars);
}

QMenu* TDraw3D::FileMenu() const {
  return ui_->FileMenu;
}
QMenu* TDraw3D::EditMenu() const {
  return ui_->EditMenu;
}
QMenu* TDraw3D::ViewMenu() const {
  return ui_->ViewMenu;
}
QMenu* TDraw3D::HelpMenu() const {
  return ui_->HelpMenu;
}

void TDraw3D::DescribePicture(const QString& formula, double alfa, double beta) {
  ui_->Image->setAccessibleName(QString("Surface z = %1, seen from %2\u00B0, %3\u00B0")
                                    .arg(formula, QString::number(alfa), QString::number(beta)));
}

void TDraw3D::ShowStatus(const QString& text) {
  ui_->StatusLine->showMessage(text);
}

bool TDraw3D::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->Image && ImageMouse(event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

// Left drag turns, right or middle drag moves, the wheel zooms.
bool TDraw3D::ImageMouse(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (dragButton_ != Qt::NoButton) return true;
      if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton &&
          mouse->button() != Qt::MiddleButton) {
        return false;
      }
      dragButton_ = mouse->button();
      dragFrom_ = mouse->position().toPoint();
      dragMoved_ = false;
      setFocus(Qt::MouseFocusReason);
      return true;
    }
    case QEvent::MouseMove: {
      if (dragButton_ == Qt::NoButton) {
        emit PointerMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
        return false;
      }
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      const QPoint by = at - dragFrom_;
      if (by.isNull()) return true;
      dragFrom_ = at;
      dragMoved_ = true;
      if (dragButton_ == Qt::LeftButton) {
        // Dragging upwards looks from higher up.
        emit TurnRequested(-DegreesPerPixel * by.x(), -DegreesPerPixel * by.y());
      } else {
        emit MoveRequested(by);
      }
      return true;
    }
    case QEvent::Leave:
      emit PointerLeft();
      return false;
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != dragButton_) return false;
      dragButton_ = Qt::NoButton;
      emit DragEnded();
      // A right click that did not move asks for the picture's menu there.
      if (mouse->button() == Qt::RightButton && !dragMoved_) {
        emit MenuRequested(mouse->position().toPoint(), mouse->globalPosition().toPoint());
      }
      // A left click that did not move pins a marker there.
      if (mouse->button() == Qt::LeftButton && !dragMoved_) {
        emit PinRequested(mouse->position().toPoint());
      }
      return true;
    }
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      wheelRest_ += wheel->angleDelta().y();
      const int steps = wheelRest_ / WheelStep;
      wheelRest_ -= steps * WheelStep;
      if (steps != 0) emit ZoomRequested(steps, wheel->position().toPoint());
      return true;
    }
    default:
      return false;
  }
}

void TDraw3D::keyPressEvent(QKeyEvent* event) {
  const QPoint centre(Image().Width() / 2, Image().Height() / 2);
  switch (event->key()) {
    case Qt::Key_Left:
      emit TurnRequested(DegreesPerKey, 0);
      break;
    case Qt::Key_Right:
      emit TurnRequested(-DegreesPerKey, 0);
      break;
    case Qt::Key_Up:
      emit TurnRequested(0, DegreesPerKey);
      break;
    case Qt::Key_Down:
      emit TurnRequested(0, -DegreesPerKey);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      emit ZoomRequested(1, centre);
      break;
    case Qt::Key_Minus:
      emit ZoomRequested(-1, centre);
      break;
    case Qt::Key_Home:
      emit HomeRequested();
      break;
    case Qt::Key_F:
      emit FitRequested();
      break;
    case Qt::Key_Escape:
      emit StopRequested();
      break;
    default:
      QMainWindow::keyPressEvent(event);
      return;
  }
  event->accept();
}

}  // namespace zsurf
