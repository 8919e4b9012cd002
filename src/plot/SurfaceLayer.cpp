// The solid surface. Each cell whose four corners are defined is filled as
// its two triangles, split along the diagonal from (i, k) to (i + 1, k + 1),
// and the triangle nearest the viewer at a pixel's centre gives the pixel its
// colour: folds, views from below and steep walls come out as they are,
// whatever the order of the cells. The depth buffer it fills is the one that
// hides the mesh and the box.
//
// Lighting, one colour a cell: the cell's normal is the cross product of its
// diagonals (so both triangles share it, and the vector writers can fill the
// cell with the colour the raster shows); an ambient term, a diffuse one and
// a small specular highlight from a light fixed to the viewer, above and to
// the left. The side of the surface facing up (+z) and the side facing down
// have different tints, so that a view from below reads as such. The colours
// of cells are worked out only for the cells that some pixel shows, so that
// a grid finer than the pixels costs by the pixels.

#include <algorithm>
#include <cmath>

#include "plot/PictureLayers.h"
#include "view/Viridis.h"

namespace zsurf {

namespace {

struct Vector {
  double x = 0, y = 0, z = 0;
};

Vector operator-(const SpacePoint& a, const SpacePoint& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector Scaled(const Vector& a, double by) {
  return {a.x * by, a.y * by, a.z * by};
}
Vector Sum(const Vector& a, const Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
// The unit vector along a; a itself when it has no length.
Vector Unit(const Vector& a) {
  const double length = std::sqrt(Dot(a, a));
  return length > 0 && std::isfinite(length) ? Scaled(a, 1 / length) : a;
}

constexpr PixelColour UpperTint{176, 196, 222};  // a light steel blue
constexpr PixelColour LowerTint{222, 188, 146};  // a warm sand
constexpr double Ambient = 0.3, Diffuse = 0.7, Specular = 0.3;

// The light: from the viewer's upper left, in front of the picture.
struct Lighting {
  explicit Lighting(const View3D& view) {
    const Vector right{view.Pxu, view.Pyu, view.Pzu};
    const Vector up{view.Pxv, view.Pyv, view.Pzv};
    const ViewingDirection towards(view);
    viewer = {towards.x, towards.y, towards.z};
    light = Unit(Sum(Sum(Scaled(right, -0.45), Scaled(up, 0.55)), Scaled(viewer, 0.7)));
    halfway = Unit(Sum(light, viewer));
  }

  PixelColour Shade(Vector normal, PixelColour upper, PixelColour lower) const {
    normal = Unit(normal);
    const bool upperSide = Dot(normal, viewer) >= 0;
    if (!upperSide) normal = Scaled(normal, -1);
    const PixelColour base = upperSide ? upper : lower;
    const double diffuse = std::max(0.0, Dot(normal, light));
    double highlight = std::max(0.0, Dot(normal, halfway));
    for (int square = 0; square < 5; ++square) highlight *= highlight;  // the 32nd power
    const double intensity = Ambient + Diffuse * diffuse, shine = 255 * Specular * highlight;
    const auto channel = [&](std::uint8_t value) {
      return std::uint8_t(std::lround(std::clamp(value * intensity + shine, 0.0, 255.0)));
    };
    return {channel(base.red), channel(base.green), channel(base.blue)};
  }

  Vector viewer, light, halfway;
};

// The underside of a cell coloured by height: its colour half way to grey.
PixelColour Underside(PixelColour colour) {
  const auto half = [](std::uint8_t value) { return std::uint8_t((value + 128) / 2); };
  return {half(colour.red), half(colour.green), half(colour.blue)};
}

class Surface : public PictureLayer {
 public:
  LayerStep DrawNext(PictureContext& context) override {
    View3D& view = context.canvas;
    DepthBuffer& depth = context.depth;
    const Raster& image = view.Image();
    depth.Reset(image.Width(), image.Height(), ViewingDirection(view));
    context.hides = true;
    const int lines = context.Lines(), evaluated = context.heights.EvaluatedLines();
    const auto cell = [lines](int i, int k) { return std::int32_t(i * (lines - 1) + k); };
    FillCorners(context);
    const auto at = [&](int i, int k) -> const DepthCorner& {
      return context.corners[std::size_t(i) * lines + k];
    };
    for (int i = 0; i + 1 < evaluated; ++i) {
      for (int k = 0; k + 1 < lines; ++k) {
        if (!CellDefined(context, i, k)) continue;
        depth.AddOwnedTriangle(at(i, k), at(i + 1, k), at(i + 1, k + 1), cell(i, k));
        depth.AddOwnedTriangle(at(i, k), at(i + 1, k + 1), at(i, k + 1), cell(i, k));
      }
    }
    Paint(context);
    return LayerStep::Finished;
  }

 private:
  static bool CellDefined(const PictureContext& context, int i, int k) {
    return context.Defined(i, k) && context.Defined(i + 1, k) && context.Defined(i, k + 1) &&
           context.Defined(i + 1, k + 1);
  }

  static void FillCorners(PictureContext& context) {
    const int lines = context.Lines(), evaluated = context.heights.EvaluatedLines();
    context.corners.resize(std::size_t(evaluated) * lines);
    for (int i = 0; i < evaluated; ++i) {
      for (int k = 0; k < lines; ++k) {
        if (!context.Defined(i, k)) continue;
        const SpacePoint point = context.Point(i, k);
        const PicturePoint p = context.canvas.UnroundedPictureOf(point);
        context.corners[std::size_t(i) * lines + k] = {p.x, p.y,
                                                       context.depth.Direction().DepthOf(point)};
      }
    }
  }

  // Every pixel that a cell shows takes the cell's colour, worked out once.
  void Paint(PictureContext& context) {
    View3D& view = context.canvas;
    const DepthBuffer& depth = context.depth;
    const PixelRect reached = depth.Reached();
    if (reached.Empty()) return;
    const int lines = context.Lines();
    const std::size_t cells = std::size_t(lines - 1) * (lines - 1);
    colours_.resize(cells);
    known_.assign(cells, 0);
    const Lighting lighting(view);
    for (std::int32_t row = reached.top; row < reached.bottom; ++row) {
      for (std::int32_t column = reached.left; column < reached.right; ++column) {
        const std::int32_t owner = depth.Owner(column, row);
        if (owner == DepthBuffer::NoOwner) continue;
        if (!known_[owner]) {
          colours_[owner] = CellColour(context, lighting, owner / (lines - 1), owner % (lines - 1));
          known_[owner] = 1;
        }
        view.WritePixel(column, row, colours_[owner]);
      }
    }
    view.NoteDrawn(reached);
  }

  static PixelColour CellColour(const PictureContext& context, const Lighting& lighting, int i,
                                int k) {
    const SpacePoint p00 = context.Point(i, k), p10 = context.Point(i + 1, k);
    const SpacePoint p01 = context.Point(i, k + 1), p11 = context.Point(i + 1, k + 1);
    Vector normal = Cross(p11 - p00, p01 - p10);
    if (normal.z < 0) normal = Scaled(normal, -1);  // the side facing up
    if (!context.options.Colour) return lighting.Shade(normal, UpperTint, LowerTint);
    const double mean = (p00.z + p10.z + p01.z + p11.z) / 4;
    const PixelColour colour = context.ColourOf(mean);
    return lighting.Shade(normal, colour, Underside(colour));
  }

  std::vector<PixelColour> colours_;
  std::vector<std::uint8_t> known_;
};

}  // namespace

std::unique_ptr<PictureLayer> SurfaceLayer() {
  return std::make_unique<Surface>();
}

}  // namespace zsurf
