// Horizons: Krovak. The oblique conformal cone is drawn on the Gauss sphere
// turned about an oblique pole, so its valid area is the world less a cap
// about the point opposite that pole, less the seams of the cone: strips
// along the antimeridian of the centre and along the central meridian from
// the oblique pole to a geographic one, and a thin band at a pole the turned
// cone cannot reach. The projected outline is Lambert's one-parallel cone on
// the Gauss sphere, turned into Krovak's axes.
#include <cmath>
#include <span>
#include <utility>

#include "qv/src/engine/horizons/conic_forms.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using qv::math::at_pole;
using qv::math::lib_eq;
using qv::math::negligible;

constexpr int kSlotPseudoParallel = 3;
constexpr int kSlotScaleFactor = 5;
constexpr int kSlotOrigin = 6;
constexpr int kSlotAzimuth = 7;
constexpr int kSlotLongitude = 10;
constexpr int kSlotLatitude = 11;
constexpr int kSlotXScale = 12;
constexpr int kSlotYScale = 13;
constexpr int kSlotRotation = 14;

constexpr double kStripInset = 2e-7;        // half-width of the central-meridian strip
constexpr double kEllipsoidSeamInset = 2e-6;
constexpr double kBandWidth = 2e-5;         // of the polar band
constexpr double kCircleStep = 0.25;        // degrees

// The characteristic bits of the first flag byte it sets or clears.
constexpr uint8_t kBit80 = 0x80, kBit40 = 0x40, kBit20 = 0x20, kBit08 = 0x08;

// The cut radius about the oblique pole: 179 degrees less the pseudo
// standard parallel, opened by 46 degrees at a polar one.
double cut_radius(double phip) {
  return 3.12413936106985 - std::fabs(phip) + 0.8028514559173916 * std::fabs(phip) / kHalfPi;
}

// Everything the geographic horizon derives from the parameters.
struct frame {
  double alpha;   // azimuth of the cone's axis
  double urel;    // relative longitude of the oblique pole
  double n_lat;   // its latitude on the Gauss sphere
  double x;       // cut radius
  double b, k;    // Gauss sphere exponent and constant
  double hw;      // half-width of the antimeridian strip
  double e2, phip, lonc, latc;
  bool sphere;

  explicit frame(const qv_spheroid_pair &pair, const double *parms)
      : alpha(qv_delta(parms[kSlotAzimuth])),
        urel(alpha < 0.0 ? kPi : 0.0),
        n_lat(kHalfPi - std::fabs(alpha)),
        x(cut_radius(parms[kSlotPseudoParallel])),
        b(1.0),
        k(1.0),
        hw(kAntimeridianInset),
        e2(pair.e2),
        phip(parms[kSlotPseudoParallel]),
        lonc(parms[kSlotLongitude]),
        latc(parms[kSlotLatitude]),
        sphere(qv::math::is_sphere(pair.e2)) {
    if (std::sin(phip) < 0.0) n_lat = -n_lat;
    if (sphere) return;
    if (!at_pole(latc)) {
      const double c2 = std::cos(latc) * std::cos(latc);
      b = std::sqrt(1.0 + e2 * c2 * c2 / (1.0 - e2));
      if (!negligible(latc)) {
        const double u0 = std::asin(std::sin(latc) / b);
        const double chic = qv_phi_to_chi(e2, latc);
        k = std::tan(u0 / 2.0 + kPi / 4.0) / std::pow(std::tan(chic / 2.0 + kPi / 4.0), b);
      }
    }
    hw = kPi - kPi / b + kEllipsoidSeamInset;
  }

  // A Gauss sphere latitude on the ellipsoid (the poles stay).
  double lat(double v) const {
    if (sphere || at_pole(v)) return v;
    const double chi = 2.0 * std::atan(std::pow(std::tan(v / 2.0 + kPi / 4.0) / k, 1.0 / b)) - kHalfPi;
    return qv_chi_to_phi(e2, chi);
  }
  // A relative sphere longitude as an absolute ellipsoid one, whole turns kept.
  double lon(double v) const {
    const double d = qv_delta(v);
    return v - d + d / b + lonc;
  }
};

// Which cut-away parts there are besides the main one.
struct presence {
  bool s, c, p;
  double pole_sign;  // +1: the band is at the north pole
};

presence presence_of(const frame &f) {
  presence r{true, true, false, 1.0};
  const double t = std::fabs(f.alpha);
  if (negligible(f.alpha)) {
    r.c = false;
    return r;
  }
  if (lib_eq(t, kPi)) r.s = !at_pole(f.latc);
  if (!at_pole(f.phip)) {
    r.p = (f.alpha > 0.0 && t <= f.x) || (f.alpha < 0.0 && t >= kPi - f.x);
    r.pole_sign = f.phip * f.alpha >= 0.0 ? 1.0 : -1.0;
  } else {
    r.p = !f.sphere && !at_pole(f.latc) && t <= f.x;
    r.pole_sign = f.phip >= 0.0 ? 1.0 : -1.0;
  }
  return r;
}

// The replicate code of a strip from lo to hi.
int strip_replicate(double lo, double hi) {
  if (lo * hi > 0.0) return lo > 0.0 ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_EAST;
  return QV_HORIZON_REPLICATE_BOTH;
}

// A cut-away rectangle (lo, bottom) to (hi, top) as a five-point ring.
void put_box(qv_horizon_part &part, double lo, double bottom, double hi, double top) {
  const double ring[5][2] = {{lo, bottom}, {lo, top}, {hi, top}, {hi, bottom}, {lo, bottom}};
  for (int i = 0; i < 5; ++i) part.points[i][0] = ring[i][0], part.points[i][1] = ring[i][1];
}

// The strip along the antimeridian of the centre, and along the central
// meridian from the oblique pole to a geographic pole.
void antimeridian_strip(const frame &f, qv_horizon_part &part) {
  const double mid = qv_delta(f.lonc + kPi), t = std::fabs(f.alpha);
  double bottom = -kHalfPi, top = kHalfPi;
  if (at_pole(f.latc)) {
    if (f.phip * f.alpha > 0.0)
      bottom = f.lat(t - kHalfPi);
    else
      top = f.lat(kHalfPi - t);
  }
  part.replicate = strip_replicate(mid - f.hw, mid + f.hw);
  put_box(part, mid - f.hw, bottom, mid + f.hw, top);
}

void central_strip(const frame &f, qv_horizon_part &part) {
  const double lo = f.lonc - kStripInset, hi = f.lonc + kStripInset, t = std::fabs(f.alpha);
  part.replicate = strip_replicate(lo, hi);
  if (f.phip * f.alpha > 0.0)
    put_box(part, lo, f.lat(kHalfPi - t), hi, kHalfPi);
  else
    put_box(part, lo, -kHalfPi, hi, f.lat(t - kHalfPi));
}

void polar_band(double s, qv_horizon_part &part) {
  part.replicate = QV_HORIZON_REPLICATE_NONE;
  put_box(part, -kTwoPi * s, (kHalfPi - kBandWidth) * s, kTwoPi * s, s * kHalfPi);
}

// The unrolled ring about a pole cut to one turn at the antimeridian and
// closed along the pole; NULL when a scan finds no crossing (rings about a
// pole always cross, but parameters need not make such a ring).
qv_horizon *cut_at_antimeridian(const qv_horizon_part &g) {
  const int64_t n = g.npts;
  const double (*p)[2] = g.points;
  if (n < 4) return nullptr;
  const bool north = lib_eq(p[0][1], kHalfPi);
  const double e = north ? kHalfPi : -kHalfPi;
  // The north ring runs westwards from beyond pi, the south one eastwards
  // from beyond -pi: the turn kept starts at one edge and ends at the other.
  const double from = north ? kPi : -kPi, to = -from;
  auto beyond = [](double lon, double edge) { return edge > 0.0 ? lon >= edge : lon <= edge; };
  auto strictly_beyond = [](double lon, double edge) { return edge > 0.0 ? lon > edge : lon < edge; };
  int64_t s = -1, t = -1;
  for (int64_t i = 1; i <= n - 2 && s < 0; ++i)
    if (beyond(p[i][0], from) && !beyond(p[i + 1][0], from)) s = i;
  for (int64_t j = n - 2; j >= 1 && t < 0; --j)
    if (beyond(p[j][0], to) && !beyond(p[j - 1][0], to)) t = j;
  if (s < 0 || t <= s) return nullptr;
  // The latitude where the edge crosses the segment from point i to j.
  auto at_edge = [p](int64_t i, int64_t j, double edge) {
    const double dx = p[j][0] - p[i][0];
    return dx == 0.0 ? p[i][1] : p[i][1] + (p[j][1] - p[i][1]) * (edge - p[i][0]) / dx;
  };
  double start[2] = {p[s][0], p[s][1]}, end[2] = {p[t][0], p[t][1]};
  if (strictly_beyond(start[0], from)) start[0] = from, start[1] = at_edge(s, s + 1, from);
  if (strictly_beyond(end[0], to)) end[0] = to, end[1] = at_edge(t - 1, t, to);
  return polygon(0, QV_HORIZON_REPLICATE_BOTH, t - s + 4, [&](ring_writer &w) {
    w.put(start[0], e);
    w.put(start[0], start[1]);
    for (int64_t i = s + 1; i < t; ++i) w.put(p[i][0], p[i][1]);
    w.put(end[0], end[1]);
    w.put(end[0], e);
    w.repeat_first();
  });
}

// The cap about the point opposite the oblique pole, cut away.
qv_horizon *main_part(const qv_spheroid_pair &pair, const frame &f) {
  if (at_pole(f.n_lat)) {
    // The oblique pole at a geographic one: a cap about the other pole,
    // over 720 degrees of longitude.
    const double edge = f.n_lat > 0.0 ? f.lat(kHalfPi - f.x) : f.lat(f.x - kHalfPi);
    const double bottom = f.n_lat > 0.0 ? -kHalfPi : edge, top = f.n_lat > 0.0 ? edge : kHalfPi;
    return polygon(0, QV_HORIZON_REPLICATE_NONE, 5, [&](ring_writer &w) {
      w.put(-kTwoPi, bottom);
      w.put(-kTwoPi, top);
      w.put(kTwoPi, top);
      w.put(kTwoPi, bottom);
      w.repeat_first();
    });
  }
  if (f.sphere) {
    const double lon0 = f.alpha >= 0.0 ? f.lonc : qv_delta(f.lonc + kPi);
    return qv_horizon_gcs_circle_setup(pair.a, 0.0, lon0, f.n_lat, f.x, kCircleStep);
  }
  horizon_ptr g(qv_horizon_gcs_circle_setup(pair.a, 0.0, f.urel, f.n_lat, f.x, kCircleStep));
  if (!g || g->nparts != 1 || g->kind != QV_HORIZON_POLYGON) return nullptr;
  for (int64_t i = 0; i < g->npts; ++i) g->points[i][1] = f.lat(g->points[i][1]);
  if (std::fabs(f.n_lat) > std::fabs(kHalfPi - f.x)) {
    // The cap holds a geographic pole: the ring runs over two turns.
    for (int64_t i = 0; i < g->npts; ++i) g->points[i][0] = f.lon(g->points[i][0]);
    return cut_at_antimeridian(*g);
  }
  const double m = f.alpha >= 0.0 && f.lonc > 0.0 ? kTwoPi : 0.0;
  for (int64_t i = 0; i < g->npts; ++i) g->points[i][0] = f.lon(g->points[i][0]) - m;
  const double c = (f.alpha >= 0.0 ? kPi : 0.0) + f.lonc - m;  // the cap's centre
  g->replicate = std::fabs(c) < kHalfPi ? QV_HORIZON_REPLICATE_BOTH
                 : c < 0.0              ? QV_HORIZON_REPLICATE_EAST
                                        : QV_HORIZON_REPLICATE_WEST;
  return g.release();
}

qv_horizon *qv_hzn_krovak_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const frame f(*pair, parms);
  const presence has = presence_of(f);
  const horizon_ptr main(main_part(*pair, f));
  if (!main) return nullptr;
  // The parts in their order, the absent ones left out.
  const part_shape box{QV_HORIZON_POLYGON, 0, QV_HORIZON_REPLICATE_NONE, 5};
  const part_shape shapes[4] = {{main->kind, main->inclusive, main->replicate, main->npts}, box,
                                box, box};
  horizon_ptr h = new_horizon(std::span(shapes, 1 + has.s + has.c + has.p));
  if (!h) return nullptr;
  for (int64_t i = 0; i < main->npts; ++i)
    h->points[i][0] = main->points[i][0], h->points[i][1] = main->points[i][1];
  int next = 1;
  if (has.s) antimeridian_strip(f, h.get()[next++]);
  if (has.c) central_strip(f, h.get()[next++]);
  if (has.p) polar_band(has.pole_sign, h.get()[next++]);
  return finite_or_null(h.release());
}

// Reverses n points in place.
void reverse_points(double (*p)[2], int64_t n) {
  for (int64_t i = 0, j = n - 1; i < j; ++i, --j) {
    const double x = p[i][0], y = p[i][1];
    p[i][0] = p[j][0], p[i][1] = p[j][1];
    p[j][0] = x, p[j][1] = y;
  }
}

// In metres without the false origin, which the driver adds. Krovak has no
// cone on a zero pseudo standard parallel, so no outline either.
qv_horizon *qv_hzn_krovak_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double phip = parms[kSlotPseudoParallel], latc = parms[kSlotLatitude];
  if (negligible(phip)) return nullptr;
  const double e2 = pair->e2;
  const double r = qv::math::is_sphere(e2)
                       ? pair->a
                       : pair->a * std::sqrt(1.0 - e2) / (1.0 - e2 * std::sin(latc) * std::sin(latc));
  // Lambert's cone with the one parallel, apex at the pole, on the sphere.
  const qv_spheroid_pair gauss{r, 0.0};
  qv_parm_array lambert = {};
  lambert[kSlotPseudoParallel] = lambert[kSlotPseudoParallel + 1] = phip;
  lambert[kSlotScaleFactor] = parms[kSlotScaleFactor];
  lambert[kSlotOrigin] = std::sin(phip) > 0.0 ? kHalfPi : -kHalfPi;
  qv_horizon *h = qv_hzn_lambert_conformal_conic_vector.horizon_pcs(&gauss, lambert);
  if (!h) return nullptr;
  // Southing and westing, scaled per axis and turned in the plane.
  const double sx = parms[kSlotXScale], sy = parms[kSlotYScale];
  const double ct = std::cos(parms[kSlotRotation]), st = std::sin(parms[kSlotRotation]);
  for (int32_t i = 0; i < h->npts; ++i) {
    const double x = -h->points[i][1] * sx, y = -h->points[i][0] * sy;
    h->points[i][0] = x * ct - y * st;
    h->points[i][1] = x * st + y * ct;
  }
  // The axis swap turned the ring round; scales of one sign keep it so.
  if (sx * sy > 0.0) reverse_points(h->points, h->npts);
  return finite_or_null(h);  // scales or a rotation that are not numbers
}

int qv_hzn_krovak_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                       double angular_factor, double *parms) {
  const double phip = parms[kSlotPseudoParallel], az = parms[kSlotAzimuth];
  const double latc = parms[kSlotLatitude];
  if (negligible(phip)) return -1;
  const double t = std::fabs(az), x = cut_radius(phip), d = kPi - x;
  const bool az_zero = negligible(az);
  info->flags1 &= static_cast<uint8_t>(~(kBit80 | kBit20));

  bool bit40;
  if (qv::math::is_sphere(pair->e2) || at_pole(latc)) {
    if (at_pole(phip))
      bit40 = true;
    else if (std::fabs(std::sin(phip)) > 0.5)
      bit40 = false;
    else
      bit40 = az_zero || az > 0.0 || t + x < kPi;
  } else {
    bit40 = std::fabs(std::sin(phip)) <= 0.5 && az_zero;
  }
  if (bit40)
    info->flags1 |= kBit40;
  else
    info->flags1 &= static_cast<uint8_t>(~kBit40);

  // Each half: 0x5 a point on the outline, 0x9 a point inside, 0 not shown.
  constexpr uint8_t kOn = 0x5, kInside = 0x9, kNone = 0;
  auto point_where = [](bool on, bool inside) { return on ? kOn : (inside ? kInside : kNone); };
  uint8_t north, south;
  if (az_zero) {
    north = at_pole(phip) ? kInside : kOn;
    south = kNone;
  } else if (!at_pole(latc)) {
    north = az > 0.0 ? kNone : (t <= x ? kOn : kNone);
    south = t >= d ? kOn : kNone;
  } else if (!at_pole(phip)) {
    north = az > 0.0 ? kNone : point_where(lib_eq(t, x), t < x);
    south = az > 0.0 ? point_where(lib_eq(t, d), t > d) : kNone;
  } else {
    north = point_where(lib_eq(t, x), t < x);
    south = point_where(lib_eq(t, d), t > d);
  }
  if (phip < 0.0) std::swap(north, south);
  info->pole_byte = static_cast<uint8_t>(north << 4 | south);

  const bool east_north = lib_eq(parms[kSlotXScale], -1.0) && lib_eq(parms[kSlotYScale], 1.0) &&
                          lib_eq(parms[kSlotRotation], kHalfPi);
  if (east_north && az_zero)
    info->flags1 |= kBit08;
  else
    info->flags1 &= static_cast<uint8_t>(~kBit08);
  info->central_meridian = parms[kSlotLongitude] / angular_factor;
  return 0;
}

int qv_hzn_krovak_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0},
                                    {100002, 1},
                                    {100003, 5},
                                    {100012, 10},
                                    {100022, 11},
                                    {100027, 3},
                                    {100004, 7},
                                    {100037, 12},
                                    {100038, 13},
                                    {100039, 14}});
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_krovak_vector = {43039, 0, qv_hzn_krovak_horizon_gcs, qv_hzn_krovak_horizon_pcs, nullptr, nullptr, qv_hzn_krovak_info, qv_hzn_krovak_dflts, nullptr};  // Krovak
}
// clang-format on
