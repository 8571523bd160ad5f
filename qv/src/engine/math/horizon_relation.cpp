// The relation of a point to the horizon of a coordinate system, and the
// grid convergence angle of a projected coordinate system.
//
// The horizon generators belong to an area of the library that is not
// built yet. They are referenced weakly, so that this area links without
// them: a missing service reads as "not available" (no horizon), never as a
// made-up value.
#include <cstddef>

#include "math_internal.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_pcsinfo.h"
#include "qv_point_drivers.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"
#include "qv_units.h"

using namespace qv::math;

extern "C" {
__attribute__((weak)) qv_horizon *qv_horizon_gcs_generate(const void *cs);
__attribute__((weak)) qv_horizon *qv_horizon_pcs_generate(const void *cs);
__attribute__((weak)) void qv_horizon_del(qv_horizon *horizon);
}

// The layout the pole rule relies on: the central meridian first, the pole
// byte right after the four extent bounds.
static_assert(offsetof(qv_pcsinfo, central_meridian) == 0 &&
              offsetof(qv_pcsinfo, pole_byte) == 5 * sizeof(double));

namespace {

// The geographic system of a coordinate system: itself, or that of a
// projected system; NULL for anything else.
const qv_geogcs *geographic_system(const void *cs) {
  if (qv_geogcs_p(cs)) return static_cast<const qv_geogcs *>(cs);
  return qv_projcs_p(cs) ? qv_projcs_geogcs(static_cast<const qv_projcs *>(cs)) : nullptr;
}

// The angular factor of a system's geographic system; 1 (radians) when
// there is none. A geographic system's own unit is used, since its
// generated horizon is in that unit.
double angular_factor(const void *cs) {
  const qv_geogcs *gcs = geographic_system(cs);
  const qv_angunit *unit = gcs ? qv_geogcs_unit(gcs) : nullptr;
  return unit ? qv_angunit_factor(unit) : 1.0;
}

struct OwnedHorizon {
  qv_horizon *h = nullptr;
  ~OwnedHorizon() {
    if (h && qv_horizon_del) qv_horizon_del(h);
  }
};

struct OwnedInfo {
  qv_pcsinfo *p = nullptr;
  ~OwnedInfo() { qv_pcsinfo_del(p); }
};

// Relation of (x, y) to an envelope part: corner 3, side 1, inside 4 or 0
// by the part's inclusion; -1 when the point is not within it.
int envelope_relation(const qv_horizon_part &part, double offset, double x, double y) {
  if (part.npts < 2 || !part.points) return -1;
  double xmin = part.points[0][0] + offset, ymin = part.points[0][1];
  double xmax = part.points[1][0] + offset, ymax = part.points[1][1];
  if (!(x >= xmin && x <= xmax && y >= ymin && y <= ymax)) return -1;
  bool vertical = x == xmin || x == xmax, horizontal = y == ymin || y == ymax;
  if (vertical && horizontal) return QV_POINT_ON_VERTEX;
  if (vertical || horizontal) return QV_POINT_ON_EDGE;
  return part.inclusive ? QV_POINT_INSIDE : QV_POINT_OUTSIDE;
}

int horizon_relation(const qv_horizon *horizon, int type, double x, double y, double factor) {
  int nparts = horizon->nparts;
  if (nparts <= 0) return QV_POINT_OUTSIDE;
  int running = QV_POINT_OUTSIDE;
  bool met_inclusive = false;
  for (int i = 0; i < nparts; ++i) {
    const qv_horizon_part &part = horizon[i];
    if (part.kind != QV_HORIZON_ENVELOPE && part.kind != QV_HORIZON_POLYGON) continue;
    double offsets[3] = {0.0, 0.0, 0.0};
    int count = 1;
    if (type == QV_COORD_GEOGRAPHIC) {
      double turn = kTwoPi / factor;
      if (part.replicate == QV_HORIZON_REPLICATE_WEST || part.replicate == QV_HORIZON_REPLICATE_BOTH)
        offsets[count++] = -turn;
      if (part.replicate == QV_HORIZON_REPLICATE_EAST || part.replicate == QV_HORIZON_REPLICATE_BOTH)
        offsets[count++] = turn;
    }
    for (int k = 0; k < count; ++k) {
      if (part.kind == QV_HORIZON_ENVELOPE) {
        int r = envelope_relation(part, offsets[k], x, y);
        if (r >= 0) return r;
      } else {
        int r = qv_point_to_poly_relation(x - offsets[k], y, part.points, part.npts);
        if (r != QV_POINT_OUTSIDE)
          return (r == QV_POINT_INSIDE && !part.inclusive) ? QV_POINT_OUTSIDE : r;
      }
    }
    // A part that does not hold the point: the point is inside only while
    // every part so far is cut away (the world less those parts).
    if (part.inclusive) met_inclusive = true;
    running = met_inclusive ? QV_POINT_OUTSIDE : QV_POINT_INSIDE;
  }
  return running;
}

}  // namespace

int qv_point_to_horizon_relation(const void *cs, const qv_horizon *horizon, int type, double x,
                                 double y) {
  double factor;
  OwnedHorizon generated;
  if (type == QV_COORD_GEOGRAPHIC) {
    factor = angular_factor(cs);
    x = qv_delta(x * factor) / factor;
    if (!horizon && qv_horizon_gcs_generate) horizon = generated.h = qv_horizon_gcs_generate(cs);
  } else if (type == QV_COORD_PROJECTED) {
    factor = 1.0;
    if (!horizon && qv_horizon_pcs_generate) horizon = generated.h = qv_horizon_pcs_generate(cs);
  } else {
    return -1;
  }
  if (!horizon) return QV_POINT_OUTSIDE;
  return horizon_relation(horizon, type, x, y, factor);
}

double qv_convergence_angle(const void *pcs, int type, double x, double y, int sign,
                            int check_horizon, const qv_horizon *horizon) {
  if (check_horizon && qv_point_to_horizon_relation(pcs, horizon, type, x, y) == QV_POINT_OUTSIDE)
    return nan_value();
  if (type != QV_COORD_GEOGRAPHIC && type != QV_COORD_PROJECTED) return nan_value();
  const qv_geogcs *gcs = geographic_system(pcs);
  const qv_datum *datum = gcs ? qv_geogcs_datum(gcs) : nullptr;
  const double f = datum ? qv_spheroid_flattening(qv_datum_spheroid(datum)) : 0.0;
  const double e2 = f * (2.0 - f), u = angular_factor(pcs);
  const double k = 1e-7 * kHalfPi;  // about a metre of rectifying latitude
  double pt[1][2] = {{x, y}};
  if (type == QV_COORD_PROJECTED) qv_proj_to_geog(pcs, 1, pt);
  const double lon = pt[0][0], lat = pt[0][1];
  double first[2] = {lon, lat}, second[2];
  if (!near(std::fabs(lat * u), kHalfPi, kTol)) {
    // A point about a metre to the north on the same meridian.
    second[0] = lon;
    second[1] = qv_mu_to_phi(e2, qv_phi_to_mu(e2, lat * u) + k) / u;
  } else {
    OwnedInfo info;
    info.p = qv_pcsinfo_generate_extended(pcs, QV_PCSINFO_NO_EXTENT);
    if (!info.p) return nan_value();
    const qv_pcsinfo *view = info.p;
    bool north = lat > 0.0;
    int bits = north ? view->pole_byte >> 4 : view->pole_byte & 0x0f;
    int kind = (bits >> 2) & 3, detail = bits & 3;
    double lat_n = qv_mu_to_phi(e2, kHalfPi - k) / u, lat_s = qv_mu_to_phi(e2, -kHalfPi + k) / u;
    double cm = view->central_meridian;
    if (kind == 0) return nan_value();
    if (kind == 2 && detail == 1) return 0.0;
    if (kind == 1 && detail != 0) {
      double m = detail == 1 ? cm : lon;
      if (north) {
        first[0] = m, first[1] = lat_n, second[0] = m, second[1] = lat;
      } else {
        first[0] = m, first[1] = lat, second[0] = m, second[1] = lat_s;
      }
    } else {
      second[0] = lon;
      second[1] = 0.0;
    }
  }
  double x1, y1, x2, y2;
  if (type == QV_COORD_GEOGRAPHIC) {
    double both[2][2] = {{first[0], first[1]}, {second[0], second[1]}};
    qv_geog_to_proj(pcs, 2, both);
    x1 = both[0][0], y1 = both[0][1], x2 = both[1][0], y2 = both[1][1];
  } else {
    double one[1][2] = {{second[0], second[1]}};
    qv_geog_to_proj(pcs, 1, one);
    x1 = x, y1 = y, x2 = one[0][0], y2 = one[0][1];
  }
  double angle = std::atan2(x2 - x1, y2 - y1);
  return sign >= 0 ? -angle : angle;
}
