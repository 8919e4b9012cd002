#pragma once
// An independent look at a solid given as points and triangles: whether it
// is closed (each edge of two triangles that run along it in opposite
// directions), whether any triangle has no area, its signed volume (positive
// when the triangles face outwards), its box, and how many parts share no
// edge. Also a binary STL and an OBJ file read back into triangles, points
// shared where their coordinates are equal, as a slicer reads them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace zsurf {

using CheckPoint = std::array<float, 3>;
using CheckTriangle = std::array<std::uint32_t, 3>;

struct SolidFacts {
  std::size_t edges = 0;
  std::size_t edgesNotTwice = 0;  // used by one triangle, or by three or more
  std::size_t edgesSameWay = 0;   // used by two triangles in the same direction
  std::size_t zeroArea = 0;
  double volume = 0;
  CheckPoint low{}, high{};
  std::size_t parts = 0;
};

inline SolidFacts CheckSolid(const std::vector<CheckPoint>& points,
                             const std::vector<CheckTriangle>& triangles, std::size_t first = 0,
                             std::size_t end = SIZE_MAX) {
  end = std::min(end, triangles.size());
  SolidFacts facts;
  struct Edge {
    std::uint32_t low, high;
    bool forward;
    std::size_t triangle;
  };
  std::vector<Edge> edges;
  facts.low = {INFINITY, INFINITY, INFINITY};
  facts.high = {-INFINITY, -INFINITY, -INFINITY};
  for (std::size_t t = first; t < end; ++t) {
    const CheckTriangle& tri = triangles[t];
    double p[3][3];
    for (int c = 0; c < 3; ++c) {
      for (int d = 0; d < 3; ++d) {
        p[c][d] = points[tri[c]][d];
        facts.low[d] = std::min(facts.low[d], points[tri[c]][d]);
        facts.high[d] = std::max(facts.high[d], points[tri[c]][d]);
      }
      const std::uint32_t a = tri[c], b = tri[(c + 1) % 3];
      edges.push_back({std::min(a, b), std::max(a, b), a < b, t});
    }
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                         u[0] * v[1] - u[1] * v[0]};
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) ++facts.zeroArea;
    // The tetrahedron from the origin: the sum is the volume enclosed.
    facts.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                     p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                     p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                    6;
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
    return a.low != b.low ? a.low < b.low : a.high < b.high;
  });
  std::vector<std::size_t> parent(triangles.size());
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&](std::size_t t) {
    while (parent[t] != t) t = parent[t] = parent[parent[t]];
    return t;
  };
  for (std::size_t e = 0; e < edges.size();) {
    std::size_t f = e;
    while (f < edges.size() && edges[f].low == edges[e].low && edges[f].high == edges[e].high) ++f;
    ++facts.edges;
    if (f - e != 2) {
      ++facts.edgesNotTwice;
    } else if (edges[e].forward == edges[e + 1].forward) {
      ++facts.edgesSameWay;
    }
    const std::size_t joined = root(edges[e].triangle);
    for (const Edge* edge = &edges[e] + 1; edge != edges.data() + f; ++edge) {
      parent[root(edge->triangle)] = joined;
    }
    e = f;
  }
  for (std::size_t t = first; t < end; ++t) facts.parts += root(t) == t;
  return facts;
}

// Triangles given by their corners' coordinates, the points shared where
// the coordinates are equal.
struct ReadSolid {
  std::vector<CheckPoint> points;
  std::vector<CheckTriangle> triangles;
  std::string error;
  std::uint32_t PointOf(const CheckPoint& point, std::map<CheckPoint, std::uint32_t>& known) {
    const auto [at, added] = known.emplace(point, std::uint32_t(points.size()));
    if (added) points.push_back(point);
    return at->second;
  }
};

inline float LittleEndianFloat(const char* bytes) {
  std::uint32_t word = 0;
  for (int b = 3; b >= 0; --b) word = word << 8 | std::uint8_t(bytes[b]);
  float value;
  std::memcpy(&value, &word, 4);
  return value;
}

// A binary STL: 80 bytes of header, the count, then 50 bytes a facet (its
// normal, three corners, two bytes of attributes). The normals are checked
// against the corners' order.
inline ReadSolid ReadBinaryStl(const std::string& bytes, std::size_t* normalsAgainst = nullptr) {
  ReadSolid solid;
  if (bytes.size() < 84) {
    solid.error = "shorter than header and count";
    return solid;
  }
  std::uint32_t count = 0;
  for (int b = 3; b >= 0; --b) count = count << 8 | std::uint8_t(bytes[80 + b]);
  if (bytes.size() != 84 + std::size_t(count) * 50) {
    solid.error = "the size is not 84 + 50 bytes a facet";
    return solid;
  }
  std::map<CheckPoint, std::uint32_t> known;
  for (std::uint32_t f = 0; f < count; ++f) {
    const char* facet = bytes.data() + 84 + std::size_t(f) * 50;
    CheckTriangle triangle;
    CheckPoint corner[3];
    for (int c = 0; c < 3; ++c) {
      for (int d = 0; d < 3; ++d) corner[c][d] = LittleEndianFloat(facet + 12 + 12 * c + 4 * d);
      triangle[c] = solid.PointOf(corner[c], known);
    }
    solid.triangles.push_back(triangle);
    if (normalsAgainst) {
      double u[3], v[3], normal[3];
      for (int d = 0; d < 3; ++d) {
        u[d] = double(corner[1][d]) - corner[0][d];
        v[d] = double(corner[2][d]) - corner[0][d];
        normal[d] = LittleEndianFloat(facet + 4 * d);
      }
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]};
      const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      double along = 0, size = 0;
      for (int d = 0; d < 3; ++d) {
        along += normal[d] * n[d] / length;
        size += normal[d] * normal[d];
      }
      if (!(along > 0.999 && std::abs(size - 1) < 1e-5)) ++*normalsAgainst;
    }
  }
  return solid;
}

// An OBJ's "v x y z [r g b]" and "f a b c" lines (indices from 1, perhaps
// with /texture/normal parts); other lines are skipped.
inline ReadSolid ReadObj(const std::string& text) {
  ReadSolid solid;
  std::istringstream lines(text);
  std::string line;
  std::vector<CheckPoint> vertices;
  std::map<CheckPoint, std::uint32_t> known;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v") {
      CheckPoint point;
      words >> point[0] >> point[1] >> point[2];
      if (!words) solid.error = "a vertex without three numbers: " + line;
      vertices.push_back(point);
    } else if (kind == "f") {
      CheckTriangle triangle;
      int corners = 0;
      for (std::string corner; words >> corner; ++corners) {
        const long index = std::stol(corner.substr(0, corner.find('/')));
        if (corners >= 3 || index < 1 || std::size_t(index) > vertices.size()) {
          solid.error = "a face that is not a triangle of known vertices: " + line;
          return solid;
        }
        triangle[corners] = solid.PointOf(vertices[std::size_t(index - 1)], known);
      }
      if (corners != 3) solid.error = "a face that is not a triangle: " + line;
      solid.triangles.push_back(triangle);
    }
  }
  return solid;
}

}  // namespace zsurf
