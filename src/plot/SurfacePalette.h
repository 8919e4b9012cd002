#pragma once
// The colours that tell surfaces apart: the formula field's surface keeps
// the wireframe's red; each further surface takes the next of these, chosen
// to read on white, beside one another and for readers who tell red from
// green poorly.

#include <array>

#include "view/Raster.h"

namespace zsurf {

inline constexpr PixelColour FirstSurfaceColour{255, 0, 0};
inline constexpr std::array<PixelColour, 7> FurtherSurfaceColours = {{
    {0, 114, 178},    // blue
    {0, 158, 115},    // bluish green
    {230, 159, 0},    // orange
    {204, 121, 167},  // reddish purple
    {86, 180, 233},   // sky blue
    {213, 94, 0},     // vermillion
    {110, 80, 160},   // dark violet
}};

// Surface n's colour, 0 being the formula field's.
inline PixelColour SurfaceColour(int n) {
  return n == 0 ? FirstSurfaceColour : FurtherSurfaceColours[std::size_t(n - 1) % FurtherSurfaceColours.size()];
}

}  // namespace zsurf
