// Horizons: Normal cylindrical projections with an envelope horizon. Their
// poles are straight lines at finite distance, so the projected horizon is
// the envelope of the world straight from each projection's formulas (no
// outline is drawn or projected), and the geographic one the world cut at
// the antimeridian.
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using qv::math::kTol;

constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotStandardParallel1 = 3;
constexpr int kSlotAuxiliaryType = 12;
constexpr double kProjectedInset = 1e-6;  // metres off the antimeridian

constexpr int kAuxSemiMinorRadius = 1;
constexpr int kAuxAuthalic = 2;
constexpr int kAuxAuthalicLatitudes = 3;

// Both poles straight lines on the outline; meridians and parallels
// straight; normal cylindrical.
constexpr uint8_t kPoleByte = 0x66;
constexpr uint8_t kInfoFlags1 = 0x68;
constexpr uint8_t kNormalCylindrical = 0x80;

constexpr double kCos30 = 0.8660254037844386;  // Behrmann's fixed parallel
constexpr double kSqrt2 = 1.4142135623730951;

// Half-width at 180 degrees and the y of the two poles, in metres.
struct band {
  double x, ymin, ymax;
};
using band_fn = bool (*)(const qv_spheroid_pair &, const double *parms, band &out);

bool sphere(const qv_spheroid_pair &pair) { return qv::math::is_sphere(pair.e2); }

// The auxiliary sphere's radius by type (not read on a sphere).
double auxiliary_radius(const qv_spheroid_pair &pair, int type) {
  if (sphere(pair)) return pair.a;
  switch (type) {
    case kAuxSemiMinorRadius: return pair.a * std::sqrt(1.0 - pair.e2);
    case kAuxAuthalic:
    case kAuxAuthalicLatitudes: return qv_auth_r(pair.a, pair.e2);
    default: return pair.a;
  }
}

bool plate_carree(const qv_spheroid_pair &pair, const double *, band &out) {
  out = {pair.a * kPi, -pair.a * kHalfPi, pair.a * kHalfPi};
  return true;
}

// The sphere's formula on any figure.
bool equidistant(const qv_spheroid_pair &pair, const double *parms, band &out) {
  out = {pair.a * std::cos(parms[kSlotStandardParallel1]) * kPi, -pair.a * kHalfPi,
         pair.a * kHalfPi};
  return true;
}

bool equidistant_auxs(const qv_spheroid_pair &pair, const double *parms, band &out) {
  const int type = slot_int(parms[kSlotAuxiliaryType]);
  const double r = auxiliary_radius(pair, type);
  double phis = parms[kSlotStandardParallel1];
  if (!sphere(pair) && type == kAuxAuthalicLatitudes) phis = qv_phi_to_beta(pair.e2, phis);
  out = {r * std::cos(phis) * kPi, -r * kHalfPi, r * kHalfPi};
  return true;
}

// True scale on the parallel of the ellipsoid; the poles at the meridian
// quadrant.
bool equidistant_ellipsoidal(const qv_spheroid_pair &pair, const double *parms, band &out) {
  const double phis = parms[kSlotStandardParallel1];
  const bool on_equator = std::fabs(phis) <= kTol;
  const double c = on_equator ? 1.0 : std::cos(phis);
  const double w = sphere(pair) || on_equator ? 1.0 : qv_w(pair.e2, phis);
  const double m = (sphere(pair) ? pair.a : qv_rect_r(pair.a, pair.e2)) * kHalfPi;
  out = {pair.a * c * kPi / w, -m, m};
  return true;
}

// The equal-area cylinder with scale factor k on the equator: y at a pole
// is a qp / (2 k), qp = 1 - (1 - e2) ln((1 - e) / (1 + e)) / (2 e).
double equal_area_pole(const qv_spheroid_pair &pair, double k) {
  const double e = std::sqrt(pair.e2);
  return pair.a / (2.0 * k) * (1.0 - std::log((1.0 - e) / (1.0 + e)) / (2.0 * e) * (1.0 - pair.e2));
}

bool behrmann(const qv_spheroid_pair &pair, const double *, band &out) {
  if (sphere(pair)) {
    out = {pair.a * kCos30 * kPi, -pair.a / kCos30, pair.a / kCos30};
    return true;
  }
  const double k = kCos30 / qv_w(pair.e2, 30.0 * kPi / 180.0);
  const double y = equal_area_pole(pair, k);
  out = {pair.a * k * kPi, -y, y};
  return true;
}

// A standard parallel at a pole gives no map.
bool cylindrical_eqarea(const qv_spheroid_pair &pair, const double *parms, band &out) {
  const double phis = parms[kSlotStandardParallel1];
  if (qv::math::at_pole(phis)) return false;
  if (sphere(pair)) {
    out = {pair.a * std::cos(phis) * kPi, -pair.a / std::cos(phis), pair.a / std::cos(phis)};
    return true;
  }
  const double k = std::cos(phis) / qv_w(pair.e2, phis);
  const double rq = qv_auth_r(pair.a, pair.e2);
  out = {pair.a * k * kPi, -rq * rq / (pair.a * k), rq * rq / (pair.a * k)};
  return true;
}

bool gall_stereographic(const qv_spheroid_pair &pair, const double *, band &out) {
  const double r = pair.a + pair.a / kSqrt2;
  out = {pair.a / kSqrt2 * kPi, r * std::tan(-0.5 * kHalfPi), r * std::tan(0.5 * kHalfPi)};
  return true;
}

// Miller's y at a pole on the sphere of radius r.
double miller_y(double r, double phi) { return r * std::log(std::tan(kPi / 4.0 + 0.4 * phi)) / 0.8; }

bool miller(const qv_spheroid_pair &pair, const double *, band &out) {
  out = {pair.a * kPi, miller_y(pair.a, -kHalfPi), miller_y(pair.a, kHalfPi)};
  return true;
}

// Type 3 takes the authalic radius with no change of latitude.
bool miller_auxs(const qv_spheroid_pair &pair, const double *parms, band &out) {
  const double r = auxiliary_radius(pair, slot_int(parms[kSlotAuxiliaryType]));
  out = {r * kPi, miller_y(r, -kHalfPi), miller_y(r, kHalfPi)};
  return true;
}

qv_horizon *qv_hzn_cylindrical_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  return qv_horizon_gcs_normal_cylindrical(pair, parms);
}

// The envelope 1e-6 m inside the antimeridian on either side and exact at
// the poles; the parameters are left as they are.
template <band_fn Band>
qv_horizon *projected_envelope(const qv_spheroid_pair *pair, double *parms) {
  band b{};
  if (!Band(*pair, parms, b)) return nullptr;
  // A standard parallel at a pole leaves no width (cos 90 degrees rounds to
  // 6e-17): the inset would turn the envelope inside out.
  if (!(b.x > kProjectedInset)) return nullptr;
  return envelope(QV_HORIZON_REPLICATE_NONE, -b.x + kProjectedInset, b.ymin, b.x - kProjectedInset,
                  b.ymax);
}

int qv_hzn_cylindrical_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                            double angular_factor, double *parms) {
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = kPoleByte;
  info->flags1 = kInfoFlags1;
  info->flags2 |= kNormalCylindrical;
  return 0;
}

// The auxiliary-sphere members describe themselves as their base does.
int qv_hzn_equidistant_cylindrical_auxs_info(qv_pcsinfo *, const qv_projcs *,
                                             const qv_spheroid_pair *, double, double *);
int qv_hzn_miller_cylindrical_auxs_info(qv_pcsinfo *, const qv_projcs *, const qv_spheroid_pair *,
                                        double, double *);

int qv_hzn_cylindrical_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}});
}
int qv_hzn_cylindrical_parallel_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}});
}
int qv_hzn_miller_cylindrical_auxs_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}, {100035, 12}});
}
int qv_hzn_equidistant_cylindrical_auxs_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}, {100035, 12}});
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_behrmann_vector = {43017, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<behrmann>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_dflts, qv_horizon_world_box_pcsminmax};  // Behrmann
const qv_hzn_vector qv_hzn_cylindrical_eqarea_vector = {43034, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<cylindrical_eqarea>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_parallel_dflts, nullptr};  // Cylindrical_Equal_Area
const qv_hzn_vector qv_hzn_equidistant_cylindrical_auxs_vector = {43102, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<equidistant_auxs>, nullptr, nullptr, qv_hzn_equidistant_cylindrical_auxs_info, qv_hzn_equidistant_cylindrical_auxs_dflts, qv_horizon_world_box_pcsminmax};  // Equidistant_Cylindrical_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_equidistant_cylindrical_ellipsoidal_vector = {43061, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<equidistant_ellipsoidal>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_parallel_dflts, qv_horizon_world_box_pcsminmax};  // Equidistant_Cylindrical_Ellipsoidal
const qv_hzn_vector qv_hzn_equidistant_cylindrical_vector = {43002, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<equidistant>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_parallel_dflts, qv_horizon_world_box_pcsminmax};  // Equidistant_Cylindrical
const qv_hzn_vector qv_hzn_gall_stereographic_vector = {43016, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<gall_stereographic>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_dflts, qv_horizon_world_box_pcsminmax};  // Gall_Stereographic
const qv_hzn_vector qv_hzn_miller_cylindrical_auxs_vector = {43103, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<miller_auxs>, nullptr, nullptr, qv_hzn_miller_cylindrical_auxs_info, qv_hzn_miller_cylindrical_auxs_dflts, qv_horizon_world_box_pcsminmax};  // Miller_Cylindrical_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_miller_cylindrical_vector = {43003, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<miller>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_dflts, qv_horizon_world_box_pcsminmax};  // Miller_Cylindrical
const qv_hzn_vector qv_hzn_plate_carree_vector = {43001, 0, qv_hzn_cylindrical_horizon_gcs, projected_envelope<plate_carree>, nullptr, nullptr, qv_hzn_cylindrical_info, qv_hzn_cylindrical_dflts, qv_horizon_world_box_pcsminmax};  // Plate_Carree
}
// clang-format on

namespace {
int qv_hzn_equidistant_cylindrical_auxs_info(qv_pcsinfo *info, const qv_projcs *pcs,
                                             const qv_spheroid_pair *pair, double angular_factor,
                                             double *parms) {
  return qv_hzn_equidistant_cylindrical_vector.info(info, pcs, pair, angular_factor, parms);
}
int qv_hzn_miller_cylindrical_auxs_info(qv_pcsinfo *info, const qv_projcs *pcs,
                                        const qv_spheroid_pair *pair, double angular_factor,
                                        double *parms) {
  return qv_hzn_miller_cylindrical_vector.info(info, pcs, pair, angular_factor, parms);
}
}  // namespace
