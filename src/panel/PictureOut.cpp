// The picture out of the view window: copy, save and print; and the Help
// menu's windows.

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <array>
#include <exception>

#include "export/LoadExport.h"
#include "panel/ControlPanel.h"
#include "output/PictureFiles.h"
#include "panel/SavingAside.h"

namespace zsurf {

namespace {

struct SaveFormat {
  PictureFormat format;
  const char* filter;
  const char* suffix;
};
constexpr std::array<SaveFormat, 3> SaveFormats = {{
    {PictureFormat::Png, "PNG picture (*.png)", "png"},
    {PictureFormat::Svg, "SVG drawing (*.svg)", "svg"},
    {PictureFormat::Pdf, "PDF document (*.pdf)", "pdf"},
}};

// The last format of Save picture, for this run only; its folder is
// remembered between runs.
QString lastSaveFilter = SaveFormats[0].filter;

// At quit, a picture still on the clipboard is left there as PNG alone. As
// an image, Qt offers it in every format it can write, and on X11 a
// clipboard manager, which saves everything offered before the program may
// end, has each of them encoded in turn (BMP, PPM, XPM, ICO, ...): a second
// or more at every quit after a copy, where PNG alone takes milliseconds.
void LeavePictureAsPng() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData();
  if (!clipboard->ownsClipboard() || !data || !data->hasImage()) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG")) return;
  auto* left = new QMimeData;
  left->setData("image/png", png);
  clipboard->setMimeData(left);
}

}  // namespace

void TControl_Panel::CopyPicture() {
  static const QMetaObject::Connection atQuit =
      QObject::connect(qApp, &QCoreApplication::aboutToQuit, LeavePictureAsPng);
  QGuiApplication::clipboard()->setImage(RasterImageCopy(Draw3D->Image()));
}

// The picture on show drawn again with a recorder, into a view of its own:
// the window's raster stays as it is.
void TControl_Panel::PaintShownPicture(QPainter& painter) {
  const Raster& raster = Draw3D->Image();
  PictureRecording recording;
  if (shown_) {
    View3D replay;
    replay.SetImageSize(raster.Width(), raster.Height());
    DrawPicture(replay, shown_->fields, shown_->options, shown_->polylines, &recording);
  }
  PaintRecording(painter, recording, QSize(raster.Width(), raster.Height()));
}

namespace {

// What the picture on show was drawn from.
struct Replay {
  PlotFields fields;
  PictureOptions options;
  std::optional<int> polylines;
};

// Draws the shown picture again with a recorder and writes it as an SVG or
// a PDF on a thread of its own, while the event loop runs: the windows
// repaint, and a progress dialog offers Cancel. The thread works on copies
// of the fields and options, so nothing it reads changes under it. Returns
// an empty text when written, WriteStopped when cancelled.
QString SaveVectorsAside(QWidget* parent, const QString& path, PictureFormat format, QSize size,
                         std::optional<Replay> shown) {
  QString error;
  SaveAside(parent, path, 1000, [&, shown = std::move(shown)](SavingProgress& progress) {
    try {
      PictureRecording recording;
      if (shown) {
        View3D replay;
        replay.SetImageSize(size.width(), size.height());
        DrawPicture(replay, shown->fields, shown->options, shown->polylines, &recording);
      }
      error = WriteVectorPicture(path, format, size, recording, [&](double fraction) {
        progress.done = int(fraction * 1000);
        return !progress.cancel;
      });
    } catch (const std::exception& fault) {
      error = fault.what();
    }
  });
  return error;
}

}  // namespace

bool TControl_Panel::SavePictureAs(const QString& path) {
  const std::optional<PictureFormat> format = FormatOfFile(path);
  QString error = format ? QString() : QStringLiteral("zsurf writes .png, .svg and .pdf files");
  if (format == PictureFormat::Png) {
    // Encoded at once from the raster: too quick to need a thread.
    error = WritePicture(path, *format, Draw3D->Image(), PictureRecording());
  } else if (format) {
    const Raster& raster = Draw3D->Image();
    std::optional<Replay> shown;
    if (shown_) shown = Replay{shown_->fields, shown_->options, shown_->polylines};
    error = SaveVectorsAside(Draw3D.get(), path, *format, QSize(raster.Width(), raster.Height()),
                             std::move(shown));
    if (error == WriteStopped) return false;  // the file is as it was
  }
  if (error.isEmpty()) return true;
  QMessageBox::critical(Draw3D.get(), ApplicationName,
                        QString("The picture could not be saved as %1:\n%2.")
                            .arg(QDir::toNativeSeparators(path), error));
  return false;
}

void TControl_Panel::SavePicture() {
  const DrawingHeld held(*this);
  QStringList filters;
  for (const SaveFormat& format : SaveFormats) filters << format.filter;
  QFileDialog dialog(Draw3D.get(), "Save picture");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(lastSaveFilter);
  dialog.setDirectory(DialogFolder(Settings::Folder::Picture));
  for (const SaveFormat& format : SaveFormats) {
    if (lastSaveFilter == format.filter) dialog.selectFile(QString("zsurf.") + format.suffix);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  lastSaveFilter = dialog.selectedNameFilter();
  QString path = dialog.selectedFiles().constFirst();
  // A name without an extension takes the chosen format's.
  if (QFileInfo(path).suffix().isEmpty()) {
    for (const SaveFormat& format : SaveFormats) {
      if (lastSaveFilter == format.filter) path += QString(".") + format.suffix;
    }
  }
  // Only a folder that took a picture is offered again.
  if (SavePictureAs(path)) {
    settings_.RememberFolder(Settings::Folder::Picture, QFileInfo(path).absolutePath());
  }
}

void TControl_Panel::PrintPicture() {
  const DrawingHeld held(*this);
  // The whole picture, as large as the page allows, its aspect kept.
  const auto paint = [this](QPainter& painter, const QRectF& page) {
    const Raster& raster = Draw3D->Image();
    const double scale = std::min(page.width() / std::max(1, raster.Width()),
                                  page.height() / std::max(1, raster.Height()));
    painter.scale(scale, scale);
    painter.translate(0.5, 0.5);
    PaintShownPicture(painter);
  };
  QString error;
  const ExportFunctions* module = ExportModule(error);
  if (module && module->Print(Draw3D.get(), "zsurf", paint) != PrintOutcome::Failed) return;
  const QString message = error.isEmpty()
                              ? QString("The picture could not be printed.")
                              : QString("The picture could not be printed: %1.").arg(error);
  QMessageBox::critical(Draw3D.get(), ApplicationName, message);
}

void TControl_Panel::ShowMouseAndKeys() {
  const DrawingHeld held(*this);
  QMessageBox box(
      QMessageBox::NoIcon, "Mouse and keys",
      "<table cellspacing=4>"
      "<tr><td>Left drag</td><td>turns the view, 0.5 degree per pixel</td></tr>"
      "<tr><td>Right or middle drag</td><td>moves the picture</td></tr>"
      "<tr><td>Wheel</td><td>zooms about the pointer</td></tr>"
      "<tr><td>Arrow keys</td><td>turn by 5 degrees</td></tr>"
      "<tr><td>+ and -</td><td>zoom in and out</td></tr>"
      "<tr><td>Home</td><td>brings back the last Start's angles and scale</td></tr>"
      "<tr><td>F</td><td>fits the surface into the picture</td></tr>"
      "<tr><td>Left click</td><td>pins a marker with the point's values</td></tr>"
      "<tr><td>Escape</td><td>stops a drawing; else clears the markers</td></tr>"
      "<tr><td>Enter in the panel</td><td>starts a drawing</td></tr>"
      "<tr><td>Up and Down in the formula</td><td>the formulas drawn before</td></tr>"
      "<tr><td>H, C, B, G</td><td>hidden lines, colour, box, gaps</td></tr>"
      "<tr><td>S</td><td>the filled surface</td></tr>"
      "<tr><td>Ctrl+1 .. Ctrl+5</td><td>the grid: 41, 81, 161, 401 or 801 lines</td></tr>"
      "<tr><td>Ctrl+C, Ctrl+S, Ctrl+P</td><td>copy, save, print the picture</td></tr>"
      "</table>",
      QMessageBox::Ok, Draw3D.get());
  box.setTextFormat(Qt::RichText);
  box.exec();
}

void TControl_Panel::ShowAbout() {
  const DrawingHeld held(*this);
  QMessageBox box(QMessageBox::NoIcon, "About zsurf",
                  QString("<p><b>zsurf %1</b></p>"
                          "<p>Wireframe plots of z = f(x,y) in orthographic projection.</p>"
                          "<p>Released under the MIT licence.</p>")
                      .arg(ZSURF_VERSION),
                  QMessageBox::Ok, Draw3D.get());
  box.setTextFormat(Qt::RichText);
  box.setIconPixmap(QGuiApplication::windowIcon().pixmap(64, 64));
  box.exec();
}

}  // namespace zsurf
