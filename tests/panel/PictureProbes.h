#pragma once
// Reading back the pictures zsurf writes, for the tests of the File menu and
// of the command line.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "panel/PictureFiles.h"

namespace zsurf {

// The segments of an SVG written by zsurf, each a polyline of two points, in
// the order drawn (colours not read).
std::vector<PictureLine> SvgSegments(const QString& path);

// What the core alone records for these fields and options: every segment,
// in order; with polylines, of that many polylines only.
std::vector<PictureLine> CoreSegments(const PlotFields& fields,
                                      std::optional<int> polylines = std::nullopt,
                                      const PictureOptions& options = {});

QByteArray FileBytes(const QString& path);

// The pages of a PDF: its page objects.
int PdfPages(const QByteArray& pdf);

}  // namespace zsurf
