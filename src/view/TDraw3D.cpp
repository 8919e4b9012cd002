#include "view/TDraw3D.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "ui_TDraw3D.h"

namespace zsurf {

RasterImage::RasterImage(QWidget* parent) : QWidget(parent) {
  // Every pixel of the widget is painted from the raster: nothing underneath
  // needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void RasterImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect& wanted = event->rect();
  const QRect shown = raster_ ? wanted & QRect(0, 0, raster_->Width(), raster_->Height()) : QRect();
  // Only before the raster is sized is there any part of the widget it does not cover.
  if (shown != wanted) painter.fillRect(wanted, palette().window());
  if (shown.isEmpty()) return;
  const QImage image(raster_->Bits(), raster_->Width(), raster_->Height(), raster_->BytesPerLine(),
                     QImage::Format_BGR888);
  painter.drawImage(shown.topLeft(), image, shown);
}

TDraw3D::TDraw3D(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TDraw3D>()) {
  ui_->setupUi(this);
  ui_->Image->SetRaster(&Image());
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
  const PixelRect changed = TakeChangedRect();
  if (changed.Empty()) return;
  ui_->Image->repaint(changed.left, changed.top, changed.right - changed.left,
                      changed.bottom - changed.top);
}

QWidget* TDraw3D::ImageWidget() const {
  return ui_->Image;
}

}  // namespace zsurf
