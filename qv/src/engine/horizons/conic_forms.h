// What the conic horizons (the three conics, Ney's modified conic and, through
// Lambert's outline, Krovak) share: the form a pair of standard parallels
// gives the cone, the apex side, Lambert's far-side offset and polar radius,
// and the projection of an outline about central meridian 0.
#ifndef QV_HORIZONS_CONIC_FORMS_H
#define QV_HORIZONS_CONIC_FORMS_H

#include <algorithm>
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_projcs.h"

namespace qv::hzn::conic {

inline constexpr int kSlotCentralMeridian = 2;
inline constexpr int kSlotStandardParallel1 = 3;
inline constexpr int kSlotStandardParallel2 = 4;
inline constexpr int kSlotScaleFactor = 5;

inline constexpr double kDegree = kPi / 180.0;
// The quarter-degree step of every conic outline.
inline constexpr double kStep = 0.25 * kDegree;
inline constexpr int kSteps = 1440;

enum class form {
  polar,       // equal parallels at a pole: a polar azimuthal
  opposite,    // parallels of opposite latitude: a cylinder
  half_polar,  // one parallel at a pole
  general,
};

inline form form_of(double sp1, double sp2) {
  if (math::lib_eq(sp1, sp2) && math::at_pole(sp1)) return form::polar;
  if (math::lib_eq(sp1, -sp2)) return form::opposite;
  if (math::at_pole(sp1) || math::at_pole(sp2)) return form::half_polar;
  return form::general;
}

// The apex side, +1 north, -1 south: the sign of the parallel of larger
// magnitude (the second on a tie). The conformal cones count a parallel of
// 0 as north, the equal-area and equidistant ones as south.
inline double apex_sign(double sp1, double sp2, bool zero_is_north) {
  const double p = std::fabs(sp1) > std::fabs(sp2) ? sp1 : sp2;
  if (zero_is_north) return p >= 0.0 ? 1.0 : -1.0;
  return p > 0.0 ? 1.0 : -1.0;
}

// How far from the mean parallel the conformal cone's far side is cut:
// 89 degrees at the equator, opening to 135 degrees at a pole.
inline double far_offset(double sp1, double sp2) {
  const double m = (sp1 + sp2) / 2.0;
  return 1.5533430342749532 + 0.8028514559173916 * std::fabs(m) / kHalfPi;
}

// The far latitude of the conformal cone with apex sign u.
inline double far_latitude(double sp1, double sp2, double u) {
  return (sp1 + sp2) / 2.0 - u * far_offset(sp1, sp2);
}

// The radius about the pole of the polar conformal form, from its scale:
// 135 degrees at scale 1, kept between 1 and 179 degrees.
inline double polar_radius(double k) {
  constexpr double kMost = 3.12413936106985, kLeast = 0.017453292519943295;
  const double r = kPi - k * kPi / 4.0;
  if (!(r <= kMost)) return std::isnan(r) ? r : kMost;
  return std::max(r, kLeast);
}

// Projects the first part of h in place about central meridian 0 (slot 2 of
// the caller's array set to 0). A forward that projected nothing (it left
// the points unprojected), or a point that comes out not finite (a figure
// or parameter the forward cannot use), gives NULL.
inline qv_horizon *project_outline(qv_horizon *h, const qv_prj_vector &prj,
                                   const qv_spheroid_pair *pair, double *parms) {
  parms[kSlotCentralMeridian] = 0.0;
  if (!h) return nullptr;
  if (prj.fwd(pair, parms, h->npts, h->points, nullptr, nullptr) > 0 &&
      all_finite(h->points, h->npts))
    return h;
  qv_horizon_del(h);
  return nullptr;
}

// A clone of a projected CS about meridian 0 for an extent, with radians per
// unit of its angular unit and its parameter values; cs is NULL when it
// cannot be made.
struct clone_at_zero {
  projcs_ptr cs;
  double factor = 1.0;
  qv_parm_array parms = {};
  explicit clone_at_zero(const qv_projcs *pcs) : cs(clone_at_meridian_zero(pcs)) {
    if (!cs) return;
    factor = angular_factor(cs.get());
    qv_projcs_parm_array(cs.get(), parms);
  }
};

}  // namespace qv::hzn::conic

#endif
