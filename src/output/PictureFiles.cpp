#include "output/PictureFiles.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "numeric/FloatingPointFault.h"
#include "output/CheckedFile.h"
#include "output/LabelPainter.h"

namespace zsurf {

namespace {

}  // namespace

std::size_t PictureRecording::Lines() const {
  std::size_t lines = 0;
  for (const Element& element : elements_) lines += std::holds_alternative<PictureLine>(element);
  return lines;
}

std::optional<std::string> PictureDrawing::Ending() const {
  if (Fault) return Fault;
  if (Outcome.End == RunEnd::FormulaError) return Outcome.Error;
  return std::nullopt;
}

PictureDrawing DrawPicture(View3D& view, const PlotFields& fields, const PictureOptions& options,
                           std::optional<int> polylines, PictureRecorder* recorder) {
  PictureRecorder* const before = view.Recorder();
  view.SetRecorder(recorder);
  PictureDrawing drawing;
  SurfaceHeights heights;
  int drawn = 0;
  const PolylineHook stopAtCount = [&] {
    return ++drawn >= *polylines ? HookAnswer::Stop : HookAnswer::Continue;
  };
  try {
    if (polylines && *polylines <= 0) {
      // A Start stopped before its first polyline drew nothing but the clear.
      view.ClearImage(255, 255, 255);
    } else {
      drawing.Outcome =
          DrawSurface(view, fields, options, heights, polylines ? stopAtCount : nullptr);
    }
  } catch (const FloatingPointFault& fault) {
    drawing.Fault = std::string(fault.what()) + '.';
  }
  view.SetRecorder(before);
  return drawing;
}

std::optional<PictureFormat> FormatOfFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "png") return PictureFormat::Png;
  if (suffix == "svg") return PictureFormat::Svg;
  if (suffix == "pdf") return PictureFormat::Pdf;
  return std::nullopt;
}

QImage RasterImageCopy(const Raster& raster) {
  QImage image = QImage(raster.Bits(), raster.Width(), raster.Height(), raster.BytesPerLine(),
                        QImage::Format_BGR888)
                     .convertToFormat(QImage::Format_RGB888);
  // 96 dots per inch, with or without a screen: the same file every time.
  constexpr int DotsPerMetre = 3780;
  image.setDotsPerMeterX(DotsPerMetre);
  image.setDotsPerMeterY(DotsPerMetre);
  return image;
}

namespace {

// Writes the picture into the open file; false when the writer itself
// failed or the progress gave up. The raster is needed for a PNG only.
bool WriteInto(QIODevice& file, PictureFormat format, const Raster* raster, QSize size,
               const PictureRecording& recording, const WriteProgress& progress, QString& error) {
  switch (format) {
    case PictureFormat::Png: {
      if (!raster) return false;
      // Encoded in memory, then written: a failing file never reaches the
      // encoder, whose own error path loses memory.
      QByteArray encoded;
      QBuffer buffer(&encoded);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "png");
      if (!writer.write(RasterImageCopy(*raster))) {
        error = writer.errorString();
        return false;
      }
      return file.write(encoded) == encoded.size();
    }
    case PictureFormat::Svg:
      return WriteSvgPicture(file, size, recording, progress);
    case PictureFormat::Pdf: {
      QPdfWriter writer(&file);
      writer.setCreator("zsurf");
      writer.setResolution(72);  // a picture's pixel is a point
      writer.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&writer);
      painter.translate(0.5, 0.5);
      const bool painted = PaintRecording(painter, recording, size, progress);
      return painter.end() && painted;
    }
  }
  return false;
}

QString WriteFile(const QString& path, PictureFormat format, const Raster* raster, QSize size,
                  const PictureRecording& recording, const WriteProgress& progress) {
  QString error;
  bool stopped = false;
  const WriteProgress watched = [&](double done) {
    stopped = progress && !progress(done);
    return !stopped;
  };
  CheckedFile file(path);
  if (!file.Open()) return file.Error();
  const bool written = WriteInto(file, format, raster, size, recording, watched, error);
  if (stopped) {
    file.Cancel();
    return WriteStopped;
  }
  // The file's own reason comes first: an SVG's or a PDF's writer reports
  // none of its own.
  if (!file.Error().isEmpty() || !written) {
    file.Cancel();
    if (!file.Error().isEmpty()) return file.Error();
    return error.isEmpty() ? QStringLiteral("the file could not be written") : error;
  }
  if (!file.Commit()) return file.Error();
  return {};
}

}  // namespace

QString WritePicture(const QString& path, PictureFormat format, const Raster& raster,
                     const PictureRecording& recording) {
  return WriteFile(path, format, &raster, QSize(raster.Width(), raster.Height()), recording, {});
}

QString WriteVectorPicture(const QString& path, PictureFormat format, QSize size,
                           const PictureRecording& recording, const WriteProgress& progress) {
  if (format == PictureFormat::Png) return QStringLiteral("a PNG is written from its raster");
  return WriteFile(path, format, nullptr, size, recording, progress);
}

}  // namespace zsurf
