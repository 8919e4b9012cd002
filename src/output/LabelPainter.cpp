#include "output/LabelPainter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "view/VectorUnits.h"

namespace zsurf {

QFont LabelFont() {
  QFont font("DejaVu Sans");
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(LabelPixelSize);
  font.setKerning(false);
  // Grey antialiasing only: the picture does not depend on the screen.
  font.setStyleStrategy(QFont::NoSubpixelAntialias);
  return font;
}

namespace {

// The texts whose extents a painter keeps, at most; a long session of zooming
// meets ever new tick texts.
constexpr qsizetype ExtentsKept = 4096;

QPointF OriginOf(const QFontMetricsF& metrics, qreal width, const PictureLabel& label) {
  qreal left = label.x;
  if (label.anchor == LabelAnchor::Centre) left -= width / 2;
  if (label.anchor == LabelAnchor::Right) left -= width;
  // The middle between the ascent above the baseline and the descent below.
  const qreal baseline = label.y + (metrics.ascent() - metrics.descent()) / 2;
  return {left, baseline};
}

}  // namespace

QPointF LabelOrigin(const QFont& font, const PictureLabel& label) {
  const QFontMetricsF metrics(font);
  return OriginOf(metrics, metrics.horizontalAdvance(QString::fromStdString(label.text)), label);
}

void DrawLabelText(QPainter& painter, const PictureLabel& label) {
  const QFont font = LabelFont();
  painter.setFont(font);
  painter.setPen(QColor(label.colour.red, label.colour.green, label.colour.blue));
  painter.drawText(LabelOrigin(font, label), QString::fromStdString(label.text));
}

const QtLabelPainter::TextExtent& QtLabelPainter::ExtentOf(const QString& text) {
  if (!font_) {
    font_ = LabelFont();
    metrics_.emplace(*font_);
  }
  if (const auto known = extents_.constFind(text); known != extents_.cend()) return *known;
  if (extents_.size() >= ExtentsKept) extents_.clear();
  QStaticText laidOut(text);
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.prepare(QTransform(), *font_);
  return *extents_.insert(
      text, {metrics_->horizontalAdvance(text), metrics_->boundingRect(text), laidOut});
}

PixelRect QtLabelPainter::Paint(Raster& raster, const PictureLabel& label) {
  if (label.text.empty() || raster.Width() <= 0 || raster.Height() <= 0) return {};
  const QString text = QString::fromStdString(label.text);
  const TextExtent& extent = ExtentOf(text);
  // Picture coordinates put a pixel's centre on whole numbers, the image its
  // corner; the baseline's start goes to the nearest pixel corner, so that
  // the text is as crisp as the font makes it. Its ink lies inside its
  // bounding rectangle; one pixel more on every side for antialiasing.
  const QPointF exact = OriginOf(*metrics_, extent.advance, label) + QPointF(0.5, 0.5);
  const QPointF origin(std::round(exact.x()), std::round(exact.y()));
  const QRectF ink = extent.ink.translated(origin);
  const PixelRect touched{std::max(0, int(std::floor(ink.left())) - 1),
                          std::max(0, int(std::floor(ink.top())) - 1),
                          std::min(raster.Width(), int(std::ceil(ink.right())) + 2),
                          std::min(raster.Height(), int(std::ceil(ink.bottom())) + 2)};
  if (touched.Empty()) return {};

  QImage twin(reinterpret_cast<uchar*>(raster.ScreenBits()), raster.Width(), raster.Height(),
              raster.Width() * 4, QImage::Format_RGB32);
  {
    QPainter painter(&twin);
    painter.setClipRect(QRect(touched.left, touched.top, touched.right - touched.left,
                              touched.bottom - touched.top));
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(*font_);
    painter.setPen(QColor(label.colour.red, label.colour.green, label.colour.blue));
    // A laid-out text is placed by the top of its line, the ascent above
    // the baseline.
    painter.drawStaticText(origin - QPointF(0, metrics_->ascent()), extent.laidOut);
  }
  // Qt's painter leaves the vector registers' upper halves in use, which
  // would slow the rest of the picture's arithmetic.
  ClearUpperVectorHalves();
  return touched;
}

}  // namespace zsurf
