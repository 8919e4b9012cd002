#pragma once
// The colour map that colours a picture by height: viridis, dark violet for
// the lowest values through blue and green to yellow for the highest.

#include "view/Raster.h"

namespace zsurf {

inline constexpr int ViridisEntries = 256;

// Entry index of the table, clamped to 0 .. 255, as 8-bit channels.
PixelColour ViridisEntry(int index);
// The entry nearest to fraction * 255: 0 gives the first entry, 1 the last;
// a fraction outside [0, 1] takes the nearer end.
PixelColour ViridisColour(double fraction);
// The colour of a value on a scale from low to high: ViridisColour of the
// quotient (value - low) / (high - low) worked out in extended precision and
// rounded to double; the middle entry where the scale has no length.
PixelColour ViridisColourOnScale(double value, double low, double high);

}  // namespace zsurf
