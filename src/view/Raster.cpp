/*
 * Manages the storage of the two pixel pictures and keeps them equal through resizing, copying,
 * filling and outside writes. Resize and Fill only note a colour in pendingFill_; CarryOutFill
 * later writes it to both buffers, and a copy made before then takes the note instead of the
 * pixels. TakeFromScreen goes the other way, from the 32-bit words back to the bytes.
 */
#include "view/Raster.h"

#include <algorithm>
#include <cstring>

namespace zsurf {

void Raster::Resize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
  bytesPerLine_ = (3 * width + 3) / 4 * 4;  // QImage wants rows on 4-byte boundaries
  // new T[n] leaves the pixels unwritten; the pending fill defines them.
  bytes_.reset(new std::uint8_t[std::size_t(bytesPerLine_) * std::size_t(height)]);
  screen_.reset(new std::uint32_t[std::size_t(width) * std::size_t(height)]);
  pendingFill_ = PixelColour{};
}

Raster::Raster(const Raster& other) {
  *this = other;
}

Raster& Raster::operator=(const Raster& other) {
  // Resize below would replace the source's own buffers before they were read.
  if (this == &other) return *this;
  Resize(other.width_, other.height_);
  // Replaces the black fill that Resize noted; left pending, it would later overwrite the copied
  // pixels.
  pendingFill_ = other.pendingFill_;
  if (!pendingFill_) {
    std::copy_n(other.bytes_.get(), std::size_t(bytesPerLine_) * height_, bytes_.get());
    std::copy_n(other.screen_.get(), std::size_t(width_) * height_, screen_.get());
  }
  return *this;
}

void Raster::Fill(PixelColour colour) {
  pendingFill_ = colour;
}

// The first row is written pixel by pixel, the others copied from it; the
// padding at the end of a row is no pixel and holds zeros.
void Raster::CarryOutFill() const {
  const PixelColour colour = *pendingFill_;
  pendingFill_.reset();
  if (width_ <= 0 || height_ <= 0) return;
  std::uint8_t* first = bytes_.get();
  // Equal components make all three bytes of a pixel alike, so one memset writes the row.
  if (colour.red == colour.green && colour.green == colour.blue) {
    std::memset(first, colour.red, 3 * std::size_t(width_));
  } else {
    for (std::int32_t x = 0; x < width_; ++x) WriteBytes(first + 3 * x, colour);
  }
  std::memset(first + 3 * std::size_t(width_), 0, bytesPerLine_ - 3 * std::size_t(width_));
  for (std::int32_t y = 1; y < height_; ++y) {
    std::memcpy(first + std::size_t(y) * bytesPerLine_, first, bytesPerLine_);
  }
  std::fill_n(screen_.get(), std::size_t(width_) * height_, ScreenWord(colour));
}

void Raster::TakeFromScreen(std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom) {
  // A fill still pending would otherwise be carried out later, over the painted words.
  Materialise();
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  for (std::int32_t y = top; y < bottom; ++y) {
    std::uint8_t* row = bytes_.get() + std::size_t(y) * bytesPerLine_;
    const std::uint32_t* words = screen_.get() + std::size_t(y) * width_;
    for (std::int32_t x = left; x < right; ++x) {
      const std::uint32_t word = words[x];
      WriteBytes(row + 3 * x,
                 {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)});
    }
  }
}

}  // namespace zsurf
