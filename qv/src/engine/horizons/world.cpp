// Horizons: the pseudo-cylindrical, oval and polyconic world maps. Every
// member's valid area is the whole globe cut at the antimeridian; the
// projected horizon is a world outline about meridian 0 put through the
// member's own forward. The members differ only in a row of the table below:
// the outline and its inset, the pole description, one extra default
// parameter and how the projected extent is found.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"

namespace {

using namespace qv::hzn;
using qv::math::lib_eq;

constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotStandardParallel1 = 3;
constexpr int kSlotCentralParallel = 6;

// Outline steps in degrees: the general step, and the fine steps near the
// poles of the straight-line outlines.
constexpr double kStep = 0.25;
constexpr double kFine = 0.1;
constexpr double kLoximuthalFine = 0.01;
constexpr double kLimit = 89.0;
constexpr double kLoximuthalLimit = 85.0;

// Insets of the outer meridians off -pi and pi, radians.
constexpr double kInset = 2e-13;
constexpr double kWideInset = 10000 * kInset;    // 2e-9
constexpr double kMollweideInset = 11 * kInset;  // 2.2e-12

// Both poles points on the outline, or both straight lines on it.
constexpr uint8_t kPointPoles = QV_PCSINFO_POLE_BYTE(1, 1, 1, 1);  // 0x55
constexpr uint8_t kLinePoles = QV_PCSINFO_POLE_BYTE(1, 2, 1, 2);   // 0x66
constexpr uint8_t kPointFlags = 0x68;
constexpr uint8_t kLineFlags = 0x78;

enum class outline { point_poles, straight_poles, hexagon };
enum class extent { oval, from_horizon, loximuthal };

struct member {
  const qv_prj_vector *prj;
  outline shape;
  double inset;
  double fine, limit;  // straight-line outlines only
  uint8_t pole, flags;
  const qv_hzn_vector *base;  // auxiliary spheres: the info routine of the base member
  default_parameter extra;    // code 0: none
  extent ext;
  bool pole_lines_from_sp1;   // Winkel Tripel: point poles when standard parallel 1 is a pole
};

constexpr default_parameter kNone{0, 0};
constexpr default_parameter kAuxiliaryType{100035, 12};
constexpr default_parameter kStandardParallel1{100025, 3};

constexpr member point(const qv_prj_vector &prj, double inset, const qv_hzn_vector *base = nullptr,
                       default_parameter extra = kNone, extent ext = extent::oval) {
  return {&prj, outline::point_poles, inset, 0, 0, kPointPoles, kPointFlags, base, extra, ext, false};
}
constexpr member straight(const qv_prj_vector &prj, double inset,
                          const qv_hzn_vector *base = nullptr, default_parameter extra = kNone) {
  return {&prj, outline::straight_poles, inset, kFine, kLimit, kLinePoles, kLineFlags, base, extra,
          extent::oval, false};
}
constexpr member hexagon(const qv_prj_vector &prj, double inset) {
  return {&prj, outline::hexagon, inset, 0, 0, kLinePoles, kLineFlags, nullptr, kNone,
          extent::oval, false};
}

enum member_index {
  kAitoff, kCrasterParabolic, kEckertI, kEckertII, kEckertIII, kEckertIV, kEckertIVAuxs,
  kEckertV, kEckertVI, kEckertVIAuxs, kFlatPolarQuartic, kHammerAitoff, kLoximuthal,
  kMollweide, kMollweideAuxs, kPolyconic, kQuarticAuthalic, kRobinson, kRobinsonOrbex,
  kSinusoidal, kTimes, kVanDerGrintenI, kVanDerGrintenIAuxs, kWinkelI, kWinkelII,
  kWinkelTripel, kMembers
};

constexpr member loximuthal() {
  member m = point(qv_prj_loximuthal_vector, kWideInset, nullptr, {100020, kSlotCentralParallel},
                   extent::loximuthal);
  m.shape = outline::straight_poles;
  m.fine = kLoximuthalFine;
  m.limit = kLoximuthalLimit;
  return m;
}
constexpr member winkel_tripel() {
  member m = straight(qv_prj_winkel_tripel_vector, kInset, nullptr, kStandardParallel1);
  m.pole_lines_from_sp1 = true;
  return m;
}

// clang-format off
constexpr member kTable[kMembers] = {
    point(qv_prj_aitoff_vector, kInset),
    point(qv_prj_craster_parabolic_vector, kWideInset),
    hexagon(qv_prj_eckert_i_vector, kWideInset),
    hexagon(qv_prj_eckert_ii_vector, kInset),
    straight(qv_prj_eckert_iii_vector, kInset),
    straight(qv_prj_eckert_iv_vector, kInset),
    straight(qv_prj_eckert_iv_auxs_vector, kInset, &qv_hzn_eckert_iv_vector, kAuxiliaryType),
    straight(qv_prj_eckert_v_vector, kInset),
    straight(qv_prj_eckert_vi_vector, kInset),
    straight(qv_prj_eckert_vi_auxs_vector, kInset, &qv_hzn_eckert_vi_vector, kAuxiliaryType),
    straight(qv_prj_flat_polar_quartic_vector, kInset),
    point(qv_prj_hammer_aitoff_vector, kInset),
    loximuthal(),
    point(qv_prj_mollweide_vector, kMollweideInset),
    point(qv_prj_mollweide_auxs_vector, kMollweideInset, &qv_hzn_mollweide_vector, kAuxiliaryType),
    point(qv_prj_polyconic_vector, kInset, nullptr, {100021, 6}, extent::from_horizon),
    point(qv_prj_quartic_authalic_vector, kWideInset),
    straight(qv_prj_robinson_vector, kInset),
    straight(qv_prj_robinson_orbex_vector, kInset),
    point(qv_prj_sinusoidal_vector, kInset),
    straight(qv_prj_times_vector, kInset),
    point(qv_prj_van_der_grinten_i_vector, kInset),
    point(qv_prj_van_der_grinten_i_auxs_vector, kInset, &qv_hzn_van_der_grinten_i_vector, kAuxiliaryType),
    straight(qv_prj_winkel_i_vector, kInset, nullptr, kStandardParallel1),
    straight(qv_prj_winkel_ii_vector, kWideInset, nullptr, kStandardParallel1),
    winkel_tripel(),
};
// clang-format on

// The hexagon of the straight outer meridians: their ends and their
// equator points, closed.
qv_horizon *hexagon_outline(double e) {
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 7, [e](ring_writer &w) {
    w.put(-kPi + e, -kHalfPi);
    w.put(-kPi + e, 0.0);
    w.put(-kPi + e, kHalfPi);
    w.put(kPi - e, kHalfPi);
    w.put(kPi - e, 0.0);
    w.put(kPi - e, -kHalfPi);
    w.repeat_first();
  });
}

qv_horizon *world_pcs(const member &m, const qv_spheroid_pair *pair, double *parms) {
  qv_horizon *h = nullptr;
  switch (m.shape) {
    case outline::point_poles: h = qv_horizon_pcs_world_point_poles_setup(kStep, m.inset); break;
    case outline::straight_poles:
      h = qv_horizon_pcs_world_straight_line_poles_setup(kStep, m.fine, m.limit, m.inset);
      break;
    case outline::hexagon:
      h = hexagon_outline(m.inset);
      if (!h) return nullptr;  // the caller's array is left as it was
      break;
  }
  // The outline is drawn about meridian 0; the driver adds the false origin.
  parms[kSlotCentralMeridian] = 0.0;
  return az::project_outline(h, *m.prj, *pair, parms);
}

int world_info(const member &m, qv_pcsinfo *info, const qv_projcs *pcs,
               const qv_spheroid_pair *pair, double angular_factor, double *parms) {
  if (m.base) return m.base->info(info, pcs, pair, angular_factor, parms);
  bool points = m.pole == kPointPoles;
  if (m.pole_lines_from_sp1) points = lib_eq(std::fabs(parms[kSlotStandardParallel1]), kHalfPi);
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = points ? kPointPoles : kLinePoles;
  info->flags1 |= points ? kPointFlags : kLineFlags;
  return 0;
}

int world_dflts(const member &m, qv_parameter *parameters[QV_PARM_SLOTS]) {
  int made = make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}});
  if (m.extra.code != 0) made += make_defaults(parameters, {m.extra});
  return made;
}

// The latitude at which the loximuthal's outer meridians lie farthest from
// the central one, for central parallel phi1. Off the equator the Newton
// iteration below finds it; at phi1 = 0 it would start where its quotient
// is 0/0, and there the latitude is the equator by symmetry.
double loximuthal_widest(double phi1) {
  constexpr int kMaxIterations = 100;
  if (qv::math::negligible(phi1) || !std::isfinite(phi1)) return 0.0;
  const double psi1 = std::atanh(std::sin(phi1));
  double phi = -phi1 * 0.5, next = phi;
  for (int i = 0; i < kMaxIterations; ++i) {
    const double s = std::sin(phi), c = std::cos(phi), d = phi - phi1;
    const double q = std::atanh(s) - psi1;
    next = phi - c / (s * d / (d - c * q) - 2.0 / q);
    if (next == phi || lib_eq(phi, next)) break;
    phi = next;
  }
  return std::isfinite(next) ? next : 0.0;
}

int qv_hzn_loximuthal_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double f = angular_factor(clone.get());
  double parms[QV_PARM_SLOTS] = {};
  qv_projcs_parm_array(clone.get(), parms);
  const double phi = loximuthal_widest(parms[kSlotCentralParallel]);
  double points[4][2] = {{0.0, kHalfPi / f}, {0.0, -kHalfPi / f}, {kPi / f, phi / f},
                         {-kPi / f, phi / f}};
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

// One routine per slot for the whole family; each member's vector holds
// the instance for its row.
template <int M>
qv_horizon *horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return world_pcs(kTable[M], pair, parms);
}
template <int M>
int info(qv_pcsinfo *record, const qv_projcs *pcs, const qv_spheroid_pair *pair,
         double angular_factor, double *parms) {
  return world_info(kTable[M], record, pcs, pair, angular_factor, parms);
}
template <int M>
int dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return world_dflts(kTable[M], parameters);
}

template <int M>
constexpr qv_hzn_vector world_vector(int32_t code) {
  qv_hzn_pcsminmax_fn extent_fn = nullptr;
  switch (kTable[M].ext) {
    case extent::oval: extent_fn = qv_horizon_world_oval_pcsminmax; break;
    case extent::loximuthal: extent_fn = qv_hzn_loximuthal_pcsminmax; break;
    case extent::from_horizon: break;
  }
  return {code, 0, qv_horizon_gcs_normal_cylindrical, horizon_pcs<M>, nullptr, nullptr, info<M>,
          dflts<M>, extent_fn};
}

}  // namespace

// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_aitoff_vector = world_vector<kAitoff>(43043);
const qv_hzn_vector qv_hzn_craster_parabolic_vector = world_vector<kCrasterParabolic>(43046);
const qv_hzn_vector qv_hzn_eckert_i_vector = world_vector<kEckertI>(43015);
const qv_hzn_vector qv_hzn_eckert_ii_vector = world_vector<kEckertII>(43014);
const qv_hzn_vector qv_hzn_eckert_iii_vector = world_vector<kEckertIII>(43013);
const qv_hzn_vector qv_hzn_eckert_iv_auxs_vector = world_vector<kEckertIVAuxs>(43112);
const qv_hzn_vector qv_hzn_eckert_iv_vector = world_vector<kEckertIV>(43012);
const qv_hzn_vector qv_hzn_eckert_v_vector = world_vector<kEckertV>(43011);
const qv_hzn_vector qv_hzn_eckert_vi_auxs_vector = world_vector<kEckertVIAuxs>(43110);
const qv_hzn_vector qv_hzn_eckert_vi_vector = world_vector<kEckertVI>(43010);
const qv_hzn_vector qv_hzn_flat_polar_quartic_vector = world_vector<kFlatPolarQuartic>(43045);
const qv_hzn_vector qv_hzn_hammer_aitoff_vector = world_vector<kHammerAitoff>(43044);
const qv_hzn_vector qv_hzn_loximuthal_vector = world_vector<kLoximuthal>(43023);
const qv_hzn_vector qv_hzn_mollweide_auxs_vector = world_vector<kMollweideAuxs>(43109);
const qv_hzn_vector qv_hzn_mollweide_vector = world_vector<kMollweide>(43009);
const qv_hzn_vector qv_hzn_polyconic_vector = world_vector<kPolyconic>(43021);
const qv_hzn_vector qv_hzn_quartic_authalic_vector = world_vector<kQuarticAuthalic>(43022);
const qv_hzn_vector qv_hzn_robinson_orbex_vector = world_vector<kRobinsonOrbex>(43057);
const qv_hzn_vector qv_hzn_robinson_vector = world_vector<kRobinson>(43030);
const qv_hzn_vector qv_hzn_sinusoidal_vector = world_vector<kSinusoidal>(43008);
const qv_hzn_vector qv_hzn_times_vector = world_vector<kTimes>(43048);
const qv_hzn_vector qv_hzn_van_der_grinten_i_auxs_vector = world_vector<kVanDerGrintenIAuxs>(43129);
const qv_hzn_vector qv_hzn_van_der_grinten_i_vector = world_vector<kVanDerGrintenI>(43029);
const qv_hzn_vector qv_hzn_winkel_i_vector = world_vector<kWinkelI>(43018);
const qv_hzn_vector qv_hzn_winkel_ii_vector = world_vector<kWinkelII>(43019);
const qv_hzn_vector qv_hzn_winkel_tripel_vector = world_vector<kWinkelTripel>(43042);
}
// clang-format on
