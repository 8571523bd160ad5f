// Horizons: Berghaus star. The hemisphere about the centre is a disc, the
// other one five star points split by cuts from the disc's rim to the
// antipode. The geographic horizon is the world less thin strips along the
// cuts (and, off the poles, a small disc about the antipode); the projected
// one is the star's outline in the north-polar aspect. Off the poles the
// cuts are geodesics on the sphere of the rectifying radius, their
// latitudes rectifying ones brought back to geodetic.
#include <cmath>
#include <memory>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/meridian_sliver.h"
#include "qv_geodesic.h"
#include "qv_memory.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;

constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotLatitudeOfOrigin = 6;
constexpr double kDegree = kPi / 180.0;
constexpr double kEps = 2e-7;
constexpr double kPolarStep = 0.25 * kDegree;
constexpr double kCutOffsetFactor = 2e-7 * 50;  // of the radius: 1e-5 R
constexpr int kStarPoints = 5;

bool polar(double lat0) { return qv::math::at_pole(lat0); }

// The spacing of the oblique outlines, degrees: finer near a pole, where
// the cuts wind tighter.
double oblique_step(double lat0) { return std::fabs(lat0) > 85.0 * kDegree ? 0.025 : 0.1; }

// ---- Polar geographic horizons ------------------------------------------

// Five slivers: for a north-polar centre from the equator to the south
// pole, 36 degrees either side of the central meridian and every 72 from
// there; for a south-polar one to the north pole, on the central meridian
// and every 72 degrees.
qv_horizon *polar_horizon_gcs(double central_meridian, bool north) {
  constexpr double kNorth[kStarPoints] = {36, -36, 108, -108, 180};
  constexpr double kSouth[kStarPoints] = {0, 72, -72, 144, -144};
  const int extent = north ? kSliverSouth : kSliverNorth;
  const int64_t n = sliver_points(extent);
  const part_shape s{QV_HORIZON_POLYGON, 0, 0, n};
  horizon_ptr h = new_horizon({s, s, s, s, s});
  if (!h) return nullptr;
  const double c = qv_delta(central_meridian);
  for (int k = 0; k < kStarPoints; ++k) {
    const double d = (north ? kNorth : kSouth)[k];
    const double l = d == 0.0 ? c : qv_delta(c + d * kDegree);
    qv_horizon_part &part = h.get()[k];
    part.replicate = sliver_replicate(l);
    draw_sliver(part, l, extent);
  }
  return h.release();
}

qv_horizon *qv_hzn_berghaus_star_np_horizon_gcs(const qv_spheroid_pair *, double *parms) {
  return polar_horizon_gcs(parms[kSlotCentralMeridian], true);
}

qv_horizon *qv_hzn_berghaus_star_sp_horizon_gcs(const qv_spheroid_pair *, double *parms) {
  return polar_horizon_gcs(parms[kSlotCentralMeridian], false);
}

// ---- The rectifying sphere ----------------------------------------------

struct block_deleter {
  void operator()(double (*p)[2]) const { qv_deallocate_rtn(p); }
};
using scratch_ptr = std::unique_ptr<double[][2], block_deleter>;
scratch_ptr scratch(int64_t n) {
  return scratch_ptr(
      static_cast<double(*)[2]>(qv_allocate_rtn(static_cast<size_t>(n) * sizeof(double[2]))));
}

// The sphere the oblique cuts are drawn on: radius a on a sphere, else the
// rectifying radius, with the series between geodetic and rectifying
// latitudes.
class rectifying {
 public:
  explicit rectifying(const qv_spheroid_pair &pair) : e2_(pair.e2), sphere_(qv::math::is_sphere(pair.e2)) {
    if (sphere_) {
      r_ = pair.a;
    } else {
      r_ = qv_rect_r(pair.a, e2_);
      qv_mu_rectifying_constants(e2_, c_, 3);
    }
  }
  double radius() const { return r_; }
  double to_mu(double phi) const { return sphere_ ? phi : qv_phi_to_mu_wconst(e2_, phi, c_); }
  double to_phi(double mu) const { return sphere_ ? mu : qv_mu_to_phi_wconst(e2_, mu, c_); }
  bool sphere() const { return sphere_; }

 private:
  double e2_;
  bool sphere_;
  double r_ = 0.0;
  double c_[17] = {};
};

struct lonlat {
  double lon, lat;
};

lonlat offset_point(double r, const double p[2], double dist, double az) {
  lonlat out{};
  qv_geodesic_coordinate(r, 0.0, p[0], p[1], dist, az, &out.lon, &out.lat);
  return out;
}

// ---- Oblique geographic horizon -----------------------------------------

// One cut from its rim point to its end, as a strip r wide either side.
struct cut_plan {
  lonlat from, to;
  double alpha;  // azimuth at the centre, radians
  int64_t m;     // points along the cut
  bool to_pole;  // the southern centre's cut through the north pole
  int64_t npts() const { return to_pole ? 2 * m - 1 : 2 * m; }
};

// Fills a cut part from its plan; false when the densified cut does not
// come out at its point count.
bool draw_cut(qv_horizon_part &part, const cut_plan &p, double radius, double offset) {
  scratch_ptr line = scratch(p.m);
  if (!line) return false;
  if (p.m > INT32_MAX ||
      qv_geodesic_densify_segment(radius, 0.0, p.from.lon, p.from.lat, p.to.lon, p.to.lat,
                                  line.get(), 0.0, static_cast<int>(p.m)) != p.m)
    return false;
  const int64_t n = part.npts;
  double(*pts)[2] = part.points;
  pts[0][0] = pts[n - 1][0] = p.from.lon;
  pts[0][1] = pts[n - 1][1] = p.from.lat;
  const int64_t last = p.to_pole ? p.m - 2 : p.m - 1;
  for (int64_t j = 1; j <= last; ++j) {
    double dist = 0.0, az12 = 0.0, az21 = 0.0, t = 0.0;
    if (p.to_pole) {
      qv_geodesic_distance(radius, 0.0, line[j][0], line[j][1], 0.0, kHalfPi, &dist, &az12, &az21);
      t = az12;
    } else {
      qv_geodesic_distance(radius, 0.0, line[j - 1][0], line[j - 1][1], line[j][0], line[j][1],
                           &dist, &az12, &az21);
      t = qv_delta(az21 + kPi);
    }
    lonlat left = offset_point(radius, line[j], offset, qv_delta(t - kHalfPi));
    lonlat right = offset_point(radius, line[j], offset, qv_delta(t + kHalfPi));
    if (!p.to_pole) {
      // Keep the strip on the side of the antimeridian its rim point lies on.
      for (lonlat *q : {&left, &right}) {
        if (p.alpha >= 0.0 && q->lon < 0.0) q->lon += kTwoPi;
        if (p.alpha < 0.0 && q->lon >= 0.0) q->lon -= kTwoPi;
      }
    }
    pts[j][0] = left.lon, pts[j][1] = left.lat;
    pts[n - 1 - j][0] = right.lon, pts[n - 1 - j][1] = right.lat;
  }
  if (p.to_pole) pts[p.m - 1][0] = 0.0, pts[p.m - 1][1] = kHalfPi;
  return true;
}

void shift_longitudes(qv_horizon_part &part, double d) {
  for (int64_t j = 0; j < part.npts; ++j) part.points[j][0] += d;
}

int sign_of(double x) { return x >= 0.0 ? 1 : -1; }

qv_horizon *oblique_horizon_gcs(const qv_spheroid_pair &pair, double *parms) {
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  // A centre beyond a pole is no latitude: the cut through the north pole
  // would be drawn with as many points as its radians allow.
  if (!(std::fabs(lat0) <= kHalfPi)) return nullptr;
  const rectifying rect(pair);
  const double R = rect.radius(), mu0 = rect.to_mu(lat0);
  const double h = oblique_step(lat0) * kDegree;
  const double offset = R * kCutOffsetFactor;
  const bool south = mu0 < 0.0;
  const int64_t along = step_count(90.0 / oblique_step(lat0)) + 1;
  if (!std::isfinite(R) || !std::isfinite(mu0) || along < 2) return nullptr;

  constexpr double kAzimuths[kStarPoints] = {0, 72, -72, 144, -144};
  const lonlat antipode{kPi, -mu0};
  cut_plan plans[6];
  for (int k = 0; k < kStarPoints; ++k) {
    const double alpha = kAzimuths[k] * kDegree;
    double rim[2] = {0.0, mu0};
    plans[k] = {offset_point(R, rim, R * kHalfPi, alpha), antipode, alpha, along, false};
  }
  if (south) {
    // The cut at azimuth 0 passes the north pole: from the pole on meridian
    // 180 to the antipode, and from the rim point to the pole on meridian 0.
    plans[5] = {plans[0].from, {0.0, kHalfPi}, 0.0, 0, true};
    plans[0].from = {kPi, kHalfPi};
    plans[0].m = step_count(std::fabs(kHalfPi + mu0) / h) + 1;
    plans[5].m = step_count(std::fabs(plans[5].from.lat - kHalfPi) / h) + 1;
    if (plans[0].m < 2 || plans[5].m < 3) return nullptr;
  } else if (mu0 == 0.0) {
    plans[0].from.lon = kPi;
  }
  const int cuts = south ? 6 : 5;
  auto shape = [&](int k) { return part_shape{QV_HORIZON_POLYGON, 0, 0, plans[k].npts()}; };
  constexpr int64_t kStripPoints = 724, kDiscPoints = 361;
  const part_shape strip{QV_HORIZON_POLYGON, 0, 0, kStripPoints};
  const part_shape disc{QV_HORIZON_POLYGON, 0, 0, kDiscPoints};
  horizon_ptr hz = south ? new_horizon({shape(0), shape(1), shape(2), shape(3), shape(4), shape(5),
                                        strip, disc})
                         : new_horizon({shape(0), shape(1), shape(2), shape(3), shape(4), disc});
  if (!hz) return nullptr;
  qv_horizon_part *parts = hz.get();
  for (int k = 0; k < cuts; ++k)
    if (!draw_cut(parts[k], plans[k], R, offset)) return nullptr;

  if (south) {
    // Along the north pole over two turns, so that it spans the world
    // after any central meridian.
    ring_writer w(parts[6].points, kStripPoints);
    for (int i = 0; i <= 720; ++i) w.put((360.0 - i) * kDegree, kHalfPi - kEps);
    w.put(-kTwoPi, kHalfPi);
    w.put(kTwoPi, kHalfPi);
    w.put(kTwoPi, kHalfPi - kEps);
  }
  qv_horizon_part &rim = parts[cuts + (south ? 1 : 0)];
  {
    const double centre[2] = {antipode.lon, antipode.lat};
    ring_writer w(rim.points, kDiscPoints);
    for (int i = 0; i < 360; ++i) {
      lonlat q = offset_point(R, centre, offset, qv_delta(i * kDegree));
      if (q.lon < -kHalfPi) q.lon += kTwoPi;
      w.put(q.lon, q.lat);
    }
    w.repeat_first();
  }

  // The central meridian: part 0 and the disc lie about its antimeridian.
  const double c = qv_delta(parms[kSlotCentralMeridian]);
  const double far = c > 0.0 ? c - kTwoPi : c;
  shift_longitudes(parts[0], far);
  shift_longitudes(rim, far);
  for (int k = 1; k < cuts; ++k) shift_longitudes(parts[k], c);
  for (int k = 1; k < kStarPoints; ++k) {
    qv_horizon_part &p = parts[k];
    const int64_t mid = (p.npts + 1) / 2 - 1;
    const double x = p.points[0][0] + qv_delta(p.points[mid][0] - p.points[0][0]) / 2.0;
    if (std::fabs(x) > kPi) shift_longitudes(p, x > 0.0 ? -kTwoPi : kTwoPi);
    const int s0 = sign_of(p.points[0][0]), s1 = sign_of(p.points[(p.npts + 1) / 2 + 1][0]);
    p.replicate = s0 * s1 < 0 ? QV_HORIZON_REPLICATE_BOTH
                  : s1 > 0    ? QV_HORIZON_REPLICATE_WEST
                              : QV_HORIZON_REPLICATE_EAST;
  }
  // A cut-away part belongs to the cut in every 360-degree copy, whichever
  // side of the antimeridian it lies on.
  parts[0].replicate = QV_HORIZON_REPLICATE_BOTH;
  if (south) parts[5].replicate = QV_HORIZON_REPLICATE_BOTH;
  const double first = rim.points[0][0];
  rim.replicate = first > 0.0   ? QV_HORIZON_REPLICATE_WEST
                  : first < 0.0 ? QV_HORIZON_REPLICATE_EAST
                                : QV_HORIZON_REPLICATE_BOTH;

  if (!rect.sphere()) {
    for (int k = 0; k < hz->nparts; ++k)
      for (int64_t j = 0; j < parts[k].npts; ++j) parts[k].points[j][1] = rect.to_phi(parts[k].points[j][1]);
  }
  for (int k = 0; k < hz->nparts; ++k)
    if (!all_finite(parts[k].points, parts[k].npts)) return nullptr;
  return hz.release();
}

qv_horizon *qv_hzn_berghaus_star_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  // Slots that are not numbers leave no outline.
  if (polar(lat0))
    return finite_or_null(lat0 > 0.0 ? qv_hzn_berghaus_star_np_horizon_gcs(pair, parms)
                                     : qv_hzn_berghaus_star_sp_horizon_gcs(pair, parms));
  return finite_or_null(oblique_horizon_gcs(*pair, parms));
}

// ---- Projected outlines -------------------------------------------------

// The star in the north-polar aspect, tip to tip westwards: each tip at the
// south pole, north along the east edge of the cut west of it to the
// equator, and south along the cut's west edge to the next tip.
qv_horizon *qv_hzn_berghaus_star_np_horizon_pcs(const qv_spheroid_pair *, double *) {
  constexpr int64_t n = 359;  // (int)(90 / 0.25 + 0.5 - 1)
  constexpr double kTips[kStarPoints] = {0, -72, -144, 144, 72};
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 10 * n + 11, [&](ring_writer &w) {
    for (const double tip : kTips) {
      const double t = tip * kDegree, cut = t - 36.0 * kDegree;
      w.put(t, -kHalfPi);
      for (int64_t j = 1; j <= n; ++j) w.put(qv_delta(cut + kEps), -kHalfPi + static_cast<double>(j) * kPolarStep);
      w.put(cut, 0.0);
      for (int64_t j = 1; j <= n; ++j) w.put(qv_delta(cut - kEps), -static_cast<double>(j) * kPolarStep);
    }
    w.put(0.0, -kHalfPi);
  });
}

// The oblique star: each cut's edges r metres either side of its meridian
// on the rectifying sphere.
qv_horizon *oblique_horizon_pcs(const qv_spheroid_pair &pair, double lat0) {
  const double step = oblique_step(lat0);
  const int64_t n = step_count(90.0 / step);
  const rectifying rect(pair);
  const double R = rect.radius(), offset = R * kCutOffsetFactor;
  if (n < 2 || !std::isfinite(R)) return nullptr;
  scratch_ptr edge = scratch(n + 1);
  {
    scratch_ptr meridian = scratch(n + 1);
    if (!meridian || !edge) return nullptr;
    if (qv_geodesic_densify_segment(R, 0.0, 0.0, -kHalfPi, 0.0, 0.0, meridian.get(), 0.0,
                                    static_cast<int>(n + 1)) != n + 1)
      return nullptr;
    for (int64_t j = 0; j <= n; ++j) {
      const lonlat q = offset_point(R, meridian[j], offset, kHalfPi);
      edge[j][0] = q.lon;
      edge[j][1] = rect.to_phi(q.lat);
    }
  }
  constexpr double kCuts[kStarPoints] = {180, 108, 36, -36, -108};
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 10 * n + 1, [&](ring_writer &w) {
    for (const double cut : kCuts) {
      const double x = cut * kDegree;
      w.put(qv_delta(x + 36.0 * kDegree), -kHalfPi);
      for (int64_t j = 1; j < n; ++j) w.put(x + edge[j][0], edge[j][1]);
      w.put(x, 0.0);
      for (int64_t j = n - 1; j >= 1; --j) w.put(x - edge[j][0], edge[j][1]);
    }
    w.repeat_first();
  });
}

qv_horizon *qv_hzn_berghaus_star_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  qv_horizon *h = polar(lat0) ? qv_hzn_berghaus_star_np_horizon_pcs(pair, parms)
                              : oblique_horizon_pcs(*pair, lat0);
  // Both outlines are drawn for the north-polar aspect about meridian 0.
  parms[kSlotCentralMeridian] = 0.0;
  parms[kSlotLatitudeOfOrigin] = kHalfPi;
  return az::project_outline(h, qv_prj_berghaus_star_vector, *pair, parms);
}

// ---- Information, defaults and extent -----------------------------------

int qv_hzn_berghaus_star_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                              double angular_factor, double *parms) {
  constexpr uint8_t kFlags = 0x80 | 0x20 | 0x08;
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  const int north_at = lat0 > 0.0 ? QV_PCSINFO_POLE_INSIDE
                       : lat0 == 0.0 ? QV_PCSINFO_POLE_ON_BOUNDARY
                                     : QV_PCSINFO_POLE_ABSENT;
  const int north_shape = lat0 >= 0.0 ? QV_PCSINFO_POLE_POINT : QV_PCSINFO_POLE_NO_SHAPE;
  const int south_at =
      polar(lat0) && lat0 > 0.0 ? QV_PCSINFO_POLE_ON_BOUNDARY : QV_PCSINFO_POLE_INSIDE;
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = QV_PCSINFO_POLE_BYTE(north_at, north_shape, south_at, QV_PCSINFO_POLE_POINT);
  info->flags1 |= kFlags;
  return 0;
}

int qv_hzn_berghaus_star_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100010, 2}, {100021, 6}, {100039, 14}});
}

// The five star tips of the north-polar aspect about meridian 0.
int qv_hzn_berghaus_star_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone = clone_with_zero_slots(pcs, {kSlotCentralMeridian, kSlotLatitudeOfOrigin});
  if (!clone) return 0;
  const double f = angular_factor(clone.get());
  qv_parameter_value_set(qv_projcs_parameters_ptr(clone.get())[kSlotLatitudeOfOrigin], kHalfPi / f);
  double tips[kStarPoints][2];
  constexpr double kTips[kStarPoints] = {-144, -72, 0, 72, 144};
  for (int i = 0; i < kStarPoints; ++i) {
    tips[i][0] = kTips[i] * kDegree / f;
    tips[i][1] = -kHalfPi / f;
  }
  return projected_extent(clone.get(), tips, kStarPoints, min, max) ? 1 : 0;
}

}  // namespace

// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_berghaus_star_vector = {43060, 0, qv_hzn_berghaus_star_horizon_gcs, qv_hzn_berghaus_star_horizon_pcs, nullptr, nullptr, qv_hzn_berghaus_star_info, qv_hzn_berghaus_star_dflts, qv_hzn_berghaus_star_pcsminmax};  // Berghaus_Star
}
// clang-format on
