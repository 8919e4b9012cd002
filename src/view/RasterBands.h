#pragma once
// The union of a change record's rectangles in y-x banded form: disjoint
// rectangles sorted by top, then left; the rectangles of one band share their
// top and bottom and never touch side by side; a band with the same columns as
// the band just above it, and touching it, is joined to it. This is the form a
// toolkit region takes as it is, without building it by repeated unions.

#include <vector>

#include "view/View3D.h"

namespace zsurf {

// Replaces the contents of `bands`; its storage is reused from call to call.
void BandRects(const RasterChanges& changes, std::vector<PixelRect>& bands);

}  // namespace zsurf
