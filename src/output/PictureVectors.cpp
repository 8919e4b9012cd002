// The recorded picture as vectors: the SVG text written here, and the
// painting that the PDF, the printer and the screen share.
//
// A picture holds up to a million and more short segments, which change
// colour every few pixels. The SVG writes the lines of a layer as one path
// for each colour, its pieces as subpaths, and states a style once for each
// run of elements that share it: a segment costs a few bytes, and a
// renderer has a few hundred paths to draw, not hundreds of thousands.

#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "output/PictureFiles.h"
#include "output/LabelPainter.h"

namespace zsurf {

namespace {

QColor ColourOf(PixelColour colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

bool SameColour(PixelColour a, PixelColour b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Whether the line goes on from where the one before ended, in its colour.
bool Continues(const PictureLine& before, const PictureLine& line) {
  return SameColour(before.colour, line.colour) && before.x2 == line.x1 && before.y2 == line.y1;
}

// Where the run of lines from elements[first] ends: at the next other
// element or at the end of its layer. layerEnd walks the layers' ends along
// with first.
std::size_t LineRunEnd(const PictureRecording& recording, std::size_t first,
                       std::vector<std::size_t>::const_iterator& layerEnd) {
  const std::vector<PictureRecording::Element>& elements = recording.Elements();
  const std::vector<std::size_t>& layerEnds = recording.LayerEnds();
  while (layerEnd != layerEnds.end() && *layerEnd <= first) ++layerEnd;
  const std::size_t end = layerEnd == layerEnds.end() ? elements.size() : *layerEnd;
  std::size_t next = first + 1;
  while (next < end && std::holds_alternative<PictureLine>(elements[next])) ++next;
  return next;
}

// Asks the progress every so many elements: often enough to answer Cancel
// at once, rarely enough to cost nothing.
constexpr std::size_t ProgressEvery = 4096;

bool GoOn(const WriteProgress& progress, std::size_t done, std::size_t total) {
  return !progress || done % ProgressEvery != 0 || progress(total ? double(done) / total : 1.0);
}

// The SVG: coordinates in hundredths of a pixel, which no renderer tells
// from the exact ones. A path's first point is absolute and every other
// relative to the one before, both rounded from the exact picture
// coordinates, so that rounding never accumulates along a path.
class SvgText {
 public:
  explicit SvgText(QIODevice& device) : device_(device) { text_.reserve(FlushAt + 4096); }

  static constexpr double Scale = 100;
  static std::int64_t Units(double coordinate) { return std::llround(coordinate * Scale); }

  void Raw(const char* text) { text_.append(text); }
  void Raw(const QByteArray& text) { text_.append(text); }
  void Colour(PixelColour colour) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    text_.append(hex, 7);
  }
  // A number of units as the shortest decimal: "3", "-1.5", ".25", "-.07".
  void Number(std::int64_t units) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    const bool negative = units < 0;
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(units) : std::uint64_t(units);
    const auto fraction = unsigned(magnitude % 100);
    magnitude /= 100;
    if (fraction != 0) {
      if (fraction % 10 != 0) *--p = char('0' + fraction % 10);
      *--p = char('0' + fraction / 10);
      *--p = '.';
    }
    if (magnitude != 0 || fraction == 0) {
      do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude != 0);
    }
    if (negative) *--p = '-';
    text_.append(p, end - p);
    lastHadPoint_ = fraction != 0;
  }
  // A number after another: a minus sign separates them by itself, and so
  // does the point of a number below one after a number with a point.
  void NextNumber(std::int64_t units) {
    const bool startsWithPoint = units > 0 && units < 100;
    if (units >= 0 && !(startsWithPoint && lastHadPoint_)) text_.append(' ');
    Number(units);
  }
  // "Mx y": a new path's first point.
  void MoveTo(std::int64_t x, std::int64_t y) {
    text_.append('M');
    Number(x);
    NextNumber(y);
  }
  // A relative step; the first after a move names the command, the others
  // repeat it.
  void Step(std::int64_t dx, std::int64_t dy, bool first) {
    if (first) {
      text_.append('l');
      Number(dx);
    } else {
      NextNumber(dx);
    }
    NextNumber(dy);
  }
  // "mdx dy": a new subpath, relative to the last point.
  void RelativeMove(std::int64_t dx, std::int64_t dy) {
    text_.append('m');
    Number(dx);
    NextNumber(dy);
  }
  void Coordinate(double value) { Number(Units(value)); }
  void Escaped(const std::string& text) {
    text_.append(QString::fromStdString(text).toHtmlEscaped().toUtf8());
  }

  bool FlushIfFull() { return text_.size() < FlushAt || Flush(); }
  bool Flush() {
    const bool written = device_.write(text_) == text_.size();
    text_.clear();
    return written;
  }

 private:
  static constexpr qsizetype FlushAt = 1 << 20;
  QIODevice& device_;
  QByteArray text_;
  bool lastHadPoint_ = false;
};

// The lines elements[first, end) ordered by colour: the colours in the
// order they first come, each colour's lines in their own order.
std::vector<std::size_t> ByColour(const std::vector<PictureRecording::Element>& elements,
                                  std::size_t first, std::size_t end) {
  std::unordered_map<std::uint32_t, std::uint32_t> groupOf;
  std::vector<std::size_t> starts;  // counts, then where each colour's lines start
  std::vector<std::uint32_t> group(end - first);
  for (std::size_t i = first; i < end; ++i) {
    const PixelColour c = std::get<PictureLine>(elements[i]).colour;
    const std::uint32_t key = std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
    const auto [found, added] = groupOf.try_emplace(key, std::uint32_t(starts.size()));
    if (added) starts.push_back(0);
    ++starts[found->second];
    group[i - first] = found->second;
  }
  std::exclusive_scan(starts.begin(), starts.end(), starts.begin(), std::size_t(0));
  std::vector<std::size_t> order(end - first);
  for (std::size_t i = first; i < end; ++i) order[starts[group[i - first]]++] = i;
  return order;
}

// Walks the recording in the order every vector output draws it. A run of
// lines (up to the next other element or its layer's end) goes as one path
// for each colour, the colours in the order they first come, each colour's
// lines in their order: a renderer's time goes with the paths more than
// with their points, and a change of colour every few pixels along each line
// would make a path of every few segments. Lines of one layer cross only one
// another, where the later line's colour showed: the order of the colours
// decides those pixels alone, and nothing of one layer goes under or over
// another. Every other element comes on its own, in its order: that order
// is what hides what.
//
// The drawer's calls: Path(first line) opens a path in the first line's
// colour, Line(line, joins) adds a line to it (joins: it goes on from where
// the one before ended, in its colour), EndPath() closes it; Polygon, Fill
// and Label draw one element each. After every element Written() may stop
// the walk with false, as the progress may every ProgressEvery elements;
// the walk then returns false.
template <typename Drawer>
bool WalkRecording(const PictureRecording& recording, const WriteProgress& progress,
                   Drawer& drawer) {
  const std::vector<PictureRecording::Element>& elements = recording.Elements();
  std::size_t done = 0;  // elements drawn, for the progress
  const auto goOn = [&] { return GoOn(progress, ++done, elements.size()) && drawer.Written(); };
  auto layerEnd = recording.LayerEnds().begin();
  for (std::size_t i = 0; i < elements.size();) {
    const PictureRecording::Element& element = elements[i];
    if (std::holds_alternative<PictureLine>(element)) {
      const std::size_t next = LineRunEnd(recording, i, layerEnd);
      const std::vector<std::size_t> order = ByColour(elements, i, next);
      for (std::size_t k = 0; k < order.size();) {
        const auto& first = std::get<PictureLine>(elements[order[k]]);
        drawer.Path(first);
        const PictureLine* before = nullptr;
        for (; k < order.size(); ++k) {
          const auto& line = std::get<PictureLine>(elements[order[k]]);
          if (line.colour != first.colour) break;
          drawer.Line(line, before && Continues(*before, line));
          before = &line;
          if (!goOn()) return false;
        }
        drawer.EndPath();
      }
      i = next;
      continue;
    }
    if (const auto* polygon = std::get_if<PicturePolygon>(&element)) {
      drawer.Polygon(*polygon);
    } else if (const auto* fill = std::get_if<PictureFill>(&element)) {
      drawer.Fill(*fill);
    } else if (const auto* label = std::get_if<PictureLabel>(&element)) {
      drawer.Label(*label);
    }
    ++i;
    if (!goOn()) return false;
  }
  return true;
}

// What a group of elements shares: its style.
enum class GroupKind { None, Lines, Polygons, Fills, Labels };

// The SVG's elements, drawn as WalkRecording walks the recording. Fills
// and labels are grouped by colour.
class SvgDrawer {
 public:
  explicit SvgDrawer(SvgText& svg) : svg_(svg) {}

  // Each piece of lines that join end to end is a subpath, moved to from
  // where the last ended. Where the move rounds to nothing the subpath goes
  // on: a round join covers what two round caps cover.
  void Path(const PictureLine& first) {
    Enter(GroupKind::Lines);
    svg_.Raw(R"(<path stroke=")");
    svg_.Colour(first.colour);
    svg_.Raw(R"(" d=")");
    x_ = SvgText::Units(first.x1);
    y_ = SvgText::Units(first.y1);
    svg_.MoveTo(x_, y_);
    firstStep_ = true;
  }
  void Line(const PictureLine& line, bool joins) {
    if (!joins) {
      const std::int64_t fromX = SvgText::Units(line.x1), fromY = SvgText::Units(line.y1);
      if (fromX != x_ || fromY != y_) {
        svg_.RelativeMove(fromX - x_, fromY - y_);
        firstStep_ = true;
        x_ = fromX;
        y_ = fromY;
      }
    }
    const std::int64_t toX = SvgText::Units(line.x2), toY = SvgText::Units(line.y2);
    svg_.Step(toX - x_, toY - y_, firstStep_);
    firstStep_ = false;
    x_ = toX;
    y_ = toY;
  }
  void EndPath() { svg_.Raw("\"/>\n"); }

  // One path each, filled and stroked in its colour: see PaintDrawer.
  void Polygon(const PicturePolygon& polygon) {
    Enter(GroupKind::Polygons);
    const int corners = std::clamp(polygon.corners, 3, 4);
    std::int64_t x = SvgText::Units(polygon.x[0]), y = SvgText::Units(polygon.y[0]);
    svg_.Raw(R"(<path fill=")");
    svg_.Colour(polygon.colour);
    svg_.Raw(R"(" stroke=")");
    svg_.Colour(polygon.colour);
    svg_.Raw(R"(" d=")");
    svg_.MoveTo(x, y);
    for (int c = 1; c < corners; ++c) {
      const std::int64_t toX = SvgText::Units(polygon.x[c]);
      const std::int64_t toY = SvgText::Units(polygon.y[c]);
      svg_.Step(toX - x, toY - y, c == 1);
      x = toX;
      y = toY;
    }
    svg_.Raw("z\"/>\n");
  }
  void Fill(const PictureFill& fill) {
    Enter(GroupKind::Fills, fill.colour);
    const PixelRect& r = fill.rect;
    svg_.Raw("<rect x=\"");
    svg_.Coordinate(r.left - 0.5);
    svg_.Raw("\" y=\"");
    svg_.Coordinate(r.top - 0.5);
    svg_.Raw("\" width=\"");
    svg_.Coordinate(r.right - r.left);
    svg_.Raw("\" height=\"");
    svg_.Coordinate(r.bottom - r.top);
    svg_.Raw("\"/>\n");
  }
  // At the baseline's start that the raster's text has, measured with the
  // same font: no renderer's own measure moves it.
  void Label(const PictureLabel& label) {
    Enter(GroupKind::Labels, label.colour);
    const QPointF origin = LabelOrigin(font_, label);
    svg_.Raw("<text x=\"");
    svg_.Coordinate(origin.x());
    svg_.Raw("\" y=\"");
    svg_.Coordinate(origin.y());
    svg_.Raw("\" xml:space=\"preserve\">");
    svg_.Escaped(label.text);
    svg_.Raw("</text>\n");
  }
  bool Written() { return svg_.FlushIfFull(); }
  // Closes the last group.
  void End() {
    if (group_ != GroupKind::None) svg_.Raw("</g>\n");
  }

 private:
  void Enter(GroupKind kind, PixelColour colour = {}) {
    const bool colourGroup = kind == GroupKind::Fills || kind == GroupKind::Labels;
    if (group_ == kind && (!colourGroup || groupColour_ == colour)) return;
    if (group_ != GroupKind::None) svg_.Raw("</g>\n");
    group_ = kind;
    groupColour_ = colour;
    switch (kind) {
      case GroupKind::Lines:
        svg_.Raw(R"(<g class="sl">)");
        break;
      case GroupKind::Polygons:
        svg_.Raw(R"(<g class="sp">)");
        break;
      case GroupKind::Fills:
        svg_.Raw(R"(<g fill=")");
        svg_.Colour(colour);
        svg_.Raw("\">");
        break;
      case GroupKind::Labels:
        svg_.Raw(R"(<g class="st" fill=")");
        svg_.Colour(colour);
        svg_.Raw("\">");
        break;
      case GroupKind::None:
        return;
    }
    svg_.Raw("\n");
  }

  SvgText& svg_;
  const QFont font_ = LabelFont();
  GroupKind group_ = GroupKind::None;
  PixelColour groupColour_;
  std::int64_t x_ = 0, y_ = 0;  // where the path's last line ended, in units
  bool firstStep_ = true;
};

// The recording on a painter, as WalkRecording walks it.
class PaintDrawer {
 public:
  explicit PaintDrawer(QPainter& painter) : painter_(painter) {}

  // Round caps and joins: the path covers what its segments drawn one by
  // one with round caps cover.
  void Path(const PictureLine& first) {
    path_ = QPainterPath();
    colour_ = first.colour;
  }
  void Line(const PictureLine& line, bool joins) {
    if (!joins) path_.moveTo(line.x1, line.y1);
    path_.lineTo(line.x2, line.y2);
  }
  void EndPath() {
    painter_.setPen(QPen(ColourOf(colour_), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path_);
  }
  // Filled, and stroked in the same colour half a pixel beyond its edges: of
  // two polygons that share an edge, one covers the whole pixel the edge
  // runs through, so no antialiased seam lets the ground show between them,
  // in every renderer and at every scale above one.
  void Polygon(const PicturePolygon& polygon) {
    const int corners = std::clamp(polygon.corners, 3, 4);
    std::array<QPointF, 4> points;
    for (int c = 0; c < corners; ++c) points[c] = QPointF(polygon.x[c], polygon.y[c]);
    const QColor colour = ColourOf(polygon.colour);
    painter_.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter_.setBrush(colour);
    painter_.drawPolygon(points.data(), corners);
  }
  void Fill(const PictureFill& fill) {
    const PixelRect& r = fill.rect;
    painter_.fillRect(QRectF(r.left - 0.5, r.top - 0.5, r.right - r.left, r.bottom - r.top),
                      ColourOf(fill.colour));
  }
  void Label(const PictureLabel& label) { DrawLabelText(painter_, label); }
  bool Written() { return true; }

 private:
  QPainter& painter_;
  QPainterPath path_;
  PixelColour colour_;
};

}  // namespace

bool WriteSvgPicture(QIODevice& device, QSize size, const PictureRecording& recording,
                     const WriteProgress& progress) {
  SvgText svg(device);
  const QByteArray width = QByteArray::number(size.width());
  const QByteArray height = QByteArray::number(size.height());
  // A picture pixel is a CSS pixel; the centre of pixel (c, r) lies at (c, r).
  svg.Raw(R"(<?xml version="1.0" encoding="UTF-8"?>)"
          "\n"
          R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width=")");
  svg.Raw(width + R"(px" height=")" + height + R"(px" viewBox="-0.5 -0.5 )" + width + " " + height +
          "\">\n");
  // Polygons are stroked in their own colour: see PaintDrawer. Each path
  // names its colours itself: a renderer matches every element against
  // every rule of the style sheet, and a rule for each of the thousands of
  // colours of a lit surface cost more than drawing it.
  svg.Raw(
      "<title>zsurf</title>\n"
      "<style>\n"
      ".sl{fill:none;stroke-width:1;stroke-linecap:round;stroke-linejoin:round}\n"
      ".sp{stroke-width:1;stroke-linejoin:round}\n"
      ".st{font-family:'DejaVu Sans';font-size:" +
      QByteArray::number(LabelPixelSize) + "px}\n");
  svg.Raw("</style>\n");
  svg.Raw(R"(<rect x="-0.5" y="-0.5" width=")" + width + R"(" height=")" + height +
          R"(" fill="#ffffff"/>)"
          "\n");

  SvgDrawer drawer(svg);
  if (!WalkRecording(recording, progress, drawer)) return false;
  drawer.End();
  svg.Raw("</svg>\n");
  return svg.Flush();
}

bool PaintRecording(QPainter& painter, const PictureRecording& recording, QSize size,
                    const WriteProgress& progress) {
  // A pixel [c, c + 1) of the raster is centred on c in picture coordinates.
  painter.fillRect(QRectF(-0.5, -0.5, size.width(), size.height()), Qt::white);
  PaintDrawer drawer(painter);
  return WalkRecording(recording, progress, drawer);
}

}  // namespace zsurf
