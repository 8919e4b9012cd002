#pragma once
// A 24-bit pixel store: width x height pixels of three bytes each, in the
// order blue, green, red, row 0 at the top, reached row by row. Rows are
// padded to a multiple of four bytes so that a QImage can be laid over the
// same memory without a copy.

#include <cstdint>
#include <vector>

namespace zsurf {

class Raster {
 public:
  // Drops the old pixels; the new ones hold no defined colour until cleared.
  void Resize(std::int32_t width, std::int32_t height);
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  std::int32_t BytesPerLine() const { return bytesPerLine_; }
  std::uint8_t* Row(std::int32_t y) { return bytes_.data() + std::size_t(y) * bytesPerLine_; }
  const std::uint8_t* Row(std::int32_t y) const {
    return bytes_.data() + std::size_t(y) * bytesPerLine_;
  }
  const std::uint8_t* Bits() const { return bytes_.data(); }

 private:
  std::int32_t width_ = 0, height_ = 0, bytesPerLine_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zsurf
