/*
 * Draws each picture in a fresh view and copies its pixels out before that view goes, so results
 * share no state and compare byte for byte.
 */
#include "Drawings.h"

namespace zsurf {

PlotFields DefaultFields() {
  PlotFields fields;
  fields.ViewX1 = -3;
  fields.ViewX2 = 3;
  fields.ViewY1 = -2;
  fields.ViewY2 = 2;
  fields.Limits = {-2, 2, -2, 2};
  fields.Alfa = 30;
  fields.Beta = 20;
  fields.Formula = "exp(-x^2-y^2)";
  return fields;
}

std::vector<std::uint8_t> Pixels(const Raster& raster) {
  std::vector<std::uint8_t> pixels;
  for (std::int32_t y = 0; y < raster.Height(); ++y) {
    // Three bytes a pixel, so a row 750 wide gives 2250.
    pixels.insert(pixels.end(), raster.Row(y), raster.Row(y) + 3 * raster.Width());
  }
  return pixels;
}

CoreDrawing DrawCore(const PlotFields& fields, std::optional<int> stopAfter) {
  View3D view;
  view.SetImageSize(750, 500);
  CoreDrawing drawing;
  drawing.outcome = DrawSurface(view, fields, [&] {
    // Counted before comparing, so 1 stops at the first polyline; an empty stopAfter, or 0, equals
    // no count and never stops the run.
    return ++drawing.polylines == stopAfter ? HookAnswer::Stop : HookAnswer::Continue;
  });
  drawing.pixels = Pixels(view.Image());
  return drawing;
}

}  // namespace zsurf
