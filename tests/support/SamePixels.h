#pragma once
// Pixel-exact comparison of two pictures whose failure says where they
// differ: the first differing pixel (column, row and both colours) and how
// many pixels differ in all, instead of a bare "false".
//
//   EXPECT_PRED_FORMAT2(SamePixels, Raster(), DrawCore(fields).pixels);

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zsurf {

// The width of the program's raster, which the packed pixel vectors of the
// tests (Pixels(), DrawCore()) have.
inline constexpr int PackedRasterWidth = 750;

// A colour as #rrggbb.
inline std::string ColourName(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", unsigned(rgb & 0xffffffu));
  return text;
}

// Compares two pictures of width x height pixels whose colours (0xrrggbb) the
// two callables give by column and row; the names are the expressions shown.
template <typename ColourA, typename ColourB>
::testing::AssertionResult ComparePictures(const char* expectedName, const char* actualName,
                                           int width, int height, ColourA expected,
                                           ColourB actual) {
  long differing = 0;
  int firstX = -1, firstY = -1;
  std::uint32_t firstExpected = 0, firstActual = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = expected(x, y), b = actual(x, y);
      if (a == b) continue;
      if (differing++ == 0) {
        firstX = x;
        firstY = y;
        firstExpected = a;
        firstActual = b;
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << expectedName << " and " << actualName << " differ in " << differing << " of "
         << long(width) * height << " pixels; the first at (" << firstX << ", " << firstY
         << "): " << ColourName(firstExpected) << " in " << expectedName << ", "
         << ColourName(firstActual) << " in " << actualName;
}

// Two rasters as packed B, G, R bytes, row after row, PackedRasterWidth
// pixels a row.
inline ::testing::AssertionResult SamePixels(const char* expectedName, const char* actualName,
                                             const std::vector<std::uint8_t>& expected,
                                             const std::vector<std::uint8_t>& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << expectedName << " holds " << expected.size()
                                         << " bytes, " << actualName << " holds " << actual.size();
  }
  const std::size_t rowBytes = 3 * std::size_t(PackedRasterWidth);
  const bool rows = expected.size() % rowBytes == 0;
  const int width = rows ? PackedRasterWidth : int(expected.size() / 3);
  const int height = rows ? int(expected.size() / rowBytes) : 1;
  const auto colour = [width](const std::vector<std::uint8_t>& pixels) {
    return [&pixels, width](int x, int y) {
      const std::uint8_t* p = pixels.data() + 3 * (std::size_t(y) * width + x);
      return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    };
  };
  return ComparePictures(expectedName, actualName, width, height, colour(expected), colour(actual));
}

}  // namespace zsurf
