#pragma once
// The drawing of a surface with what the readable options add: hidden lines,
// colour by height, the box with its axes and ticks. It needs every height
// before the first line.

#include "plot/PlotDriver.h"

namespace zsurf {

// Draws the grid of heights (every line evaluated, or up to a failed line)
// as the options say, the hook after each polyline; ends as DrawGridLines
// does on a failed line.
RunOutcome DrawReadableSurface(View3D& view, const PictureOptions& options, SurfaceHeights& heights,
                               const PolylineHook& afterPolyline);

}  // namespace zsurf
