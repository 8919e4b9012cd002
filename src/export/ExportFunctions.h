#pragma once
// The writers that need Qt's SVG and print support live in a module of their
// own, loaded when a picture is first written as SVG or printed: a start-up
// then maps neither library. This is the module's whole interface; the
// program and the module are built together, and the version guards against
// a module left from another build.

#include <QRectF>
#include <QSize>
#include <functional>

class QIODevice;
class QPainter;
class QString;
class QWidget;

namespace zsurf {

enum class PrintOutcome { Printed, Cancelled, Failed };

struct ExportFunctions {
  static constexpr int CurrentVersion = 1;
  int version = CurrentVersion;

  // Writes an SVG drawing of this size in pixels into the open device:
  // paint draws it in pixel coordinates, the centre of pixel (c, r) at (c, r).
  // False when the writer failed.
  bool (*WriteSvg)(QIODevice& device, QSize size, const std::function<void(QPainter&)>& paint);

  // Asks for a printer with the print dialog over parent and prints one page:
  // paint draws it, given the page's printable rectangle in device pixels.
  PrintOutcome (*Print)(QWidget* parent, const QString& document,
                        const std::function<void(QPainter&, const QRectF& page)>& paint);
};

}  // namespace zsurf

// The type of the module's one exported function, zsurf_export_functions.
using ZsurfExportFunctions = const zsurf::ExportFunctions*();
