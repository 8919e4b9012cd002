/*
 * Passes a drawing run on to DrawGridLines unchanged, hook included, and returns its outcome.
 */
#include "panel/ReadableSurface.h"

namespace zsurf {

RunOutcome DrawReadableSurface(View3D& view, const PictureOptions& options, SurfaceHeights& heights,
                               const PolylineHook& afterPolyline) {
  return DrawGridLines(view, options, heights, afterPolyline);
}

}  // namespace zsurf
