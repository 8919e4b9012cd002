#pragma once
// A 24-bit pixel store: width x height pixels of three bytes each, in the
// order blue, green, red, row 0 at the top, reached row by row. Beside it a
// twin in the screen's own 32-bit format (0xffRRGGBB per pixel), written in
// the same pass, so that showing any part of the picture is a copy rather
// than a conversion. Every pixel is written through SetPixel, a Pen or Fill,
// so the two always hold the same picture.
//
// A fill is only noted, and carried out when the pixels are first read or
// written one by one: a window that shows a cleared picture, as at start-up,
// paints the fill's colour and never touches the pixels' memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace zsurf {

struct PixelColour {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const PixelColour&) const = default;
};

class Raster {
 public:
  Raster() = default;
  Raster(const Raster& other);
  Raster& operator=(const Raster& other);
  Raster(Raster&&) = default;
  Raster& operator=(Raster&&) = default;

  // Drops the old pixels; the new ones are black until cleared.
  void Resize(std::int32_t width, std::int32_t height);
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // The 24-bit picture, B,G,R bytes, rows padded to a multiple of four bytes.
  std::int32_t BytesPerLine() const { return bytesPerLine_; }
  const std::uint8_t* Row(std::int32_t y) const { return Bits() + std::size_t(y) * bytesPerLine_; }
  const std::uint8_t* Bits() const {
    Materialise();
    return bytes_.get();
  }

  // The 32-bit twin, one word 0xffRRGGBB per pixel, rows not padded.
  const std::uint32_t* ScreenRow(std::int32_t y) const {
    return ScreenBits() + std::size_t(y) * width_;
  }
  const std::uint32_t* ScreenBits() const {
    Materialise();
    return screen_.get();
  }
  std::uint32_t* ScreenBits() {
    Materialise();
    return screen_.get();
  }

  // The colour of a fill not yet carried out: every pixel has it.
  const std::optional<PixelColour>& PendingFill() const { return pendingFill_; }
  // Carries out a pending fill; SetPixel needs it done.
  void Materialise() const {
    if (pendingFill_) [[unlikely]]
      CarryOutFill();
  }

  // Writes a pixel in both pictures; the caller keeps it on the raster and
  // has materialised the raster.
  void SetPixel(std::int32_t column, std::int32_t row, PixelColour colour) {
    WriteBytes(bytes_.get() + std::size_t(row) * bytesPerLine_ + 3 * column, colour);
    screen_[std::size_t(row) * width_ + column] = ScreenWord(colour);
  }
  PixelColour Pixel(std::int32_t column, std::int32_t row) const {
    const std::uint8_t* pixel = Row(row) + 3 * column;
    return {pixel[2], pixel[1], pixel[0]};
  }
  // A place in both pictures that moves by whole pixels, writing one colour:
  // the line rasteriser steps two pointers instead of computing two indices
  // for every pixel.
  struct Step {
    std::ptrdiff_t bytes, words;
    Step operator+(Step other) const { return {bytes + other.bytes, words + other.words}; }
  };
  static constexpr Step ColumnStep() { return {3, 1}; }
  // One row down (sign +1) or up (sign -1).
  Step RowStep(int sign) const {
    return {sign * std::ptrdiff_t(bytesPerLine_), sign * std::ptrdiff_t(width_)};
  }
  class Pen {
   public:
    void Put() const {
      WriteBytes(bytes_, colour_);
      *word_ = screenWord_;
    }
    void Move(Step step) {
      bytes_ += step.bytes;
      word_ += step.words;
    }

   private:
    friend class Raster;
    Pen(std::uint8_t* bytes, std::uint32_t* word, PixelColour colour)
        : bytes_(bytes), word_(word), colour_(colour), screenWord_(ScreenWord(colour)) {}
    std::uint8_t* bytes_;
    std::uint32_t* word_;
    PixelColour colour_;
    std::uint32_t screenWord_;
  };
  // A pen at the pixel; the caller keeps every pixel it writes on the raster
  // and has materialised the raster.
  Pen PenAt(std::int32_t column, std::int32_t row, PixelColour colour) {
    return Pen(bytes_.get() + std::size_t(row) * bytesPerLine_ + 3 * column,
               screen_.get() + std::size_t(row) * width_ + column, colour);
  }
  // Every pixel takes the colour.
  void Fill(PixelColour colour);
  // After something else (a text painter) wrote these pixels of the twin,
  // the 24-bit picture takes them over; the rectangle is clipped to the raster.
  void TakeFromScreen(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

  static constexpr std::uint32_t ScreenWord(PixelColour colour) {
    return 0xff000000u | std::uint32_t(colour.red) << 16 | std::uint32_t(colour.green) << 8 |
           colour.blue;
  }

 private:
  // The one place where a pixel's three bytes are written.
  static void WriteBytes(std::uint8_t* pixel, PixelColour colour) {
    pixel[0] = colour.blue;
    pixel[1] = colour.green;
    pixel[2] = colour.red;
  }
  void CarryOutFill() const;

  std::int32_t width_ = 0, height_ = 0, bytesPerLine_ = 0;
  // Allocated without being written, so that untouched pages stay out of memory.
  mutable std::unique_ptr<std::uint8_t[]> bytes_;
  mutable std::unique_ptr<std::uint32_t[]> screen_;
  mutable std::optional<PixelColour> pendingFill_;
};

}  // namespace zsurf
