// Measures of parametric circles, ellipses and wedges taken from their
// description: exact envelope, area, length, label point, the size of the
// block in storage and a text dump of it. Everything is in system units.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_parametric.h"
#include "parametric_block.hpp"
#include "zuv_parametric_xdr.h"

namespace {

using hxs::parametric::sweep;
// Derives bounds, sizes and a label position from the stored description alone, so the shape's
// points need not have been generated first. The measuring functions fetch the block through
// geometryBlock, which filters out kinds without a geometry; that is why a switch here can let its
// default branch mean a wedge. The envelope and the label point also run withinGrid before doubles
// become integer coordinates again. Only the envelope function writes to the shape; the other
// measures are handed back, and build in parametric_shapes.cpp stores the length and area and sets
// the flags.
constexpr double kPi = std::numbers::pi;

// The kinds with a geometry, or nullptr.
const HxParametricBlock *geometryBlock(HxShape *shape) {
  if (!HxShapeIsParametric(shape)) return nullptr;
  // The block is read without a null check of its own, so a shape that passes the parametric test
  // must hold one.
  const HxParametricBlock *b = shape->parametric;
  return b->kind >= HX_PARAMETRIC_CIRCLE && b->kind <= HX_PARAMETRIC_WEDGE ? b : nullptr;
}

// A bound is stored as the truncation toward zero of its double value.
int64_t bound(double v) { return static_cast<int64_t>(std::trunc(v)); }

// Widens [lo, hi] to a point coordinate lying outside it.
void extend(double v, int64_t &lo, int64_t &hi) {
  if (v < static_cast<double>(lo)) lo = bound(v);
  if (v > static_cast<double>(hi)) hi = bound(v);
}

// The four bounds are truncated separately: cx = 100 with hx = 2.5 gives 97 and 102.
HxIntEnvelope centred(double cx, double cy, double hx, double hy) {
  return {bound(cx - hx), bound(cy - hy), bound(cx + hx), bound(cy + hy)};
}

// Half extents of an ellipse rotated by phi: the extremes of x and y over
// the parametric angle, where their derivatives vanish.
void ellipseHalfExtents(double a, double b, double phi, double *hx, double *hy) {
  constexpr double kFlat = 2.220446049250313e-16;  // 2^-52
  const double t = std::tan(phi);
  // A tangent this close to 0 would be a divisor in t2 below. The tolerance also catches a half
  // turn, where tan(pi) comes out near -1.2e-16 instead of 0.
  if (std::fabs(t) <= kFlat) {
    *hx = a;
    *hy = b;
    return;
  }
  // Setting dx/dt = 0 gives tan(t1) = -b tan(phi) / a, and dy/dt = 0 gives tan(t2) = b / (a
  // tan(phi)). Each has two opposite solutions, hence the fabs. With a = 7, b = 1 and phi = pi/4,
  // both half extents come to 5.
  const double t1 = -std::atan(b * t / a), t2 = std::atan(b / t / a);
  *hx = std::fabs(a * std::cos(t1) * std::cos(phi) - b * std::sin(t1) * std::sin(phi));
  *hy = std::fabs(a * std::cos(t2) * std::sin(phi) + b * std::sin(t2) * std::cos(phi));
}

// Grows a box from the corners of the wedge, then pushes it out to the axis extremes that the
// outer arc passes. The block must have gone through withinGrid first, as the bounds are cast to
// integers unchecked.
HxIntEnvelope wedgeEnvelope(const HxParametricBlock &b) {
  const auto &w = b.u.wedge;
  const double cx = static_cast<double>(b.centre.x), cy = static_cast<double>(b.centre.y);
  const double R = static_cast<double>(w.outerRadius), r = static_cast<double>(w.innerRadius);
  const double s = w.startAngle, e = w.endAngle;
  HxIntEnvelope env;
  env.xmin = env.xmax = bound(cx + R * std::cos(s));
  env.ymin = env.ymax = bound(cy + R * std::sin(s));
  const auto add = [&](double x, double y) {
    extend(x, env.xmin, env.xmax);
    extend(y, env.ymin, env.ymax);
  };
  add(cx + R * std::cos(e), cy + R * std::sin(e));
  // A full sector has its tip at the centre; a ring piece has the two ends of its inner arc
  // instead, and its centre is not part of it.
  if (w.innerRadius == 0) {
    add(cx, cy);
  } else {
    add(cx + r * std::cos(s), cy + r * std::sin(s));
    add(cx + r * std::cos(e), cy + r * std::sin(e));
  }
  HxsArcExtrema passes;
  S_CheckExtremaContained(s, e, &passes);
  // The inner arc needs no such test: it covers the same directions, so wherever it reaches an
  // axis extreme the outer arc reaches one at least as far out.
  if (passes.east && cx + R > static_cast<double>(env.xmax)) env.xmax = bound(cx + R);
  if (passes.north && cy + R > static_cast<double>(env.ymax)) env.ymax = bound(cy + R);
  if (passes.west && cx - R < static_cast<double>(env.xmin)) env.xmin = bound(cx - R);
  if (passes.south && cy - R < static_cast<double>(env.ymin)) env.ymin = bound(cy - R);
  return env;
}

const char *kindWord(int32_t kind) {
  static const char *const kWords[] = {"None", "Circle", "Ellipse", "Wedge"};
  // The kind is used as an index, so the words must stay in the order of the constants. The range
  // check keeps an unknown value from storage out of the table.
  return kind >= HX_PARAMETRIC_NONE && kind <= HX_PARAMETRIC_WEDGE ? kWords[kind] : "Unknown";
}

}  // namespace

// Tells which axis directions the arc from start counter-clockwise to end passes, for angles in
// [0, 2 pi). From 350 to 100 degrees it wraps and reports east and north; from 100 to 200 degrees
// it reports west only.
void S_CheckExtremaContained(double start, double end, HxsArcExtrema *out) {
  const double half = kPi / 2, threeHalves = 3 * kPi / 2;
  // A start exactly on an axis counts to the quadrant before it, so that axis is still ahead of
  // the arc.
  const int q = start <= half ? 1 : start <= kPi ? 2 : start <= threeHalves ? 3 : 4;
  const bool wraps = start > end;
  // An end exactly on an axis is not counted as passing it; wedgeEnvelope has already added that
  // end as a corner.
  const int north = end > half, west = end > kPi, south = end > threeHalves;
  // An arc that wraps passes east, and every direction from its start
  // quadrant onward; one that does not passes those its end reaches.
  if (wraps)
    *out = {1, q <= 1 ? 1 : north, q <= 2 ? 1 : west, q <= 3 ? 1 : south};
  else
    *out = {0, q <= 1 ? north : 0, q <= 2 ? west : 0, q <= 3 ? south : 0};
}

int HxsParametricNvelop(HxShape *shape) {
  if (!HxShapeIsParametric(shape)) return HX_E_FALSE;
  const HxParametricBlock *b = geometryBlock(shape);
  // Refusing here, before any assignment, leaves the old envelope and ranges untouched on failure.
  // The extent flag is left to the caller.
  if (b == nullptr || !hxs::parametric::withinGrid(*b, HXS_SYSTEM_LIMIT_53)) return HX_E_INVALID_SHAPE;
  const double cx = static_cast<double>(b->centre.x), cy = static_cast<double>(b->centre.y);
  switch (b->kind) {
    case HX_PARAMETRIC_CIRCLE: {
      const double r = static_cast<double>(b->u.circle.radius);
      shape->envelope = centred(cx, cy, r, r);
      break;
    }
    case HX_PARAMETRIC_ELLIPSE: {
      double hx, hy;
      ellipseHalfExtents(static_cast<double>(b->u.ellipse.semiMajor), static_cast<double>(b->u.ellipse.semiMinor),
                         b->u.ellipse.angle, &hx, &hy);
      shape->envelope = centred(cx, cy, hx, hy);
      break;
    }
    default:
      shape->envelope = wedgeEnvelope(*b);
      break;
  }
  const bool hasZ = (b->flags & HX_PARAMETRIC_HAS_Z) != 0, hasM = (b->flags & HX_PARAMETRIC_HAS_M) != 0;
  // The centre's Z and M hold for the whole shape, so each range is a single value. Without them,
  // Z falls back to 0 but M to the no-value marker.
  shape->zMin = shape->zMax = hasZ ? b->centre.z : 0;
  shape->mMin = shape->mMax = hasM ? b->centre.m : HXS_NO_VALUE;
  return HX_OK;
}

double HxsParametricShapeArea(HxShape *shape) {
  const HxParametricBlock *b = geometryBlock(shape);
  if (b == nullptr) return 0.0;
  switch (b->kind) {
    case HX_PARAMETRIC_CIRCLE: {
      // Widening before the multiplication matters: the square of a large radius would overflow
      // int64_t.
      const double r = static_cast<double>(b->u.circle.radius);
      return kPi * r * r;
    }
    case HX_PARAMETRIC_ELLIPSE:
      return kPi * static_cast<double>(b->u.ellipse.semiMajor) * static_cast<double>(b->u.ellipse.semiMinor);
    default: {
      const auto &w = b->u.wedge;
      const double R = static_cast<double>(w.outerRadius), r = static_cast<double>(w.innerRadius);
      double ring = kPi * R * R;
      if (w.innerRadius != 0) ring -= kPi * r * r;
      // The ring's area is scaled by the swept share of a turn. For radii 10 and 6 over a quarter
      // turn, 64 pi / 4 gives about 50.27.
      return ring * sweep(w.startAngle, w.endAngle) / (2 * kPi);
    }
  }
}

double HxsParametricShapeLength(HxShape *shape) {
  const HxParametricBlock *b = geometryBlock(shape);
  if (b == nullptr) return 0.0;
  switch (b->kind) {
    case HX_PARAMETRIC_CIRCLE:
      return 2 * kPi * static_cast<double>(b->u.circle.radius);
    case HX_PARAMETRIC_ELLIPSE: {
      // Ramanujan's second approximation: exact for a circle, within 1e-6
      // relative down to b / a = 0.2.
      const double a = static_cast<double>(b->u.ellipse.semiMajor), c = static_cast<double>(b->u.ellipse.semiMinor);
      // h is 0 for a circle, which leaves 2 pi a. For semi-axes 3 and 1 it is 0.25, and the length
      // comes to about 13.365.
      const double h = ((a - c) / (a + c)) * ((a - c) / (a + c));
      return kPi * (a + c) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
    }
    default: {
      const auto &w = b->u.wedge;
      const double R = static_cast<double>(w.outerRadius), r = static_cast<double>(w.innerRadius);
      const double t = sweep(w.startAngle, w.endAngle);
      // The outline counts the straight sides too: two full radii for a sector, or both arcs and
      // two sides of R - r for a ring piece. Radii 10 and 6 over a quarter turn give about 15.71 +
      // 9.42 + 8 = 33.13.
      return w.innerRadius == 0 ? t * R + 2 * R : t * R + t * r + 2 * (R - r);
    }
  }
}

double HxsParametricShapeLength3D(HxShape *shape) {
  // The Z of a parametric shape is constant, so its 3D length is the planar one.
  if (!HxShapeIsParametric(shape) || (shape->parametric->flags & HX_PARAMETRIC_HAS_Z) == 0) return 0.0;
  return HxsParametricShapeLength(shape);
}

int HxsShapeGenerateParametricLabelPoint(HxShape *shape, double *xy) {
  if (!HxShapeIsParametric(shape)) return HX_E_FALSE;
  const HxParametricBlock *b = geometryBlock(shape);
  if (b == nullptr || !hxs::parametric::withinGrid(*b, HXS_SYSTEM_LIMIT_53)) return HX_E_INVALID_SHAPE;
  // The centre serves circles and ellipses, but for a wedge it is the tip or lies outside the ring
  // piece.
  HxSimpleIntPoint p{b->centre.x, b->centre.y};
  if (b->kind == HX_PARAMETRIC_WEDGE) {
    const auto &w = b->u.wedge;
    // Half the sweep is added to the start because a plain average fails on a wrap: 300 to 60
    // degrees would average to 180, the opposite side, while this gives 360. Going past a full
    // turn is harmless to cos and sin.
    const double mid = w.startAngle + sweep(w.startAngle, w.endAngle) / 2;
    const double rm = (static_cast<double>(w.outerRadius) + static_cast<double>(w.innerRadius)) / 2;
    p = {bound(static_cast<double>(b->centre.x) + rm * std::cos(mid)),
         bound(static_cast<double>(b->centre.y) + rm * std::sin(mid))};
  }
  HxSimplePoint world;
  const int rc = HxsSimplePointsToPlane(shape->coordRef, 1, 0, &p, nullptr, nullptr, &world, nullptr, nullptr);
  // The output is written only on success, so the caller's values survive a failed conversion.
  if (rc == HX_OK) {
    xy[0] = world.x;
    xy[1] = world.y;
  }
  return rc;
}

int32_t HxsParametricShapeXDRBufferSize(const HxParametricBlock *block) { return ZUV_parametric_xdr_size(block); }

void HxsShapePrintParameters(HxShape *shape, const char *prefix, FILE *file) {
  if (!HxShapeIsParametric(shape) || file == nullptr) return;
  if (prefix == nullptr) prefix = "";
  // Taken directly rather than through geometryBlock, so that the type and flags are printed even
  // for an empty or unknown kind.
  const HxParametricBlock *b = shape->parametric;
  const bool hasZ = (b->flags & HX_PARAMETRIC_HAS_Z) != 0, hasM = (b->flags & HX_PARAMETRIC_HAS_M) != 0;
  std::fprintf(file, "%sShape Type:     %s\n", prefix, kindWord(b->kind));
  std::fprintf(file, "%sFlags:          %x\n", prefix, static_cast<unsigned>(b->flags));
  if (hasZ) std::fprintf(file, "%s            Has Z\n", prefix);
  if (hasM) std::fprintf(file, "%s            Has M\n", prefix);
  if (geometryBlock(shape) == nullptr) return;
  HxPoint centre;
  // Converting before printing means a failure ends the dump after a complete line.
  if (HxsPointsToPlane(shape->coordRef, 1, 0, &b->centre, &centre) != HX_OK) return;
  std::fprintf(file, "%sCenter Point:   %15.5f,%15.5f", prefix, centre.x, centre.y);
  if (hasZ) std::fprintf(file, ",%15.5f", centre.z);
  if (hasM) std::fprintf(file, ",%15.5f", centre.m);
  std::fputc('\n', file);
  // Lengths are only divided by the scale; the centre is a position and goes through the full
  // conversion above.
  const double units = shape->coordRef->xyUnits;
  const auto world = [units](int64_t v) { return static_cast<double>(v) / units; };
  switch (b->kind) {
    case HX_PARAMETRIC_CIRCLE:
      std::fprintf(file, "%sRadius:         %15.5f\n", prefix, world(b->u.circle.radius));
      break;
    case HX_PARAMETRIC_ELLIPSE:
      std::fprintf(file, "%sSemi-Major Axis: %15.5f\n", prefix, world(b->u.ellipse.semiMajor));
      std::fprintf(file, "%sSemi-Minor Axis: %15.5f\n", prefix, world(b->u.ellipse.semiMinor));
      // Angles are printed in radians as stored, whereas the public getters return degrees.
      std::fprintf(file, "%sAngle:           %15.5f\n", prefix, b->u.ellipse.angle);
      break;
    default:
      std::fprintf(file, "%sStart Angle:     %15.5f\n", prefix, b->u.wedge.startAngle);
      std::fprintf(file, "%sEnd Angle:       %15.5f\n", prefix, b->u.wedge.endAngle);
      std::fprintf(file, "%sOuter Radius:    %15.5f\n", prefix, world(b->u.wedge.outerRadius));
      std::fprintf(file, "%sInner Radius:    %15.5f\n", prefix, world(b->u.wedge.innerRadius));
      break;
  }
  // This is the count in the description; a generated ring may hold fewer points once equal
  // neighbours are merged.
  std::fprintf(file, "%sNum of Points:  %d\n", prefix, hxs::parametric::numPoints(*b));
}
