// libFuzzer target for a whole drawing. Any bytes are what a user may give
// the control panel: the first byte picks the View options and the grid, the
// next lines are the sixteen number fields' texts in the order Start reads
// them, and whatever follows is the formula. Each input goes through the
// fields' conversion, the upper-y text, and a whole drawing into a raster,
// twice, and once more as a frame on the heights of an earlier picture. A
// broken invariant aborts, which libFuzzer reports as a crash; the sanitizers
// catch every access outside the raster.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/Messages.h"
#include "numeric/FloatingPointFault.h"
#include "plot/PanelFields.h"
#include "plot/PlotDriver.h"

namespace zsurf {
namespace {

void Require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "drawing_fuzz: broken invariant: %s\n", invariant);
  std::abort();
}

// The grids a fuzzed drawing may have: the finer ones cost too much per input.
constexpr std::array<int, 2> FuzzedGrids = {41, 81};

struct Input {
  PictureOptions options;
  std::array<std::string, 16> fields;
  std::string formula;
};

Input Split(std::string_view bytes) {
  Input input;
  if (!bytes.empty()) {
    const unsigned char flags = static_cast<unsigned char>(bytes.front());
    input.options.HiddenLines = flags & 1;
    input.options.Colour = flags & 2;
    input.options.Box = flags & 4;
    input.options.Gaps = flags & 8;
    input.options.GridLines = FuzzedGrids[(flags >> 4) & 1];
    bytes.remove_prefix(1);
  }
  for (std::string& field : input.fields) {
    const std::size_t end = bytes.find('\n');
    field = std::string(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  input.formula = std::string(bytes);
  return input;
}

// Start's reading of the fields: every text is a number or stops Start with
// "Chybne cislo" (a well-formed text reads back as the same number).
std::optional<PlotFields> ReadFields(const Input& input) {
  PlotFields fields;
  double* const targets[] = {&fields.ViewX1,         &fields.ViewX2,         &fields.ViewY1,
                             &fields.ViewY2,         &fields.Limits.BoundX1, &fields.Limits.BoundX2,
                             &fields.Limits.BoundY1, &fields.Limits.BoundY2, &fields.Alfa,
                             &fields.Beta,           &fields.Parameters.K,   &fields.Parameters.N,
                             &fields.Parameters.R,   &fields.Parameters.S,   &fields.Parameters.T,
                             &fields.Parameters.Z};
  for (std::size_t i = 0; i < input.fields.size(); ++i) {
    const std::optional<double> number = FieldNumber(input.fields[i]);
    if (!number) return std::nullopt;
    Require(std::isfinite(*number), "a field's number is finite");
    *targets[i] = *number;
  }
  fields.Formula = input.formula;
  return fields;
}

// The upper y as SetY2 writes it reads back within 1 % of the window's height.
void CheckUpperY(const PlotFields& fields) {
  double upper = 0;
  try {
    upper = UpperY(fields.ViewX1, fields.ViewX2, fields.ViewY1, 750, 500);
  } catch (const FloatingPointFault&) {
    return;  // reported as a fault; the field keeps its text
  }
  const std::string text = UpperYText(upper, fields.ViewY1);
  const std::optional<double> read = FieldNumber(text);
  Require(read.has_value(), "the upper y's text is a number");
  const long double height = std::fabs(static_cast<long double>(upper) - fields.ViewY1);
  if (height > 0) {
    Require(std::fabs(static_cast<long double>(*read) - upper) <= height / 100 * (1 + 1e-12L) ||
                std::fabs(*read - upper) <= 0.005 * (1 + 1e-12),
            "the upper y's text lies near the computed upper y");
  }
}

struct Picture {
  RunOutcome outcome;
  std::string fault;
  std::vector<std::uint8_t> pixels;
  bool operator==(const Picture& other) const {
    return outcome.End == other.outcome.End && outcome.Error == other.outcome.Error &&
           outcome.UndefinedPoints == other.outcome.UndefinedPoints &&
           outcome.FirstUndefined == other.outcome.FirstUndefined && fault == other.fault &&
           pixels == other.pixels;
  }
};

Picture Draw(View3D& view, const PlotFields& fields, const PictureOptions& options,
             SurfaceHeights& heights) {
  Picture picture;
  try {
    picture.outcome = DrawSurface(view, fields, options, heights, nullptr);
  } catch (const FloatingPointFault& fault) {
    picture.fault = fault.what();
  }
  const Raster& raster = view.Image();
  for (std::int32_t y = 0; y < raster.Height(); ++y) {
    picture.pixels.insert(picture.pixels.end(), raster.Row(y), raster.Row(y) + 3 * raster.Width());
    for (std::int32_t x = 0; x < raster.Width(); ++x) {
      Require(raster.ScreenRow(y)[x] == Raster::ScreenWord(raster.Pixel(x, y)),
              "the screen twin holds the raster's picture");
    }
  }
  return picture;
}

Picture Fresh(const PlotFields& fields, const PictureOptions& options) {
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  return Draw(view, fields, options, heights);
}

bool IsMessage(const std::string& text) {
  for (const std::string_view message : MessageTexts) {
    if (text == message) return true;
  }
  return false;
}

}  // namespace
}  // namespace zsurf

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zsurf;
  const Input input = Split({reinterpret_cast<const char*>(data), size});
  const std::optional<PlotFields> fields = ReadFields(input);
  if (!fields) return 0;
  CheckUpperY(*fields);

  const Picture first = Fresh(*fields, input.options);
  Require(Fresh(*fields, input.options) == first, "the same fields draw the same picture");
  if (first.outcome.End == RunEnd::FormulaError) {
    Require(IsMessage(first.outcome.Error), "a formula error is one of the messages");
  }
  Require(first.outcome.UndefinedPoints == 0 || input.options.Gaps, "only gaps leave points out");

  // A frame on the heights of a picture from other angles and another scale
  // window is the picture a fresh run draws.
  View3D view;
  view.SetImageSize(750, 500);
  SurfaceHeights heights;
  PlotFields other = *fields;
  other.Alfa = 123.4;
  other.Beta = -56.7;
  other.ViewX1 = -1;
  other.ViewX2 = 1;
  other.ViewY1 = -1;
  other.ViewY2 = 0.5;
  Draw(view, other, input.options, heights);
  Require(Draw(view, *fields, input.options, heights) == first,
          "a frame on kept heights draws what a fresh run draws");
  return 0;
}
