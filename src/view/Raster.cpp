#include "view/Raster.h"

namespace zsurf {

void Raster::Resize(std::int32_t width, std::int32_t height) {
  width_ = width;
  height_ = height;
  bytesPerLine_ = (3 * width + 3) / 4 * 4;  // QImage wants rows on 4-byte boundaries
  bytes_.assign(std::size_t(bytesPerLine_) * std::size_t(height), 0);
}

}  // namespace zsurf
