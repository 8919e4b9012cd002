#include "view/TDraw3D.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QVarLengthArray>
#include <algorithm>

#include "ui_TDraw3D.h"
#include "view/RasterBands.h"

namespace zsurf {

RasterImage::RasterImage(QWidget* parent) : QWidget(parent) {
  // Every pixel of the widget is painted from the raster: nothing underneath
  // needs painting first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

QRect ToQRect(const PixelRect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Qt hands a drawing of 96 rows or more to its thread pool, which costs more
// than it saves: the rows go in bands below that.
void DrawImage(QPainter& painter, const QImage& image, const QRect& rect) {
  constexpr int BandRows = 64;
  for (int top = rect.top(); top <= rect.bottom(); top += BandRows) {
    const QRect band(rect.left(), top, rect.width(), std::min(BandRows, rect.bottom() + 1 - top));
    painter.drawImage(band.topLeft(), image, band);
  }
}

// After a clear, every pixel outside the rectangles drawn since holds the
// clear colour.
void PaintChanges(QPainter& painter, const QImage& image, const RasterChanges& changes) {
  if (changes.cleared) {
    painter.fillRect(image.rect(), QColor(changes.clearRed, changes.clearGreen, changes.clearBlue));
  }
  for (const PixelRect& drawn : changes) DrawImage(painter, image, ToQRect(drawn));
}

}  // namespace

QRegion LinesRegion(const RasterChanges& changes, std::vector<PixelRect>& bands) {
  // Uniting the rectangles one by one costs more than painting them.
  BandRects(changes, bands);
  QVarLengthArray<QRect, 4 * RasterChanges::Capacity> rects;
  for (const PixelRect& band : bands) rects.append(ToQRect(band));
  QRegion region;
  region.setRects(rects.constData(), int(rects.size()));
  return region;
}

void RasterImage::RepaintChanges(const RasterChanges& changes) {
  // After a clear the whole image is repainted, the lines' rectangles with it.
  repaintRegion_ = changes.cleared ? QRegion(rect()) : LinesRegion(changes, bands_);
  repainting_ = &changes;
  repaint(repaintRegion_);
  repainting_ = nullptr;
}

void RasterImage::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect& wanted = event->rect();
  const QRect bounds = raster_ ? QRect(0, 0, raster_->Width(), raster_->Height()) : QRect();
  // Only before the raster is sized is there any part of the widget it does not cover.
  if (!bounds.contains(wanted)) painter.fillRect(wanted, palette().window());
  if (bounds.isEmpty()) return;
  const QImage image(raster_->Bits(), raster_->Width(), raster_->Height(), raster_->BytesPerLine(),
                     QImage::Format_BGR888);
  QRegion fromRaster = event->region();
  if (repainting_) {
    PaintChanges(painter, image, *repainting_);
    // Anything else that Qt wants painted at the same time. Usually that is
    // nothing, and comparing the regions costs far less than subtracting them.
    const bool onlyChanges = repainting_->cleared || fromRaster == repaintRegion_;
    fromRaster = onlyChanges ? QRegion() : fromRaster - repaintRegion_;
  } else if (pending_ && pending_->cleared) {
    // A clear not yet shown (as when the window first appears): the raster
    // holds the clear colour but for the lines drawn since.
    PaintChanges(painter, image, *pending_);
    fromRaster = QRegion();
  }
  for (const QRect& rect : fromRaster) DrawImage(painter, image, rect & bounds);
}

TDraw3D::TDraw3D(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TDraw3D>()) {
  ui_->setupUi(this);
  ui_->Image->SetRaster(&Image(), &PendingChanges());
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

}  // namespace zsurf
