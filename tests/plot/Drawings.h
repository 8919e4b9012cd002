#pragma once
// Reference drawings for the panel's tests: what the plot driver alone, with
// no window, draws for given fields into a raster of the program's size.

#include <cstdint>
#include <optional>
#include <vector>

#include "plot/PlotDriver.h"

namespace zsurf {

// The fields as the control panel shows them at start-up.
PlotFields DefaultFields();

// The raster's pixels, row after row, without the rows' padding.
std::vector<std::uint8_t> Pixels(const Raster& raster);

struct CoreDrawing {
  RunOutcome outcome;
  int polylines = 0;
  std::vector<std::uint8_t> pixels;
};

// The 41 lines of constant x and the 41 of constant y.
constexpr int AllPolylines = 2 * (GridIntervals + 1);

// Draws with a hook that counts the polylines and, when stopAfter is given,
// stops the run after that many.
CoreDrawing DrawCore(const PlotFields& fields, std::optional<int> stopAfter = std::nullopt);

}  // namespace zsurf
