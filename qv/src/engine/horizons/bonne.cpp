// Horizons: Bonne. The world map is heart-shaped; towards the pole on the
// standard parallel's side the outer meridians bend sharply inwards, so the
// outline moves them inwards by a latitude-dependent inset there and draws
// that pole a little short of itself. The extent is the default one, from
// the projected horizon.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_pcsinfo.h"

namespace {

using namespace qv::hzn;

constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotStandardParallel1 = 3;
constexpr double kDegree = kPi / 180.0;
constexpr double kStep = 0.05 * kDegree;
constexpr int64_t kSteps = 3600;  // 180 / 0.05 per outer meridian
constexpr double kMinimalInset = 10 * 2e-13;
constexpr double kPastPole = kHalfPi + 2e-7;  // a latitude no outline point reaches
constexpr double kPoleOffsetScale = 2e-7 * 2000;

// The outline's shape for standard parallel phi1: the side of the parallel
// b, the latitude a where the inset starts to grow, the pole offset and
// inset scale w, the growth divisor u and the latitude v above which the
// inset grows with tan |phi| too. At a zero or polar parallel the map
// degenerates to the sinusoidal or the Werner one, and the inset stays
// minimal everywhere. south and north are how far the outline's pole
// points stay off the poles.
struct shape {
  double b, a, w, u, v;
  double south = 0.0, north = 0.0;

  explicit shape(double phi1) {
    if (qv::math::negligible(phi1) || qv::math::at_pole(phi1)) {
      b = 1.0, a = kPastPole, w = 0.0, u = 1.0, v = kPastPole;
      // The Werner map's apex is the pole on the parallel's side, where the
      // forward divides 0 by 0: that pole point stays the minimal inset off.
      if (qv::math::at_pole(phi1)) (phi1 > 0.0 ? north : south) = kMinimalInset;
      return;
    }
    b = phi1 >= 0.0 ? 1.0 : -1.0;
    a = (std::fabs(phi1) + kHalfPi) * 0.5;
    w = kPoleOffsetScale * std::fabs(phi1) / (kPi / 4.0);
    u = kHalfPi - a;
    const double s = std::sin(a);
    v = kHalfPi - (1.0 - s) * kHalfPi * 0.25 * s - kDegree * s;
    (b > 0.0 ? north : south) = w;
  }

  double inset(double phi) const {
    const double x = phi * b;
    if (x < a) return kMinimalInset;
    const double grown = w * (std::fabs(x - a) / u + 1.0);
    return x >= v ? grown * std::tan(std::fabs(phi)) : grown;
  }
};

qv_horizon *outline(double phi1) {
  const shape s(phi1);
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * kSteps + 1, [&](ring_writer &w) {
    w.put(0.0, -kHalfPi + s.south);
    for (int64_t e = 1; e < kSteps; ++e) {
      const double phi = -kHalfPi + static_cast<double>(e) * kStep;
      w.put(-kPi + s.inset(phi), phi);
    }
    w.put(0.0, kHalfPi - s.north);
    for (int64_t i = 1; i < kSteps; ++i) {
      const double phi = kHalfPi - static_cast<double>(i) * kStep;
      w.put(kPi - s.inset(phi), phi);
    }
    w.repeat_first();
  });
}

qv_horizon *qv_hzn_bonne_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  qv_horizon *h = outline(parms[kSlotStandardParallel1]);
  parms[kSlotCentralMeridian] = 0.0;
  return az::project_outline(h, qv_prj_bonne_vector, *pair, parms);
}

int qv_hzn_bonne_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                      double angular_factor, double *parms) {
  constexpr uint8_t kSinusoidal = 0x40, kFlags = 0x28;
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = QV_PCSINFO_POLE_BYTE(1, 1, 1, 1);
  if (qv::math::negligible(parms[kSlotStandardParallel1])) {
    info->flags1 |= kSinusoidal;
  } else {
    info->flags1 &= static_cast<uint8_t>(~kSinusoidal);
  }
  info->flags1 |= kFlags;
  return 0;
}

int qv_hzn_bonne_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}});
}

}  // namespace

// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_bonne_vector = {43024, 0, qv_horizon_gcs_normal_cylindrical, qv_hzn_bonne_horizon_pcs, nullptr, nullptr, qv_hzn_bonne_info, qv_hzn_bonne_dflts, nullptr};  // Bonne
}
// clang-format on
