#pragma once
// Printing needs Qt's print support, which lives in a module of its own,
// loaded when a picture is first printed: a start-up does not map it. This is
// the module's whole interface; the program and the module are built
// together, and the version guards against a module left from another build.

#include <QRectF>
#include <functional>

class QPainter;
class QString;
class QWidget;

namespace zsurf {

enum class PrintOutcome { Printed, Cancelled, Failed };

struct ExportFunctions {
  static constexpr int CurrentVersion = 2;
  int version = CurrentVersion;

  // Asks for a printer with the print dialog over parent and prints one page:
  // paint draws it, given the page's printable rectangle in device pixels.
  PrintOutcome (*Print)(QWidget* parent, const QString& document,
                        const std::function<void(QPainter&, const QRectF& page)>& paint);
};

}  // namespace zsurf

// The type of the module's one exported function, zsurf_export_functions.
using ZsurfExportFunctions = const zsurf::ExportFunctions*();
