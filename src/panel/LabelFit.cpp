#include "panel/LabelFit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace zsurf {

namespace {

// The face that the font resolves to is kept and narrowed by the font engine;
// left to itself the font database would pick another face for a narrower
// width where one is installed. So the labels look the same on every machine,
// and start-up loads one font file, not two.
QFont Condensed(QFont font, int stretch) {
  font.setStyleName(QFontInfo(font).styleName());
  font.setStretch(stretch);
  return font;
}

}  // namespace

// Widths shrink about in proportion to the stretch, which gives the first
// guess; the rounding of glyph advances may need a little more.
void CondenseToFit(const QList<QLabel*>& labels) {
  const auto widestOverBox = [&](int stretch) {
    double ratio = 0;
    for (const QLabel* label : labels) {
      const int advance =
          QFontMetrics(Condensed(label->font(), stretch)).horizontalAdvance(label->text());
      ratio = std::max(ratio, double(advance) / label->width());
    }
    return ratio;
  };
  const double ratio = widestOverBox(QFont::Unstretched);
  if (ratio <= 1) return;
  int stretch = int(int(QFont::Unstretched) / ratio);
  while (stretch > 1 && widestOverBox(stretch) > 1) --stretch;
  for (QLabel* label : labels) label->setFont(Condensed(label->font(), stretch));
}

}  // namespace zsurf
