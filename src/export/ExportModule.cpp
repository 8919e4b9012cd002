// The module itself: the SVG generator and the printer.

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>

#include "export/ExportFunctions.h"

namespace zsurf {

namespace {

bool WriteSvg(QIODevice& device, QSize size, const std::function<void(QPainter&)>& paint) {
  QSvgGenerator generator;
  generator.setOutputDevice(&device);
  generator.setSize(size);
  generator.setResolution(96);  // a picture pixel is a CSS pixel
  generator.setViewBox(QRectF(-0.5, -0.5, size.width(), size.height()));
  generator.setTitle("zsurf");
  QPainter painter(&generator);
  paint(painter);
  return painter.end();
}

PrintOutcome Print(QWidget* parent, const QString& document,
                   const std::function<void(QPainter&, const QRectF& page)>& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::Failed;
  paint(painter, printer.pageRect(QPrinter::DevicePixel));
  return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

constexpr ExportFunctions Functions{ExportFunctions::CurrentVersion, WriteSvg, Print};

}  // namespace

}  // namespace zsurf

extern "C" Q_DECL_EXPORT const zsurf::ExportFunctions* zsurf_export_functions() {
  return &zsurf::Functions;
}
