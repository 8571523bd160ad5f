// Horizons: Ney modified conic. A conformal cone whose horizons follow
// Lambert's in their forms, polar radius and far-side offset, with simpler
// outlines: the far latitude alone (the near pole lies inside), and no
// cylinder or one-pole form (those parallels give no map).
#include <cmath>

#include "qv/src/engine/horizons/conic_forms.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::conic;

constexpr double kHalfWidth = kTwoPi + kAntimeridianInset;

// The characteristic bits of the first flag byte it sets or clears.
constexpr uint8_t kBit80 = 0x80, kBit40 = 0x40, kBit20 = 0x20, kBit10 = 0x10, kBit08 = 0x08;

enum class ney_form { polar, rejected, general };

// The form and the latitude band the cone keeps: from lo to hi, one of them
// a pole; far is the latitude of the outline.
struct cone {
  ney_form f;
  double u;  // apex sign, +1 north
  double far;
  double lo, hi;
};

cone cone_of(const double *parms) {
  const double sp1 = parms[kSlotStandardParallel1], sp2 = parms[kSlotStandardParallel2];
  cone c{};
  if (qv::math::lib_eq(sp1, sp2) && qv::math::at_pole(sp1)) {
    c.f = ney_form::polar;
    c.u = sp1 > 0.0 ? 1.0 : -1.0;
    const double r = polar_radius(parms[kSlotScaleFactor]);
    c.far = sp1 > 0.0 ? kHalfPi - r : r - kHalfPi;
  } else if (qv::math::lib_eq(sp1, -sp2) || qv::math::at_pole(sp1) || qv::math::at_pole(sp2)) {
    c.f = ney_form::rejected;
    return c;
  } else {
    c.f = ney_form::general;
    c.u = apex_sign(sp1, sp2, true);
    c.far = far_latitude(sp1, sp2, c.u);
  }
  c.lo = c.u > 0.0 ? c.far : -kHalfPi;
  c.hi = c.u > 0.0 ? kHalfPi : c.far;
  return c;
}

qv_horizon *qv_hzn_neys_horizon_gcs(const qv_spheroid_pair *, double *parms) {
  const cone c = cone_of(parms);
  if (c.f == ney_form::rejected) return nullptr;
  return envelope(QV_HORIZON_REPLICATE_NONE, -kHalfWidth, c.lo, kHalfWidth, c.hi);
}

qv_horizon *qv_hzn_neys_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const cone c = cone_of(parms);
  qv_horizon *h = nullptr;
  if (c.f == ney_form::polar) {
    h = qv_horizon_pcs_circle_setup(pair->a, 0.0, 0.0, parms[kSlotStandardParallel1],
                                    polar_radius(parms[kSlotScaleFactor]), 0.25);
  } else if (c.f == ney_form::general) {
    // Once round the far latitude, westwards from the antimeridian for a
    // northern apex.
    h = polygon(1, QV_HORIZON_REPLICATE_NONE, kSteps + 1, [&](ring_writer &w) {
      w.put(kPi * c.u, c.far);
      for (int i = 1; i < kSteps; ++i) w.put((kPi - i * kStep) * c.u, c.far);
      w.repeat_first();
    });
  }
  if (!h) return nullptr;
  return project_outline(h, qv_prj_ney_vector, pair, parms);
}

int qv_hzn_neys_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                     double angular_factor, double *parms) {
  info->flags1 &= static_cast<uint8_t>(~(kBit80 | kBit20));
  const cone c = cone_of(parms);
  if (c.f == ney_form::rejected) return -1;
  info->flags1 |= kBit40;
  info->pole_byte = c.u > 0.0 ? 0x90 : 0x09;  // the near pole a point inside, the far not shown
  if (c.f == ney_form::general) info->flags1 |= kBit10;
  info->flags1 |= kBit08;
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  return 0;
}

int qv_hzn_neys_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0},
                                    {100002, 1},
                                    {100003, 5},
                                    {100010, 2},
                                    {100021, 6},
                                    {100025, 3},
                                    {100026, 4}});
}

// The far latitude at four meridians a quarter turn apart, about meridian 0.
int qv_hzn_neys_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const clone_at_zero clone(pcs);
  if (!clone.cs) return 0;
  const cone c = cone_of(clone.parms);
  if (c.f == ney_form::rejected) return 0;
  const double q = kHalfPi / clone.factor, b = c.far / clone.factor;
  double pts[4][2] = {{0.0, b}, {q, b}, {-q, b}, {2.0 * q, b}};
  return projected_extent(clone.cs.get(), pts, 4, min, max) ? 1 : 0;
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_ney_vector = {43062, 0, qv_hzn_neys_horizon_gcs, qv_hzn_neys_horizon_pcs, nullptr, nullptr, qv_hzn_neys_info, qv_hzn_neys_dflts, qv_hzn_neys_pcsminmax};  // Ney_Modified_Conic
}
// clang-format on
