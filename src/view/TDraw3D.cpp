#include "view/TDraw3D.h"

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
#include "view/LabelPainter.h"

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

// The drawn part of each strip of rows, set as a region in one go (the
// strips are already in the banded order a region keeps): for a slanted
// line a fraction of its bounds.
void RasterImage::RepaintChanges(const RasterChanges& changes) {
  QRegion region;
  if (changes.cleared) {
    region = rect();
  } else {
    std::array<PixelRect, RasterChanges::Strips> strips;
    std::array<QRect, RasterChanges::Strips> rects;
    const std::size_t count = changes.StripRects(strips);
    for (std::size_t i = 0; i < count; ++i) rects[i] = ToQRect(strips[i]);
    region.setRects(rects.data(), int(count));
  }
  repainting_ = &changes;
  repaint(region);
  repainting_ = nullptr;
}

// A copy of each dirty rectangle from the screen-format twin; after a clear
// not yet shown, a fill and the copy of what was drawn since.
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
  const RasterChanges* clear = repainting_ ? repainting_ : pending_;
  // After a clear, the clear colour and what was drawn since; once that is
  // most of the picture, one copy of it all costs less than a fill and copies.
  if (clear && clear->cleared && 2 * clear->drawn.Area() < bounds.width() * bounds.height()) {
    const PixelColour colour = clear->clearColour;
    painter.fillRect(dirty & bounds, QColor(colour.red, colour.green, colour.blue));
    std::array<PixelRect, RasterChanges::Strips> strips;
    const std::size_t count = clear->StripRects(strips);
    // With nothing drawn, the pixels need not even be read.
    if (count == 0) return;
    const QImage image = screenImage();
    for (std::size_t i = 0; i < count; ++i) {
      const QRect copied = ToQRect(strips[i]) & dirty & bounds;
      if (!copied.isEmpty()) painter.drawImage(copied, image, copied);
    }
    return;
  }
  const QImage image = screenImage();
  for (const QRect& rect : event->region()) {
    const QRect copied = rect & bounds;
    painter.drawImage(copied, image, copied);
  }
}

TDraw3D::TDraw3D(QWidget* parent) : QMainWindow(parent), ui_(std::make_unique<Ui::TDraw3D>()) {
  ui_->setupUi(this);
  textPainter_ = std::make_unique<QtLabelPainter>();
  SetLabelPainter(textPainter_.get());
  ui_->Image->SetRaster(&Image(), &PendingChanges());
  ui_->Image->installEventFilter(this);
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
QMenu* TDraw3D::ViewMenu() const {
  return ui_->ViewMenu;
}
QMenu* TDraw3D::HelpMenu() const {
  return ui_->HelpMenu;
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
      setFocus(Qt::MouseFocusReason);
      return true;
    }
    case QEvent::MouseMove: {
      if (dragButton_ == Qt::NoButton) return false;
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      const QPoint by = at - dragFrom_;
      if (by.isNull()) return true;
      dragFrom_ = at;
      if (dragButton_ == Qt::LeftButton) {
        // Dragging upwards looks from higher up.
        emit TurnRequested(-DegreesPerPixel * by.x(), -DegreesPerPixel * by.y());
      } else {
        emit MoveRequested(by);
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != dragButton_) return false;
      dragButton_ = Qt::NoButton;
      emit DragEnded();
      return true;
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
