/*
 * Reads the segments, polygons and pages back out of written SVG and PDF files, so that tests can
 * compare them with what the core records. ReadSvg walks the XML with a stack of open groups,
 * whose innermost class decides whether a path holds lines or a polygon, and passes the path's
 * data to ParsePath and its colour to ColourOfText. A mismatch is a non-fatal test failure and
 * reading goes on, so a drawing returned after a failure may be partial. CoreSegments gives the
 * other side of the comparison by drawing without a window.
 */
#include "PictureProbes.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QPointF>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace zsurf {

namespace {

// The points of a path's data: moves (M, m), lines (L, l, and pairs that
// repeat them) and closes (z), numbers as SVG writes them ("-.5", "1.25").
struct PathData {
  // One list for each move, in absolute coordinates, with the move's own point first.
  std::vector<std::vector<QPointF>> subpaths;
  bool closed = false;
};

// Relative pairs are added to the last point, so "M1 2 3 4l-.5.5" gives one subpath: (1,2), (3,4),
// (2.5,4.5). Any other command, an odd count of numbers or a line before the first move gives
// nullopt; empty data gives no subpaths.
std::optional<PathData> ParsePath(QStringView d) {
  PathData data;
  qsizetype at = 0;
  const auto skip = [&] {
    while (at < d.size() && (d[at] == ' ' || d[at] == ',' || d[at] == '\n')) ++at;
  };
  const auto number = [&]() -> std::optional<double> {
    skip();
    const qsizetype start = at;
    if (at < d.size() && (d[at] == '-' || d[at] == '+')) ++at;
    bool digits = false, point = false;
    // A second point or a sign ends the number, so "-.5.5" reads as -0.5 and then 0.5. Exponents
    // are not read.
    while (at < d.size() && (d[at].isDigit() || (d[at] == '.' && !point))) {
      point = point || d[at] == '.';
      digits = digits || d[at].isDigit();
      ++at;
    }
    if (!digits) return std::nullopt;
    return d.mid(start, at - start).toDouble();
  };
  QChar command;
  QPointF current;
  for (skip(); at < d.size(); skip()) {
    if (d[at].isLetter()) command = d[at++];
    if (command == 'z' || command == 'Z') {
      data.closed = true;
      // A close takes no numbers. Were the command kept, a number after it would loop here forever
      // without moving on; cleared, it is refused below.
      command = QChar();
      continue;
    }
    const std::optional<double> x = number(), y = number();
    if (!x || !y) return std::nullopt;
    const bool relative = command.isLower();
    current = relative ? current + QPointF(*x, *y) : QPointF(*x, *y);
    if (command == 'M' || command == 'm') {
      data.subpaths.emplace_back();
      command = relative ? 'l' : 'L';  // the pairs after a move draw lines
    } else if (command != 'L' && command != 'l') {
      return std::nullopt;
    }
    if (data.subpaths.empty()) return std::nullopt;
    data.subpaths.back().push_back(current);
  }
  return data;
}

PixelColour ColourOfText(const QString& text) {
  const QColor colour(text);
  EXPECT_TRUE(colour.isValid()) << text.toStdString();
  return {std::uint8_t(colour.red()), std::uint8_t(colour.green()), std::uint8_t(colour.blue())};
}

}  // namespace

SvgDrawing ReadSvg(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  SvgDrawing drawing;
  // The style of each group open around the element.
  struct Group {
    QString kind;
  };
  std::vector<Group> groups;
  bool ground = false;  // the first rectangle is the white ground
  while (!xml.atEnd()) {
    const QXmlStreamReader::TokenType token = xml.readNext();
    // An empty group element also yields both a start and an end, so pushes and pops stay paired.
    if (token == QXmlStreamReader::EndElement && xml.name() == u"g") groups.pop_back();
    if (token != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    if (xml.name() == u"line" || xml.name() == u"polyline") ADD_FAILURE() << "a segment alone";
    if (xml.name() == u"g") groups.push_back({attributes.value("class").toString()});
    if (xml.name() == u"rect") {
      if (ground) drawing.order += 'f';
      ground = true;
    }
    if (xml.name() == u"text") drawing.order += 't';
    if (xml.name() != u"path") continue;
    EXPECT_FALSE(groups.empty());
    if (groups.empty()) continue;
    const Group& group = groups.back();
    const auto property = [&](const char* name) { return attributes.value(name).toString(); };
    const std::optional<PathData> data = ParsePath(attributes.value("d"));
    EXPECT_TRUE(data) << attributes.value("d").toString().toStdString();
    if (!data) continue;
    if (group.kind == "sl") {
      EXPECT_FALSE(data->closed);
      const PixelColour colour = ColourOfText(property("stroke"));
      ++drawing.linePaths;
      for (const std::vector<QPointF>& points : data->subpaths) {
        // A subpath of n points gives n - 1 segments: three points make two, and a lone move makes
        // none.
        for (std::size_t i = 1; i < points.size(); ++i) {
          drawing.segments.push_back(
              {points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), colour});
          drawing.order += 'l';
        }
      }
    } else if (group.kind == "sp") {
      EXPECT_TRUE(data->closed);
      EXPECT_EQ(data->subpaths.size(), 1u);
      if (data->subpaths.size() != 1 || data->subpaths[0].size() > 4) continue;
      PicturePolygon polygon;
      polygon.corners = int(data->subpaths[0].size());
      for (int c = 0; c < polygon.corners; ++c) {
        polygon.x[c] = data->subpaths[0][c].x();
        polygon.y[c] = data->subpaths[0][c].y();
      }
      polygon.colour = ColourOfText(property("fill"));
      EXPECT_EQ(property("stroke"), property("fill"));
      drawing.polygons.push_back(polygon);
      drawing.order += 'p';
    } else {
      ADD_FAILURE() << "a path in a group of class " << group.kind.toStdString();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return drawing;
}

std::vector<PictureLine> CoreSegments(const PlotFields& fields, std::optional<int> polylines,
                                      const PictureOptions& options) {
  // The coordinates depend on the image size, so this must equal the size of the picture being
  // compared.
  View3D view;
  view.SetImageSize(750, 500);
  PictureRecording recording;
  DrawPicture(view, fields, options, polylines, &recording);
  std::vector<PictureLine> lines;
  for (const auto& element : recording.Elements()) {
    if (const auto* line = std::get_if<PictureLine>(&element)) lines.push_back(*line);
  }
  return lines;
}

// An empty result means either an empty file or one that could not be opened.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int PdfPages(const QByteArray& pdf) {
  // The lookahead keeps "/Type /Pages", the page tree's node, out of the count. Latin-1 maps each
  // byte to one character, so binary streams in the file do no harm to the search.
  static const QRegularExpression page(R"(/Type\s*/Page(?![a-zA-Z]))");
  int pages = 0;
  for (auto match = page.globalMatch(QString::fromLatin1(pdf)); match.hasNext(); match.next()) {
    ++pages;
  }
  return pages;
}

}  // namespace zsurf
