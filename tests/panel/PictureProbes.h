#pragma once
// Reading back the pictures zsurf writes, for the tests of the File menu and
// of the command line.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "output/PictureFiles.h"

namespace zsurf {

// What an SVG written by zsurf draws, in the order drawn: the segments of
// its lines' paths, each with its path's stroke, and its filled polygons,
// each with its path's fill. A file that is not well-formed XML, or a path
// that is not the simple kind zsurf writes, fails the test.
struct SvgDrawing {
  std::vector<PictureLine> segments;
  std::vector<PicturePolygon> polygons;
  // A letter for each element drawn, in order: l a segment, p a polygon,
  // f a filled rectangle (the white ground left out), t a label.
  std::string order;
  std::size_t linePaths = 0;  // the paths that hold the segments
};
SvgDrawing ReadSvg(const QString& path);
inline std::vector<PictureLine> SvgSegments(const QString& path) {
  return ReadSvg(path).segments;
}

// What the core alone records for these fields and options: every segment,
// in order; with polylines, of that many polylines only.
std::vector<PictureLine> CoreSegments(const PlotFields& fields,
                                      std::optional<int> polylines = std::nullopt,
                                      const PictureOptions& options = {});

QByteArray FileBytes(const QString& path);

// The pages of a PDF: its page objects.
int PdfPages(const QByteArray& pdf);

}  // namespace zsurf
