// Parametric circles, ellipses and wedges: the generators and getters of
// the public interface, the points made from a description on demand, the
// turn into an ordinary shape and the counts the accessors report.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "parametric_block.hpp"

namespace {

using hxs::parametric::blockIsSound;
using hxs::parametric::numPoints;
using hxs::parametric::systemLimit;
using hxs::parametric::sweep;

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;
constexpr double kDegrees = kPi / 180;
constexpr double kAngleTolerance = 2.220446049250313e-16;  // 2^-52: start and end must differ by more

bool hasZ(const HxParametricBlock &b) { return (b.flags & HX_PARAMETRIC_HAS_Z) != 0; }
bool hasM(const HxParametricBlock &b) { return (b.flags & HX_PARAMETRIC_HAS_M) != 0; }

HxSimpleIntPoint vertex(const HxParametricBlock &b, double radius, double angle) {
  return {static_cast<int64_t>(radius * std::cos(angle) + static_cast<double>(b.centre.x)),
          static_cast<int64_t>(radius * std::sin(angle) + static_cast<double>(b.centre.y))};
}

// The vertices 0 .. N - 2 of each kind, built clockwise; the caller closes.
void circleVertices(const HxParametricBlock &b, HxSimpleIntPoint *out) {
  const int n = b.u.circle.numPoints - 1;
  const double r = static_cast<double>(b.u.circle.radius), step = kTurn / n;
  double t = kTurn;
  for (int k = 0; k < n; ++k, t -= step) out[k] = vertex(b, r, t);
}

void ellipseVertices(const HxParametricBlock &b, HxSimpleIntPoint *out) {
  const auto &e = b.u.ellipse;
  const int n = e.numPoints - 1;
  const double a = static_cast<double>(e.semiMajor), bb = static_cast<double>(e.semiMinor), step = kTurn / n;
  const double cosStep = std::cos(step), sinStep = std::sin(step);
  double c = 1, s = 0;
  for (int k = 0; k < n; ++k) {
    const double u = a * c, v = bb * s;
    out[k] = vertex(b, std::sqrt(u * u + v * v), e.angle - std::atan2(v, u));
    const double next = c * cosStep - s * sinStep;
    s = s * cosStep + c * sinStep;
    c = next;
    // The recurrence drifts off the unit circle by about an ulp a step;
    // over tens of thousands of steps on a large ellipse that carries
    // vertices units outside its envelope, even below 0. Back on the circle,
    // only the phase drifts, which keeps every vertex on the ellipse.
    const double norm = std::hypot(c, s);
    c /= norm;
    s /= norm;
  }
}

// count vertices from angle `from` by equal steps of `delta` in total, the
// last exactly at `to`.
void arc(const HxParametricBlock &b, double radius, double from, double to, double delta, int count,
         HxSimpleIntPoint *out) {
  const double step = delta / (count - 1);
  double t = from;
  for (int k = 0; k < count - 1; ++k, t += step) out[k] = vertex(b, radius, t);
  out[count - 1] = vertex(b, radius, to);
}

void wedgeVertices(const HxParametricBlock &b, HxSimpleIntPoint *out) {
  const auto &w = b.u.wedge;
  const int N = w.numPoints;
  const double s = w.startAngle, e = w.endAngle, sw = sweep(s, e);
  const double R = static_cast<double>(w.outerRadius), r = static_cast<double>(w.innerRadius);
  if (w.innerRadius == 0) {
    arc(b, R, e, s, -sw, N - 2, out);
    out[N - 2] = {b.centre.x, b.centre.y};
    return;
  }
  // The inner arc gets its share of the points by radius, at least three.
  const int inner = std::max(3, static_cast<int>(static_cast<double>(N - 1) * r / (R + r)));
  const int outer = N - 1 - inner;
  arc(b, R, e, s, -sw, outer, out);
  arc(b, r, s, e, sw, inner, out + outer);
}

// Outer rings run counter-clockwise: the clockwise ring is reversed in
// place, its first vertex staying first.
void orientCounterClockwise(HxShape *shape) {
  const int n = shape->numPoints;
  std::reverse(shape->points + 1, shape->points + n - 1);
}

// Drops a Z or M array the shape still holds from earlier content when the
// block has none, so that no stale values are read or exported.
void dropUnwantedArrays(HxShape *shape, bool keepZ, bool keepM) {
  if (!keepZ) {
    HxsFree(shape->z);
    shape->z = nullptr;
  }
  if (!keepM) {
    HxsFree(shape->m);
    shape->m = nullptr;
  }
}

int generatePoints(HxShape *shape) {
  const HxParametricBlock &b = *shape->parametric;
  if (!blockIsSound(b, shape->coordRef)) return HX_E_INVALID_SHAPE;
  const int N = numPoints(b);
  dropUnwantedArrays(shape, hasZ(b), hasM(b));
  if (int rc = HxsShapeAllocate(shape, N, hasZ(b) ? 1 : 0, hasM(b) ? 1 : 0)) return rc;
  HxsShapeSortStoreFree(shape);
  HxSimpleIntPoint *pts = shape->points;
  switch (b.kind) {
    case HX_PARAMETRIC_CIRCLE: circleVertices(b, pts); break;
    case HX_PARAMETRIC_ELLIPSE: ellipseVertices(b, pts); break;
    default: wedgeVertices(b, pts); break;
  }
  pts[N - 1] = pts[0];
  // Vertices the grid rounds onto the one before make segments of no
  // length, which verification refuses: the ring keeps one of each.
  const int kept = static_cast<int>(std::unique(pts, pts + N, [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &c) {
                     return a.x == c.x && a.y == c.y;
                   }) - pts);
  shape->numPoints = kept;
  shape->entity = HX_ENTITY_AREA;
  if (hasZ(b)) std::fill_n(shape->z, kept, b.centre.z);
  if (hasM(b)) std::fill_n(shape->m, kept, b.centre.m);
  orientCounterClockwise(shape);
  return HX_OK;
}

// ---- Generators --------------------------------------------------------

// What a public generator asks for, in world units and degrees.
struct Request {
  int32_t kind;
  HxPoint centre;
  double lengths[2];  // radius; semi-axes; outer and inner radius
  int numLengths;
  double angles[2];   // ellipse rotation; wedge start and end
  int numAngles;
  int numPoints;
  bool hasZ, hasM;
};

void setMembers(HxParametricBlock &b, const Request &q, const int64_t *lengths) {
  switch (q.kind) {
    case HX_PARAMETRIC_CIRCLE:
      b.u.circle.radius = lengths[0];
      b.u.circle.numPoints = q.numPoints;
      break;
    case HX_PARAMETRIC_ELLIPSE:
      b.u.ellipse.semiMajor = lengths[0];
      b.u.ellipse.semiMinor = lengths[1];
      b.u.ellipse.angle = q.angles[0] * kDegrees;
      b.u.ellipse.numPoints = q.numPoints;
      break;
    default:
      b.u.wedge.startAngle = q.angles[0] * kDegrees;
      b.u.wedge.endAngle = q.angles[1] * kDegrees;
      b.u.wedge.outerRadius = lengths[0];
      b.u.wedge.innerRadius = lengths[1];
      b.u.wedge.numPoints = q.numPoints;
      break;
  }
}

// Converts the centre and the lengths into system units; the first length
// is the reach from the centre, which must keep every vertex on the grid.
int convert(const HxCoordRef *ref, const Request &q, HxIntPoint *centre, int64_t *lengths) {
  const HxSimplePoint xy{q.centre.x, q.centre.y};
  HxSimpleIntPoint sxy;
  int64_t z = 0, m = HXS_NO_VALUE;
  if (int rc = HxsSimplePointsToSystem(ref, 1, &xy, q.hasZ ? &q.centre.z : nullptr, q.hasM ? &q.centre.m : nullptr,
                                       &sxy, q.hasZ ? &z : nullptr, q.hasM ? &m : nullptr))
    return rc;
  *centre = {sxy.x, sxy.y, z, m};
  for (int i = 0; i < q.numLengths; ++i) {
    const double s = q.lengths[i] * ref->xyUnits + 0.5;
    if (!(s <= HXS_SYSTEM_LIMIT_53)) return HX_E_COORD_OUT_OF_BOUNDS;
    lengths[i] = static_cast<int64_t>(s);
  }
  const auto limit = static_cast<int64_t>(systemLimit(ref));
  const auto inRange = [&](int64_t c) { return c >= lengths[0] && c <= limit - lengths[0]; };
  return inRange(centre->x) && inRange(centre->y) ? HX_OK : HX_E_COORD_OUT_OF_BOUNDS;
}

// Empties the shape, block included, and passes rc on: the state a
// generator starts from and every later failure leaves.
int makeNil(HxShape *shape, int rc) {
  HxsFree(shape->parametric);
  shape->parametric = nullptr;
  HxsShapeMakeEmpty(shape);
  return rc;
}

// The arguments are checked; what follows runs the common steps.
int build(HxShape *shape, const Request &q) {
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  // A block left without the parametric flag goes as well.
  makeNil(shape, HX_OK);
  HxIntPoint centre;
  int64_t lengths[2] = {0, 0};
  if (int rc = convert(shape->coordRef, q, &centre, lengths)) return makeNil(shape, rc);
  if (q.kind == HX_PARAMETRIC_WEDGE && lengths[0] == lengths[1]) return makeNil(shape, HX_E_INVALID_VALUE);
  dropUnwantedArrays(shape, q.hasZ, q.hasM);
  if (int rc = HxsShapeAllocate(shape, q.numPoints, q.hasZ ? 1 : 0, q.hasM ? 1 : 0)) return makeNil(shape, rc);
  auto *block = static_cast<HxParametricBlock *>(HxsCalloc(1, sizeof(HxParametricBlock)));
  if (block == nullptr) return makeNil(shape, HX_E_NO_MEMORY);
  shape->parametric = block;
  block->kind = q.kind;
  block->flags = static_cast<uint16_t>((q.hasZ ? HX_PARAMETRIC_HAS_Z : 0) | (q.hasM ? HX_PARAMETRIC_HAS_M : 0));
  block->centre = centre;
  setMembers(*block, q, lengths);
  HxsShapeSetParametricShape(shape, 1);
  if (int rc = HxsShapeGenerateParametricPts(shape)) return makeNil(shape, rc);
  shape->length = HxsParametricShapeLength(shape);
  shape->area = HxsParametricShapeArea(shape);
  HxsShapeSetLengthFlag(shape, 1);
  HxsShapeSetAreaFlag(shape, 1);
  if (int rc = HxsParametricNvelop(shape)) return makeNil(shape, rc);
  HxsShapeSetExtentFlag(shape, 1);
  return HX_OK;
}

int generate(HxShape *shape, const HxPoint *centre, bool argumentsOk, Request q) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (centre == nullptr) return HX_E_NULL_ARGUMENT;
  if (!argumentsOk || !(q.numPoints >= HXS_PARAMETRIC_MIN_POINTS)) return HX_E_INVALID_VALUE;
  q.centre = *centre;
  return build(shape, q);
}

bool degreesInTurn(double a) { return a >= 0 && a < 360; }

// The plain forms: Z unused, M missing.
HxPoint planeCentre(double x, double y) { return {x, y, 0.0, std::nan("")}; }

// ---- Getters -----------------------------------------------------------

// The block of a live parametric shape of the given kind, or a status.
int blockOf(HxShape *shape, int32_t kind, const HxParametricBlock **out) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!HxShapeIsParametric(shape) || shape->parametric->kind != kind) return HX_E_FALSE;
  *out = shape->parametric;
  return HX_OK;
}

int commonOutputs(HxShape *shape, const HxParametricBlock &b, HxPoint *centre, int *numpts, int *z, int *m) {
  if (int rc = HxsPointsToPlane(shape->coordRef, 1, 0, &b.centre, centre)) return rc;
  *numpts = numPoints(b);
  *z = hasZ(b) ? 1 : 0;
  *m = hasM(b) ? 1 : 0;
  return HX_OK;
}

double worldLength(const HxShape *shape, int64_t v) { return static_cast<double>(v) / shape->coordRef->xyUnits; }

// Per-part measures of a parametric shape: its only part, or part 0, is the
// whole shape.
template <class F>
int wholeShapePart(HxShape *shape, int part, F &&whole) {
  if (!HxShapeIsParametric(shape) || !hxs::parametric::hasGeometry(*shape->parametric)) return HX_E_INVALID_SHAPE;
  if (static_cast<unsigned>(part) > 1) return HX_E_INVALID_PART_NUMBER;
  return whole();
}

}  // namespace

int HxsShapeGenerateParametricPts(HxShape *shape) {
  if (!HxShapeIsParametric(shape) || HxsShapeArePointsGenerated(shape)) return HX_OK;
  const int32_t kind = shape->parametric->kind;
  if (kind == HX_PARAMETRIC_NONE) {
    HxsShapeSetPointsGenerated(shape, 1);
    return HX_OK;
  }
  if (!hxs::parametric::hasGeometry(*shape->parametric)) return HX_E_INVALID_SHAPE;
  if (int rc = generatePoints(shape)) return rc;
  HxsShapeSetPointsGenerated(shape, 1);
  return HX_OK;
}

int HxsShapeRemoveParametricPts(HxShape *shape) {
  if (HxShapeIsParametric(shape) && HxsShapeArePointsGenerated(shape)) {
    HxsShapeFree(shape);
    HxsShapeSetPointsGenerated(shape, 0);
  }
  return HX_OK;
}

int HxsShapeMakeNonParametric(HxShape *shape) {
  if (!HxShapeIsParametric(shape)) return HX_OK;
  const int rc = HxsShapeGenerateParametricPts(shape);
  if (rc == HX_OK) {
    HxsShapeSetParametricShape(shape, 0);
    HxsFree(shape->parametric);
    shape->parametric = nullptr;
  }
  HxsShapeSetCalcFlags(shape, 0);
  return rc;
}

int HxsShapeGetNumParametricPts(HxShape *shape, int part, int subPart, int *count) {
  *count = 0;
  if (!HxShapeIsParametric(shape) || shape->parametric->kind == HX_PARAMETRIC_NONE) return HX_OK;
  if (!hxs::parametric::hasGeometry(*shape->parametric)) return HX_E_INVALID_SHAPE;
  if (static_cast<unsigned>(part) > 1 || static_cast<unsigned>(subPart) > 1) return HX_E_INVALID_PART_NUMBER;
  // Points once made are the count (the grid may merge some); before, the
  // description's count bounds them.
  *count = HxsShapeArePointsGenerated(shape) ? shape->numPoints : numPoints(*shape->parametric);
  return HX_OK;
}

int HxsShapeGetNumParametricParts(HxShape *shape, int *parts, int *subParts) {
  *parts = 0;
  if (!HxShapeIsParametric(shape)) return HX_OK;
  const bool geometry = hxs::parametric::hasGeometry(*shape->parametric);
  if (!geometry && shape->parametric->kind != HX_PARAMETRIC_NONE) return HX_E_INVALID_SHAPE;
  *parts = geometry ? 1 : 0;
  if (subParts != nullptr) *subParts = *parts;
  return HX_OK;
}

int HxsShapeGetNumParametricSubParts(HxShape *shape, int part, int *count) {
  *count = 0;
  if (!HxShapeIsParametric(shape) || shape->parametric->kind == HX_PARAMETRIC_NONE) return HX_OK;
  if (!hxs::parametric::hasGeometry(*shape->parametric)) return HX_E_INVALID_SHAPE;
  if (static_cast<unsigned>(part) > 1) return HX_E_INVALID_PART_NUMBER;
  *count = 1;
  return HX_OK;
}

int HxsShapeGetParametricExtent(HxShape *shape, int part, HxEnvelope *env) {
  return wholeShapePart(shape, part, [&] { return HxShapeGetExtent(shape, 0, env); });
}
int HxsShapeGetParametricArea(HxShape *shape, int part, double *area) {
  return wholeShapePart(shape, part, [&] { return HxShapeGetArea(shape, 0, area); });
}
// The 3D flag is not consulted: a parametric Z is constant, so the 3D
// length equals the planar one whenever there is a Z.
int HxsShapeGetParametricLength(HxShape *shape, int part, int /*threeD*/, double *length) {
  return wholeShapePart(shape, part, [&] { return HxShapeGetLength(shape, 0, length); });
}
int HxsShapeGetParametricZRange(HxShape *shape, int part, double *min, double *max) {
  return wholeShapePart(shape, part, [&] { return HxShapeGetZRange(shape, 0, min, max); });
}
int HxsShapeGetParametricMRange(HxShape *shape, int part, double *min, double *max) {
  return wholeShapePart(shape, part, [&] { return HxShapeGetMRange(shape, 0, min, max); });
}

int HxShapeGenerateCircleZM(const HxPoint *centre, double radius, int numpts, int hasZ, int hasM, HxShape *shape) {
  const Request q{HX_PARAMETRIC_CIRCLE, {}, {radius, 0}, 1, {0, 0}, 0, numpts, hasZ != 0, hasM != 0};
  return generate(shape, centre, radius > 0, q);
}

int HxShapeGenerateEllipseZM(const HxPoint *centre, double semiMajor, double semiMinor, double angle, int numpts,
                             int hasZ, int hasM, HxShape *shape) {
  const bool ok = degreesInTurn(angle) && semiMajor > 0 && semiMinor > 0 && semiMajor >= semiMinor;
  const Request q{HX_PARAMETRIC_ELLIPSE, {}, {semiMajor, semiMinor}, 2, {angle, 0}, 1, numpts, hasZ != 0, hasM != 0};
  return generate(shape, centre, ok, q);
}

int HxShapeGenerateWedgeZM(const HxPoint *centre, double startAngle, double endAngle, double outerRadius,
                           double innerRadius, int numpts, int hasZ, int hasM, HxShape *shape) {
  const bool ok = degreesInTurn(startAngle) && degreesInTurn(endAngle) &&
                  std::fabs(startAngle - endAngle) >= kAngleTolerance && outerRadius > 0 && innerRadius >= 0 &&
                  outerRadius > innerRadius;
  const Request q{HX_PARAMETRIC_WEDGE, {},       {outerRadius, innerRadius}, 2, {startAngle, endAngle}, 2,
                  numpts,              hasZ != 0, hasM != 0};
  return generate(shape, centre, ok, q);
}

int HxShapeGenerateCircle(double x, double y, double radius, int numpts, HxShape *shape) {
  const HxPoint c = planeCentre(x, y);
  return HxShapeGenerateCircleZM(&c, radius, numpts, 0, 0, shape);
}

int HxShapeGenerateEllipse(double x, double y, double semiMajor, double semiMinor, double angle, int numpts,
                           HxShape *shape) {
  const HxPoint c = planeCentre(x, y);
  return HxShapeGenerateEllipseZM(&c, semiMajor, semiMinor, angle, numpts, 0, 0, shape);
}

int HxShapeGenerateWedge(double x, double y, double startAngle, double endAngle, double outerRadius,
                         double innerRadius, int numpts, HxShape *shape) {
  const HxPoint c = planeCentre(x, y);
  return HxShapeGenerateWedgeZM(&c, startAngle, endAngle, outerRadius, innerRadius, numpts, 0, 0, shape);
}

int HxShapeGetParametricType(HxShape *shape, int *kind) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (kind == nullptr) return HX_E_NULL_ARGUMENT;
  *kind = HxShapeIsParametric(shape) ? shape->parametric->kind : 0;
  return HX_OK;
}

int HxShapeGetCircle(HxShape *shape, HxPoint *centre, double *radius, int *numpts, int *hasZ, int *hasM) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!centre || !radius || !numpts || !hasZ || !hasM) return HX_E_NULL_ARGUMENT;
  const HxParametricBlock *b;
  if (int rc = blockOf(shape, HX_PARAMETRIC_CIRCLE, &b)) return rc;
  if (int rc = commonOutputs(shape, *b, centre, numpts, hasZ, hasM)) return rc;
  *radius = worldLength(shape, b->u.circle.radius);
  return HX_OK;
}

int HxShapeGetEllipse(HxShape *shape, HxPoint *centre, double *semiMajor, double *semiMinor, double *angle,
                      int *numpts, int *hasZ, int *hasM) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!centre || !semiMajor || !semiMinor || !angle || !numpts || !hasZ || !hasM) return HX_E_NULL_ARGUMENT;
  const HxParametricBlock *b;
  if (int rc = blockOf(shape, HX_PARAMETRIC_ELLIPSE, &b)) return rc;
  if (int rc = commonOutputs(shape, *b, centre, numpts, hasZ, hasM)) return rc;
  *semiMajor = worldLength(shape, b->u.ellipse.semiMajor);
  *semiMinor = worldLength(shape, b->u.ellipse.semiMinor);
  *angle = b->u.ellipse.angle / kDegrees;
  return HX_OK;
}

int HxShapeGetWedge(HxShape *shape, HxPoint *centre, double *startAngle, double *endAngle, double *outerRadius,
                    double *innerRadius, int *numpts, int *hasZ, int *hasM) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!centre || !startAngle || !endAngle || !outerRadius || !innerRadius || !numpts || !hasZ || !hasM)
    return HX_E_NULL_ARGUMENT;
  const HxParametricBlock *b;
  if (int rc = blockOf(shape, HX_PARAMETRIC_WEDGE, &b)) return rc;
  if (int rc = commonOutputs(shape, *b, centre, numpts, hasZ, hasM)) return rc;
  *startAngle = b->u.wedge.startAngle / kDegrees;
  *endAngle = b->u.wedge.endAngle / kDegrees;
  *outerRadius = worldLength(shape, b->u.wedge.outerRadius);
  *innerRadius = worldLength(shape, b->u.wedge.innerRadius);
  return HX_OK;
}
