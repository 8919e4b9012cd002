#pragma once
// The text of a picture's labels, drawn by Qt: the core has no fonts. The
// painter writes into the raster's 32-bit twin through a QImage laid over it
// (no copy); View3D::DrawLabel then takes the touched pixels into the 24-bit
// picture. The vector writers draw the same text in the same font at the
// same place.
//
// The font is DejaVu Sans at a fixed pixel size, whatever the screen's
// resolution or the desktop's font settings: a picture is the same on every
// machine, on the screen, in a PNG and in --output. Needs a QGuiApplication
// (any platform, offscreen included) for the font database.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <optional>

#include "view/View3D.h"

class QPainter;

namespace zsurf {

// The labels' font: DejaVu Sans, LabelPixelSize pixels, no hinting that
// depends on the screen.
inline constexpr int LabelPixelSize = 11;
QFont LabelFont();

// Where the text's baseline starts so that x lies at the anchored end and y
// at the text's vertical middle (halfway between the font's ascent and
// descent), in picture coordinates.
QPointF LabelOrigin(const QFont& font, const PictureLabel& label);

// Draws the label's text with an already set-up painter, in picture
// coordinates (the centre of pixel (c, r) at (c, r)).
void DrawLabelText(QPainter& painter, const PictureLabel& label);

class QtLabelPainter : public LabelPainter {
 public:
  // Paints the text into the twin, clipped to the raster, and returns the
  // pixels it may have touched (clipped; empty for an empty text or a label
  // wholly off the raster).
  PixelRect Paint(Raster& raster, const PictureLabel& label) override;

 private:
  struct TextExtent {
    qreal advance = 0;
    QRectF ink;  // about the baseline's start
    // The text laid out once: drawn again, it skips the shaping that
    // drawText does on every call, with the very same pixels.
    QStaticText laidOut;
  };
  // The font, its metrics and the extents and layouts of the texts met so
  // far, kept from one picture to the next: frames while dragging show the
  // same tick texts again and again.
  const TextExtent& ExtentOf(const QString& text);
  std::optional<QFont> font_;
  std::optional<QFontMetricsF> metrics_;
  QHash<QString, TextExtent> extents_;
};

}  // namespace zsurf
