#pragma once
// The axes of the box of the sampled region as a picture shows them: for each
// of x, y and z, the edge of the box it runs along, the side its labels lie
// on, its round ticks and its name.
//
// An axis runs along an edge of the box's outline as seen (x and y along the
// lowest, z along the leftmost, unless another outline edge holds more of its
// ticks), its labels outside the box. Where no outline edge holds two labels
// outside the box (the picture's edge or another axis's labels at a shared
// corner leave no room), the labels keep farther from the axis, and failing
// that they lie inside the box; an axis too short in the picture for two
// labels (seen nearly end on) has one, its roundest value.

#include <array>
#include <optional>
#include <vector>

#include "view/AxisTicks.h"
#include "view/View3D.h"

namespace zsurf {

struct BoxAxis {
  PicturePoint from, to;            // where the axis takes its low and its high value
  double normalX = 0, normalY = 1;  // the side of its tick marks and labels
  std::vector<AxisTick> ticks;
  std::optional<PictureLabel> name;  // none where the picture has no room for it
};

// The low and high ends of the box along x, y and z.
using BoxRanges = std::array<std::array<double, 2>, 3>;

// The axes x, y and z of the box in the view's picture. Their labels and
// names keep clear of those already in placer (the colour bar's margin) and
// of one another, and are placed in it.
std::array<BoxAxis, 3> LayOutBoxAxes(const View3D& view, const BoxRanges& ranges,
                                     LabelPlacer& placer);

}  // namespace zsurf
