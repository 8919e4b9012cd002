// The module itself: the printer.

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "export/ExportFunctions.h"

namespace zsurf {

namespace {

PrintOutcome Print(QWidget* parent, const QString& document,
                   const std::function<void(QPainter&, const QRectF& page)>& paint) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
  QPainter painter;
  if (!painter.begin(&printer)) return PrintOutcome::Failed;
  // The rectangle is read after the dialog closes, so it follows the paper and orientation chosen
  // there.
  paint(painter, printer.pageRect(QPrinter::DevicePixel));
  // Ending the painter finishes the print job, so Printed is returned only when that succeeds.
  return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

constexpr ExportFunctions Functions{ExportFunctions::CurrentVersion, Print};

}  // namespace

}  // namespace zsurf

// C linkage keeps the name unmangled, so the dlsym in LoadExportModule finds it.
extern "C" Q_DECL_EXPORT const zsurf::ExportFunctions* zsurf_export_functions() {
  return &zsurf::Functions;
}
