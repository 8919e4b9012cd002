// The parallel projection seen from the azimuth alfa and the elevation beta:
//   u = -x sin a + y cos a
//   v = -(x cos a + y sin a) sin b + z cos b
// It holds for every angle: no angle fails, and alfa + 360 is the view of alfa.
// A height factor k draws z as k z: the z coefficients are multiplied by k.

#include "numeric/Numeric.h"
#include "view/View3D.h"

namespace zsurf {

namespace {

constexpr Extended OneOver180 = 1.0L / 180;

// (pi * degrees) * (1/180) in extended precision, stored as a double.
double Radians(double degrees) {
  return StoreDouble((Pi * degrees) * OneOver180);
}

}  // namespace

void View3D::SetProjection(double alfa, double beta, double heightFactor) {
  const Extended a = Radians(alfa);
  const Extended b = Radians(beta);
  const Extended sinA = SineOrZero(a), cosA = CosineOrZero(a);
  const Extended sinB = SineOrZero(b), cosB = CosineOrZero(b);
  Pxu = StoreDouble(-sinA);
  Pxv = StoreDouble(-cosA * sinB);
  Pyu = StoreDouble(cosA);
  Pyv = StoreDouble(-sinA * sinB);
  // The stored coefficient times the factor: times 1 it is exactly itself.
  HeightFactor = heightFactor;
  Pzu = 0;
  Pzv = StoreDouble(Extended(StoreDouble(cosB)) * heightFactor);
}

PlanePoint View3D::ProjectPoint(const SpacePoint& point) const {
  Extended u, v;
  PlaneSums(XTerms(point.x), YTerms(point.y), point.z, u, v);
  return {StoreDouble(u), StoreDouble(v)};
}

PicturePoint View3D::UnroundedPictureOf(const SpacePoint& point) const {
  return UnroundedPictureOf(point, XTerms(point.x), YTerms(point.y));
}

}  // namespace zsurf
