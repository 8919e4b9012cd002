/*
 * Cuts the changed area into horizontal bands at the rectangles' top and bottom edges and lists
 * the disjoint column spans of each band. BandRects collects the edges, ColumnsCovered finds the
 * spans between two neighbouring edges, and SameColumns decides whether a band merely extends the
 * one above.
 */
#include "view/RasterBands.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace zsurf {

namespace {

using Span = std::pair<std::int32_t, std::int32_t>;  // columns [first, second)
constexpr std::size_t MaxRects = RasterChanges::Capacity;

// The columns that the rectangles cover in every row from top to bottom,
// sorted, with overlapping and touching spans joined.
std::span<Span> ColumnsCovered(const RasterChanges& changes, std::int32_t top, std::int32_t bottom,
                               std::array<Span, MaxRects>& spans) {
  std::size_t count = 0;
  for (const PixelRect& rect : changes) {
    if (!rect.Empty() && rect.top <= top && rect.bottom >= bottom) {
      spans[count++] = {rect.left, rect.right};
    }
  }
  std::sort(spans.begin(), spans.begin() + count);
  std::size_t joined = 0;
  // Sorted by left end, a span can only meet the last joined one: [2, 5) and [5, 9) become [2, 9).
  // Since joined never exceeds i, writing in place loses no unread span.
  for (std::size_t i = 0; i < count; ++i) {
    if (joined > 0 && spans[i].first <= spans[joined - 1].second) {
      spans[joined - 1].second = std::max(spans[joined - 1].second, spans[i].second);
    } else {
      spans[joined++] = spans[i];
    }
  }
  return {spans.data(), joined};
}

bool SameColumns(std::span<const PixelRect> band, std::span<const Span> spans) {
  return std::equal(band.begin(), band.end(), spans.begin(), spans.end(),
                    [](const PixelRect& rect, const Span& span) {
                      return rect.left == span.first && rect.right == span.second;
                    });
}

}  // namespace

void BandRects(const RasterChanges& changes, std::vector<PixelRect>& bands) {
  bands.clear();
  // Every top and bottom edge: between two neighbours no rectangle starts or ends.
  std::array<std::int32_t, 2 * MaxRects> edges;
  std::size_t edgeCount = 0;
  for (const PixelRect& rect : changes) {
    if (rect.Empty()) continue;
    edges[edgeCount++] = rect.top;
    edges[edgeCount++] = rect.bottom;
  }
  std::sort(edges.begin(), edges.begin() + edgeCount);
  edgeCount = std::unique(edges.begin(), edges.begin() + edgeCount) - edges.begin();

  std::array<Span, MaxRects> spans;
  std::size_t lastBand = 0;  // index of the first rectangle of the last band
  // With no edges, i + 1 < edgeCount is false at once, where edgeCount - 1 would wrap around.
  for (std::size_t i = 0; i + 1 < edgeCount; ++i) {
    const std::int32_t top = edges[i], bottom = edges[i + 1];
    const std::span<Span> columns = ColumnsCovered(changes, top, bottom, spans);
    if (columns.empty()) continue;
    const std::span<PixelRect> last(bands.data() + lastBand, bands.size() - lastBand);
    // A gap in the rows fails the bottom test, so equal columns beyond it start a new band.
    if (!last.empty() && last.front().bottom == top && SameColumns(last, columns)) {
      for (PixelRect& rect : last) rect.bottom = bottom;
      continue;
    }
    lastBand = bands.size();
    // Growing the vector may move the storage that `last` views, so `last` is not used from here
    // on.
    for (const Span& span : columns) bands.push_back({span.first, top, span.second, bottom});
  }
}

}  // namespace zsurf
