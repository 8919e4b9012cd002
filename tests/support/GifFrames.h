#pragma once
// A GIF read back with giflib's DGifSlurp, as a decoder shows it: each frame
// its rectangle drawn over the frame before, with the size of its colour
// table, its delay, and the loop count of the application extension.

#include <gif_lib.h>

#include <QImage>
#include <QSet>
#include <QString>
#include <cstring>
#include <optional>
#include <vector>

namespace zsurf {

struct GifFrames {
  QString error;  // empty when the file was read
  QSize size;
  std::vector<QImage> frames;     // the whole picture after each frame
  std::vector<QRect> rectangles;  // the part each frame wrote
  std::vector<int> tableSizes;    // the entries of each frame's colour table
  std::vector<int> delays;        // hundredths of a second
  std::optional<int> loopCount;   // NETSCAPE2.0's count, 0 for ever
};

inline GifFrames ReadGifFrames(const QString& path) {
  GifFrames read;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.toLocal8Bit().constData(), &code);
  if (!gif) {
    read.error = QString("cannot open: ") + GifErrorString(code);
    return read;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    read.error = QString("cannot read: ") + GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return read;
  }
  read.size = QSize(gif->SWidth, gif->SHeight);
  QImage canvas(read.size, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0) {
        const ExtensionBlock& data = image.ExtensionBlocks[e + 1];
        if (data.ByteCount == 3 && data.Bytes[0] == 1) {
          read.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
        }
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    read.delays.push_back(control.DelayTime);
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    read.tableSizes.push_back(map ? map->ColorCount : 0);
    read.rectangles.push_back(QRect(desc.Left, desc.Top, desc.Width, desc.Height));
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (!map || index >= map->ColorCount) {
          read.error = "a pixel outside its colour table";
          continue;
        }
        const GifColorType& colour = map->Colors[index];
        canvas.setPixel(desc.Left + x, desc.Top + y, qRgb(colour.Red, colour.Green, colour.Blue));
      }
    }
    read.frames.push_back(canvas.copy());
  }
  DGifCloseFile(gif, &code);
  return read;
}

// The distinct colours of an image.
inline int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) colours.insert(row[x] & 0xffffffu);
  }
  return int(colours.size());
}

}  // namespace zsurf
