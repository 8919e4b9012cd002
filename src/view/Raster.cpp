#include "view/Raster.h"

#include <algorithm>
#include <cstring>

namespace zsurf {

void Raster::Resize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
  bytesPerLine_ = (3 * width + 3) / 4 * 4;  // QImage wants rows on 4-byte boundaries
  bytes_.assign(std::size_t(bytesPerLine_) * std::size_t(height), 0);
  screen_.assign(std::size_t(width) * std::size_t(height), ScreenWord({}));
}

void Raster::Fill(PixelColour colour) {
  if (width_ <= 0 || height_ <= 0) return;
  // The first row is written pixel by pixel, the others copied from it; the
  // padding at the end of a row is no pixel and stays as it was.
  std::uint8_t* first = bytes_.data();
  if (colour.red == colour.green && colour.green == colour.blue) {
    std::memset(first, colour.red, 3 * std::size_t(width_));
  } else {
    for (std::int32_t x = 0; x < width_; ++x) WriteBytes(first + 3 * x, colour);
  }
  for (std::int32_t y = 1; y < height_; ++y) {
    std::memcpy(first + std::size_t(y) * bytesPerLine_, first, 3 * std::size_t(width_));
  }
  std::fill(screen_.begin(), screen_.end(), ScreenWord(colour));
}

void Raster::TakeFromScreen(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (std::int32_t y = top; y < bottom; ++y) {
    std::uint8_t* row = bytes_.data() + std::size_t(y) * bytesPerLine_;
    const std::uint32_t* words = ScreenRow(y);
    for (std::int32_t x = left; x < right; ++x) {
      const std::uint32_t word = words[x];
      WriteBytes(row + 3 * x,
                 {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)});
    }
  }
}

}  // namespace zsurf
