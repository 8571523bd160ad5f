// Unprojection of the general road: every shape passes through longitude
// and latitude of the target's geographic system, with its datum shifted
// and each part's longitudes made continuous across the antimeridian.
#include <cmath>
#include <memory>

#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "hxs_shape.h"
#include "qv_pcsinfo.h"
#include "qv_point_drivers.h"
#include "reproject_steps.hpp"

using namespace hxs::reprojection;

namespace {

constexpr double kRadiansPerDegree = M_PI / 180;

// Longitudes jump at the antimeridian when consecutive vertices lie more
// than this many half turns apart (212.4 degrees): farther than any edge
// that a valid shape draws the short way.
constexpr double kJumpHalfTurns = 1.18;
// A vertex this close (radians) to a ring's first vertex closes the ring.
constexpr double kRingCloseRadians = 2e-7;

// The working reference spans longitudes to +-541 degrees (a shape
// unwrapped past the antimeridian and its 360-degree replica) and
// latitudes to +-91.
constexpr double kWorkingLongitude = 541, kWorkingLatitude = 91;

// A geographic source is whole-globe past these bounds (degrees) on every
// side; past the poles' latitude it is clipped to the globe.
constexpr double kGlobeLongitude = 181, kGlobeLatitude = 91;
constexpr double kWorldLatitude = 90;
// Moved by whole turns to the half turn, a shape must still lie within the
// working reference: a turn beyond the antimeridian either way, less a
// degree for the datum step.
constexpr double kWithinLongitude = kWorkingLongitude - 1;

struct PcsInfoDeleter {
  void operator()(qv_pcsinfo *info) const { qv_pcsinfo_del(info); }
};

double degreesIn(double degrees, double radiansPerUnit) { return degrees * kRadiansPerDegree / radiansPerUnit; }

// The working reference of B for a projected target: 64-bit, XY over the
// working envelope in the target's geographic unit, Z and M as A has them,
// and the target's projected system.
int makeWorkingReference(const HxCoordRef *a, const HxCoordRef *target, double f, OwnedCoordRef *out) {
  HxCoordRef *made = nullptr;
  if (int rc = HxCoordRefCreate(&made)) return rc;
  out->reset(made);
  if (int rc = HxCoordRefSetPrecision(made, 64)) return rc;
  const double lon = degreesIn(kWorkingLongitude, f), lat = degreesIn(kWorkingLatitude, f);
  const HxEnvelope env{-lon, -lat, lon, lat};
  if (int rc = HxCoordRefSetXYByEnvelope(made, &env)) return rc;
  made->falseZ = a->falseZ, made->zUnits = a->zUnits, made->zRound = a->zRound, made->zHalf = a->zHalf;
  made->falseM = a->falseM, made->mUnits = a->mUnits, made->mRound = a->mRound, made->mHalf = a->mHalf;
  made->xyClusterTol = a->xyClusterTol, made->zClusterTol = a->zClusterTol, made->mClusterTol = a->mClusterTol;
  return HxCoordRefSetCoordSys(made, target->coordsys);
}

// A geographic source bound for a projected target: HX_WHOLE_HORIZON for an
// area past the globe on every side. Latitudes past the poles are clipped
// away into t (nothing there is on the globe); longitudes are all kept:
// *offset (in A's unit) is the whole number of turns that brings the middle
// of the shape's extent within the half turn, and the target's clip splits
// at the antimeridian what still reaches past it. A shape too wide for the
// working reference once moved is refused.
int boundGeographicSource(HxShape *a, HxShape *t, double *offset) {
  *offset = 0;
  const double g = radiansPerUnit(geogcsOf(a->coordRef->coordsys));
  HxEnvelope ext;
  if (int rc = HxShapeGetExtent(a, 0, &ext)) return rc;
  int type = 0;
  if (int rc = HxShapeGetType(a, &type)) return rc;
  const double lon = degreesIn(kGlobeLongitude, g), lat = degreesIn(kGlobeLatitude, g);
  const bool west = ext.xmin < -lon, east = ext.xmax > lon, south = ext.ymin < -lat, north = ext.ymax > lat;
  if (west && east && south && north && (type & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA) return HX_WHOLE_HORIZON;
  const double turn = 2 * M_PI / g, within = degreesIn(kWithinLongitude, g);
  *offset = -turn * std::nearbyint((ext.xmin + ext.xmax) / 2 / turn);
  if (!(ext.xmin + *offset >= -within && ext.xmax + *offset <= within)) return HX_E_COORD_OUT_OF_BOUNDS;
  if (!(south || north)) return HX_OK;
  const double wlat = degreesIn(kWorldLatitude, g);
  const HxEnvelope globe{ext.xmin, -wlat, ext.xmax, wlat};
  return HxShapeClip(a, &globe, t);
}

struct Unwrap {
  double half, jump, ringTol;
};

// Makes the longitudes of one part continuous: each jump past the
// threshold shifts the rest of the part by a full turn. A ring of an area
// that crosses exactly once encircles a pole; it keeps its own longitudes
// and the next ring starts afresh.
void unwrapLongitudes(const Unwrap &u, bool area, int n, double (*p)[2], double *minOut, double *maxOut) {
  double prev = p[0][0], offset = 0, lo = p[0][0], hi = p[0][0];
  double rx = p[0][0], ry = p[0][1];
  int crossings = 0, firstJump = 0;
  bool restored = false;
  for (int j = 1; j < n; ++j) {
    double t = p[j][0] + offset;
    if (std::fabs(prev - t) > u.jump) {
      ++crossings;
      if (offset == 0) firstJump = j;
      offset += prev - t >= 0 ? 2 * u.half : -2 * u.half;
      t = p[j][0] + offset;
    }
    const double raw = p[j][0];
    p[j][0] = t;
    if (t < lo)
      lo = t;
    else if (t > hi)
      hi = t;
    if (area && std::fabs(raw - rx) <= u.ringTol && std::fabs(p[j][1] - ry) <= u.ringTol && crossings == 1) {
      for (int k = firstJump; k <= j; ++k) p[k][0] -= offset;
      restored = true;
      if (j + 1 >= n) break;
      rx = p[j + 1][0], ry = p[j + 1][1];
      prev = p[j + 1][0];
      offset = 0, crossings = 0;
      ++j;  // the next ring's first vertex is its own reference
      continue;
    }
    prev = t;
  }
  if (restored) {
    lo = hi = p[0][0];
    for (int j = 1; j < n; ++j) lo = std::fmin(lo, p[j][0]), hi = std::fmax(hi, p[j][0]);
  }
  *minOut = lo, *maxOut = hi;
}

enum Straddle { kStraddleNone = 0, kStraddleWest = 1, kStraddleEast = 2 };

}  // namespace

int S_GeoProjectAndGeoNormalize(HxCoordRef *source, qv_geogtran *gt, int direction, const void * /*info*/,
                                int entity, int n, const HxSimplePoint *in, double (*out)[2], int *straddle) {
  *straddle = kStraddleNone;
  const qv_coordsys *pcs = source->coordsys;
  const qv_geogcs *gcs = geogcsOf(pcs);
  if (gcs == nullptr) return HX_E_PROJECTION;
  // The thresholds are measured in the unit the points are in once shifted.
  const double g = radiansPerUnit(shiftedGeogcs(gcs, gt, direction));
  Unwrap u{M_PI / g, 0, kRingCloseRadians / g};
  if (std::fabs(u.half - 180) < 1e-10) u.half = 180;
  u.jump = kJumpHalfTurns * u.half;

  for (int i = 0; i < n; ++i) out[i][0] = in[i].x, out[i][1] = in[i].y;
  if (qv_proj_to_geog(pcs, n, out) != n) return HX_E_PROJECTION;
  // The unwrap below makes the part continuous again where a shift carried
  // a vertex across the antimeridian.
  if (direction != HXS_DATUM_NONE && !datumMovedAll(shiftDatum(gt, direction, n, out), n)) return HX_E_PROJECTION;
  if (n < 2) return HX_OK;
  double lo, hi;
  unwrapLongitudes(u, (entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_AREA, n, out, &lo, &hi);
  if (hi > u.half && lo < u.half) *straddle = kStraddleEast;
  if (lo < -u.half && hi > -u.half) *straddle = kStraddleWest;
  return HX_OK;
}

namespace {

// The parts of t (source reference) in geographic coordinates appended to
// b; a projected source comes with its information record, a geographic one
// with the offset its longitudes take (its unit).
int buildParts(HxShape *t, HxShape *b, qv_geogtran *gt, int direction, const qv_pcsinfo *info,
               bool geographicTarget, double f, double offset) {
  OwnedShape p;
  if (int rc = newShape(b->coordRef, &p)) return rc;
  PartBuffers buf;
  const int entity = t->entity;
  const double fromUnit = radiansPerUnit(geogcsOf(t->coordRef->coordsys));
  // Generates one part from the world points and appends it to b.
  auto append = [&](int size) {
    if (int rc = generatePart(entity, size, buf.xy.get(), buf.z.get(), buf.m.get(), p.get())) return rc;
    return HxsShapeAddPart(p.get(), b);
  };
  return forEachPart(t, t->coordRef, &buf, [&](int, int size) {
    int straddle = kStraddleNone;
    if (info != nullptr) {
      if (int rc = S_GeoProjectAndGeoNormalize(t->coordRef, gt, direction, info, entity, size, buf.xy.get(),
                                               buf.work.get(), &straddle))
        return rc;
    } else {
      if (offset != 0)
        for (int i = 0; i < size; ++i) buf.xy.get()[i].x += offset;
      if (!shiftPart(gt, direction, fromUnit, f, size, buf.xy.get(), buf.work.get())) return int{HX_E_PROJECTION};
    }
    buf.fromWork(size);
    if (int rc = append(size)) return rc;
    if (!geographicTarget || straddle == kStraddleNone) return int{HX_OK};
    // The copy a full turn back towards the world, so that the target's
    // clip keeps the piece beyond the antimeridian.
    const double shift = (straddle == kStraddleWest ? 2 : -2) * M_PI / f;
    for (int i = 0; i < size; ++i) buf.xy.get()[i].x += shift;
    return append(size);
  });
}

}  // namespace

int S_ShapeProjectToGCS(HxShape *a, HxCoordRef *target, qv_geogtran *gt, int direction, HxShape *b) {
  const qv_coordsys *tcs = target->coordsys;
  const qv_geogcs *tgcs = geogcsOf(tcs);
  if (tgcs == nullptr || geogcsOf(a->coordRef->coordsys) == nullptr) return HX_E_INVALID_COORDREF;
  const double f = radiansPerUnit(tgcs);
  const bool projectedTarget = qv_projcs_p(tcs) != 0;
  const bool projectedSource = qv_projcs_p(a->coordRef->coordsys) != 0;
  HxsShapeMakeEmpty(b);

  OwnedShape t;
  if (int rc = newShape(a->coordRef, &t)) return rc;
  if (int rc = HxShapeDuplicate(a, t.get())) return rc;
  double offset = 0;
  if (projectedTarget && !projectedSource) {
    if (int rc = boundGeographicSource(a, t.get(), &offset)) return rc;
    // Nothing of the source lies on the globe: an empty answer, as for any
    // shape wholly outside the target's valid area.
    if (t->entity == HX_ENTITY_NIL) return HX_OK;
  }

  if (projectedTarget) {
    OwnedCoordRef working;
    if (int rc = makeWorkingReference(a->coordRef, target, f, &working)) return rc;
    if (int rc = HxsCoordRefMemcpy(b->coordRef, working.get())) return rc;
  } else if (int rc = HxsCoordRefMemcpy(b->coordRef, target)) {
    return rc;
  }

  std::unique_ptr<qv_pcsinfo, PcsInfoDeleter> info;
  if (projectedSource) {
    info.reset(qv_pcsinfo_generate(a->coordRef->coordsys));
    // A source projection without a known extent is not reprojected.
    if (!info || (info->flags1 & QV_PCSINFO_EXTENT_VALID) == 0) return HX_E_FALSE;
  }

  if (int rc = buildParts(t.get(), b, gt, direction, info.get(), !projectedTarget, f, offset)) {
    HxsShapeMakeEmpty(b);
    return rc;
  }
  t.reset();
  info.reset();
  return verifyOrRepair(b);
}
