// The recorded picture as vectors: the SVG text written here, and the
// painting that the PDF, the printer and the screen share.
//
// A picture holds up to a million and more short segments. Both write each
// run of segments of one colour that join end to end as one path, and state
// a style once for each run of elements that share it: a segment costs a
// dozen bytes, not a whole element with its style.

#include <QIODevice>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>

#include "panel/PictureFiles.h"
#include "view/LabelPainter.h"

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

// The end of the run of lines that continue one another from elements[first].
std::size_t PieceEnd(const std::vector<PictureRecording::Element>& elements, std::size_t first) {
  const auto& start = std::get<PictureLine>(elements[first]);
  const PictureLine* last = &start;
  std::size_t end = first + 1;
  for (; end < elements.size(); ++end) {
    const auto* line = std::get_if<PictureLine>(&elements[end]);
    if (!line || !Continues(*last, *line)) break;
    last = line;
  }
  return end;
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

// The colours of a kind of element, each named by a CSS class: the most
// frequent by the shortest names. Names are letters and never begin with q
// or s, which the polygons' classes and the styles' begin with.
class Palette {
 public:
  void Count(PixelColour colour) { ++uses_[Key(colour)]; }
  // Names the counted colours; prefix precedes each name.
  void Name(const char* prefix) {
    std::vector<std::pair<std::uint32_t, std::size_t>> byUse(uses_.begin(), uses_.end());
    std::stable_sort(byUse.begin(), byUse.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    static constexpr char Letters[] = "abcdefghijklmnoprtuvwxyz";
    constexpr std::size_t Base = sizeof Letters - 1;
    for (std::size_t i = 0; i < byUse.size(); ++i) {
      QByteArray name;
      std::size_t n = i;
      do {
        name.prepend(Letters[n % Base]);
        n /= Base;
      } while (n-- != 0);
      names_[byUse[i].first] = prefix + name;
    }
  }
  const QByteArray& Of(PixelColour colour) const { return names_.at(Key(colour)); }
  const std::map<std::uint32_t, QByteArray>& Names() const { return names_; }
  static PixelColour ColourOfKey(std::uint32_t key) {
    return {std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key)};
  }

 private:
  static std::uint32_t Key(PixelColour c) {
    return std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 | c.blue;
  }
  std::map<std::uint32_t, std::size_t> uses_;
  std::map<std::uint32_t, QByteArray> names_;
};

// What a group of elements shares: its style.
enum class GroupKind { None, Lines, Polygons, Fills, Labels };

}  // namespace

bool WriteSvgPicture(QIODevice& device, QSize size, const PictureRecording& recording,
                     const WriteProgress& progress) {
  const std::vector<PictureRecording::Element>& elements = recording.Elements();
  Palette lineColours, polygonColours;
  for (const PictureRecording::Element& element : elements) {
    if (const auto* line = std::get_if<PictureLine>(&element)) lineColours.Count(line->colour);
    if (const auto* polygon = std::get_if<PicturePolygon>(&element)) {
      polygonColours.Count(polygon->colour);
    }
  }
  lineColours.Name("");
  polygonColours.Name("q");

  SvgText svg(device);
  const QByteArray width = QByteArray::number(size.width());
  const QByteArray height = QByteArray::number(size.height());
  // A picture pixel is a CSS pixel; the centre of pixel (c, r) lies at (c, r).
  svg.Raw(R"(<?xml version="1.0" encoding="UTF-8"?>)"
          "\n"
          R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width=")");
  svg.Raw(width + R"(px" height=")" + height + R"(px" viewBox="-0.5 -0.5 )" + width + " " + height +
          "\">\n");
  // Polygons are stroked in their own colour: see PaintRecording.
  svg.Raw(
      "<title>zsurf</title>\n"
      "<style>\n"
      ".sl{fill:none;stroke-width:1;stroke-linecap:round;stroke-linejoin:round}\n"
      ".sp{stroke-width:1;stroke-linejoin:round}\n"
      ".st{font-family:'DejaVu Sans';font-size:" +
      QByteArray::number(LabelPixelSize) + "px}\n");
  for (const auto& [key, name] : lineColours.Names()) {
    svg.Raw("." + name + "{stroke:");
    svg.Colour(Palette::ColourOfKey(key));
    svg.Raw("}\n");
  }
  for (const auto& [key, name] : polygonColours.Names()) {
    svg.Raw("." + name + "{fill:");
    svg.Colour(Palette::ColourOfKey(key));
    svg.Raw(";stroke:");
    svg.Colour(Palette::ColourOfKey(key));
    svg.Raw("}\n");
  }
  svg.Raw("</style>\n");
  svg.Raw(R"(<rect x="-0.5" y="-0.5" width=")" + width + R"(" height=")" + height +
          R"(" fill="#ffffff"/>)"
          "\n");

  // Lines and polygons name their colours themselves; fills and labels
  // are grouped by colour too.
  GroupKind group = GroupKind::None;
  PixelColour groupColour;
  const auto enter = [&](GroupKind kind, PixelColour colour = {}) {
    const bool colourGroup = kind == GroupKind::Fills || kind == GroupKind::Labels;
    if (group == kind && (!colourGroup || groupColour == colour)) return;
    if (group != GroupKind::None) svg.Raw("</g>\n");
    group = kind;
    groupColour = colour;
    switch (kind) {
      case GroupKind::Lines:
        svg.Raw(R"(<g class="sl">)");
        break;
      case GroupKind::Polygons:
        svg.Raw(R"(<g class="sp">)");
        break;
      case GroupKind::Fills:
        svg.Raw(R"(<g fill=")");
        svg.Colour(colour);
        svg.Raw("\">");
        break;
      case GroupKind::Labels:
        svg.Raw(R"(<g class="st" fill=")");
        svg.Colour(colour);
        svg.Raw("\">");
        break;
      case GroupKind::None:
        return;
    }
    svg.Raw("\n");
  };

  const QFont font = LabelFont();
  for (std::size_t i = 0; i < elements.size();) {
    const PictureRecording::Element& element = elements[i];
    std::size_t next = i + 1;
    if (const auto* first = std::get_if<PictureLine>(&element)) {
      // One path for the run of lines of one colour; each piece of lines
      // that join end to end is a subpath, moved to from where the last
      // ended. Where the move rounds to nothing the subpath goes on: a
      // round join covers what two round caps cover.
      enter(GroupKind::Lines);
      svg.Raw("<path class=\"" + lineColours.Of(first->colour) + "\" d=\"");
      std::int64_t x = SvgText::Units(first->x1), y = SvgText::Units(first->y1);
      svg.MoveTo(x, y);
      bool firstStep = true;
      const PictureLine* before = nullptr;
      for (next = i; next < elements.size(); ++next) {
        const auto* line = std::get_if<PictureLine>(&elements[next]);
        if (!line || line->colour != first->colour) break;
        if (before && !Continues(*before, *line)) {
          const std::int64_t fromX = SvgText::Units(line->x1), fromY = SvgText::Units(line->y1);
          if (fromX != x || fromY != y) {
            svg.RelativeMove(fromX - x, fromY - y);
            firstStep = true;
            x = fromX;
            y = fromY;
          }
        }
        const std::int64_t toX = SvgText::Units(line->x2), toY = SvgText::Units(line->y2);
        svg.Step(toX - x, toY - y, firstStep);
        firstStep = false;
        x = toX;
        y = toY;
        before = line;
      }
      svg.Raw("\"/>\n");
    } else if (const auto* polygon = std::get_if<PicturePolygon>(&element)) {
      enter(GroupKind::Polygons);
      const int corners = std::clamp(polygon->corners, 3, 4);
      std::int64_t x = SvgText::Units(polygon->x[0]), y = SvgText::Units(polygon->y[0]);
      svg.Raw("<path class=\"" + polygonColours.Of(polygon->colour) + "\" d=\"");
      svg.MoveTo(x, y);
      for (int c = 1; c < corners; ++c) {
        const std::int64_t toX = SvgText::Units(polygon->x[c]);
        const std::int64_t toY = SvgText::Units(polygon->y[c]);
        svg.Step(toX - x, toY - y, c == 1);
        x = toX;
        y = toY;
      }
      svg.Raw("z\"/>\n");
    } else if (const auto* fill = std::get_if<PictureFill>(&element)) {
      enter(GroupKind::Fills, fill->colour);
      const PixelRect& r = fill->rect;
      svg.Raw("<rect x=\"");
      svg.Coordinate(r.left - 0.5);
      svg.Raw("\" y=\"");
      svg.Coordinate(r.top - 0.5);
      svg.Raw("\" width=\"");
      svg.Coordinate(r.right - r.left);
      svg.Raw("\" height=\"");
      svg.Coordinate(r.bottom - r.top);
      svg.Raw("\"/>\n");
    } else if (const auto* label = std::get_if<PictureLabel>(&element)) {
      // At the baseline's start that the raster's text has, measured with
      // the same font: no renderer's own measure moves it.
      enter(GroupKind::Labels, label->colour);
      const QPointF origin = LabelOrigin(font, *label);
      svg.Raw("<text x=\"");
      svg.Coordinate(origin.x());
      svg.Raw("\" y=\"");
      svg.Coordinate(origin.y());
      svg.Raw("\" xml:space=\"preserve\">");
      svg.Escaped(label->text);
      svg.Raw("</text>\n");
    }
    for (; i < next; ++i) {
      if (!GoOn(progress, i + 1, elements.size())) return false;
    }
    if (!svg.FlushIfFull()) return false;
  }
  if (group != GroupKind::None) svg.Raw("</g>\n");
  svg.Raw("</svg>\n");
  return svg.Flush();
}

bool PaintRecording(QPainter& painter, const PictureRecording& recording, QSize size,
                    const WriteProgress& progress) {
  // A pixel [c, c + 1) of the raster is centred on c in picture coordinates.
  painter.fillRect(QRectF(-0.5, -0.5, size.width(), size.height()), Qt::white);
  const std::vector<PictureRecording::Element>& elements = recording.Elements();
  for (std::size_t i = 0; i < elements.size();) {
    const PictureRecording::Element& element = elements[i];
    std::size_t next = i + 1;
    if (std::holds_alternative<PictureLine>(element)) {
      // Round caps and joins: the path covers what its segments drawn one by
      // one with round caps cover.
      next = PieceEnd(elements, i);
      const auto& first = std::get<PictureLine>(element);
      QPainterPath path(QPointF(first.x1, first.y1));
      for (std::size_t j = i; j < next; ++j) {
        const auto& line = std::get<PictureLine>(elements[j]);
        path.lineTo(line.x2, line.y2);
      }
      painter.setPen(QPen(ColourOf(first.colour), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
    } else if (const auto* polygon = std::get_if<PicturePolygon>(&element)) {
      // Filled, and stroked in the same colour half a pixel beyond its
      // edges: of two polygons that share an edge, one covers the whole
      // pixel the edge runs through, so no antialiased seam lets the ground
      // show between them, in every renderer and at every scale above one.
      const int corners = std::clamp(polygon->corners, 3, 4);
      std::array<QPointF, 4> points;
      for (int c = 0; c < corners; ++c) points[c] = QPointF(polygon->x[c], polygon->y[c]);
      const QColor colour = ColourOf(polygon->colour);
      painter.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(colour);
      painter.drawPolygon(points.data(), corners);
    } else if (const auto* label = std::get_if<PictureLabel>(&element)) {
      DrawLabelText(painter, *label);
    } else if (const auto* fill = std::get_if<PictureFill>(&element)) {
      const PixelRect& r = fill->rect;
      painter.fillRect(QRectF(r.left - 0.5, r.top - 0.5, r.right - r.left, r.bottom - r.top),
                       ColourOf(fill->colour));
    }
    for (; i < next; ++i) {
      if (!GoOn(progress, i + 1, elements.size())) return false;
    }
  }
  return true;
}

}  // namespace zsurf
