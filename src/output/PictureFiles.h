#pragma once
// A picture out of the program: drawn again through the core with a recorder
// (a picture is deterministic: the same fields, options and heights give the
// same elements), and written as PNG (the raster itself) or as SVG and PDF
// (the recorded elements as vectors). Shared by the view window's File menu
// and the command line's --output. Needs a QGuiApplication, any platform.

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "plot/PlotDriver.h"
#include "view/View3D.h"

class QIODevice;
class QImage;
class QPainter;

namespace zsurf {

// Every element of a picture in the order it was drawn.
class PictureRecording : public PictureRecorder {
 public:
  using Element = std::variant<PictureLine, PictureLabel, PictureFill, PicturePolygon>;
  void Line(const PictureLine& line) override { elements_.emplace_back(line); }
  void Label(const PictureLabel& label) override { elements_.emplace_back(label); }
  void Fill(const PictureFill& fill) override { elements_.emplace_back(fill); }
  void Polygon(const PicturePolygon& polygon) override { elements_.emplace_back(polygon); }
  void LayerEnd() override { layerEnds_.push_back(elements_.size()); }
  const std::vector<Element>& Elements() const { return elements_; }
  // Where each layer ended: the number of elements recorded by then, rising.
  const std::vector<std::size_t>& LayerEnds() const { return layerEnds_; }
  std::size_t Lines() const;

 private:
  std::vector<Element> elements_;
  std::vector<std::size_t> layerEnds_;
};

// How a drawing ended: the run's outcome, and the text of a floating-point
// fault (with its full stop, as its report shows it) when one ended it.
struct PictureDrawing {
  RunOutcome Outcome;
  std::optional<std::string> Fault;
  // The message that ended the drawing, if any: a formula message or a fault.
  std::optional<std::string> Ending() const;
};

// Draws the picture of these fields and options into the view (sized and
// with its label painter already set), as a frame does: whole and without a
// hook. With polylines, the drawing stops after that many polylines, as a
// stopped Start did. A fault ends the drawing and is returned, never thrown.
// The recorder (if any) receives every element.
PictureDrawing DrawPicture(View3D& view, const PlotFields& fields, const PictureOptions& options,
                           std::optional<int> polylines, PictureRecorder* recorder);

enum class PictureFormat { Png, Svg, Pdf };
// The format of a file name's extension (.png, .svg, .pdf, any case).
std::optional<PictureFormat> FormatOfFile(const QString& path);

// Told how far a long write has come, the fraction of the elements done;
// answers false to give the write up. Called on the writing thread.
using WriteProgress = std::function<bool(double done)>;

// Paints the recorded picture (a white ground, then each element in its
// order) in picture coordinates: the centre of pixel (c, r) at (c, r). The
// lines of a layer up to its next other element are drawn as one path for
// each colour, the colours in the order they first come, so that only where
// two of them cross can another colour lie on top; each polygon is filled
// and stroked in its colour. False when the progress gave up.
bool PaintRecording(QPainter& painter, const PictureRecording& recording, QSize size,
                    const WriteProgress& progress = {});

// Writes the recorded picture as an SVG drawing of this size in pixels into
// the open device: the lines as PaintRecording paints them, one path for
// each colour of a layer's run of lines, one path for each polygon, a group
// for each run of elements of one style. False when the device failed or the
// progress gave up.
bool WriteSvgPicture(QIODevice& device, QSize size, const PictureRecording& recording,
                     const WriteProgress& progress = {});

// Writes the picture: a PNG of the raster, pixel for pixel; an SVG or a PDF
// of the recording, the raster's size in pixels (a PDF's page in points).
// The file appears whole or not at all (written aside and renamed). Returns
// an empty text when written, else why it could not be.
QString WritePicture(const QString& path, PictureFormat format, const Raster& raster,
                     const PictureRecording& recording);
// The same for an SVG or a PDF, which need the picture's size only: for a
// writer on a thread of its own, which the progress can stop. A stopped
// write leaves the file as it was and returns WriteStopped.
QString WriteVectorPicture(const QString& path, PictureFormat format, QSize size,
                           const PictureRecording& recording, const WriteProgress& progress);
inline constexpr char WriteStopped[] = "the writing was stopped";

// The raster as an image, a copy of its pixels.
QImage RasterImageCopy(const Raster& raster);

}  // namespace zsurf
