// The auxiliary-sphere variants' constants, forward and inverse, for every
// variant alike; what differs between them is their row (base vector,
// number of base doubles, latitude slot).
#include "qv/src/engine/projections/auxiliary_sphere.h"

#include <climits>
#include <cmath>
#include <memory>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/series_sin_cos_of.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"

namespace qv::prj::auxs {

namespace {

constexpr int kAuthalicCount = 18;

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

// The block holds the forward series, then the inverse's seven.
constexpr int kInverseSeries = 7;

// Below the series switch and inside the poles the authalic series is
// summed here (the sum the library call takes, its sine and cosine without
// a libm call); the poles and flatter figures take the library's forms.
template <bool ToAuthalic>
void convert(double e2, const double *coefficients, int n, double (*xy)[2]) {
  const double *series = coefficients + (ToAuthalic ? 0 : kInverseSeries);
  const bool summed = e2 < math::kSeriesSwitch;
  for (int i = 0; i < n; ++i) {
    const double x = xy[i][1];
    if (summed && std::fabs(x) < kInsidePoles) {
      xy[i][1] = series_latitude(x, series);
    } else {
      xy[i][1] = ToAuthalic ? qv_phi_to_beta_wconst(e2, x, coefficients)
                            : qv_beta_to_phi_wconst(e2, x, coefficients);
    }
  }
}
void to_authalic(double e2, const double *coefficients, int n, double (*xy)[2]) {
  convert<true>(e2, coefficients, n, xy);
}
void to_geodetic(double e2, const double *coefficients, int n, double (*xy)[2]) {
  convert<false>(e2, coefficients, n, xy);
}

}  // namespace

// The variant's own block: the base doubles, written by the base's
// constants routine on the auxiliary sphere, then (type 3) the authalic
// coefficients. Every value is made first, so that a failure hands nothing
// to the container.
int build(const variant &v, qv_constants *c, const qv_spheroid_pair &pair, const double *parms) {
  const bool sphere = is_sphere(pair);
  const bool authalic = !sphere && type_of(parms[kSlotType]) == 3;
  if (v.base_doubles == 0 && !authalic) return 0;

  double base_parms[QV_PARM_SLOTS];
  for (int i = 0; i < QV_PARM_SLOTS; ++i) base_parms[i] = parms[i];
  double authalic_coefficients[kAuthalicCount] = {};
  if (authalic) {
    qv_beta_authalic_constants(pair.e2, authalic_coefficients, 0);
    // Converted here on a copy: the caller's slot is converted by the
    // forward or inverse call, once.
    if (v.latitude_slot != kNoLatitude)
      base_parms[v.latitude_slot] =
          qv_phi_to_beta_wconst(pair.e2, base_parms[v.latitude_slot], authalic_coefficients);
  }
  constants_ptr base_block;
  if (v.base_doubles > 0) {
    base_block.reset(qv_constants_new());
    if (!base_block) return -1;
    const qv_spheroid_pair on_sphere{sphere ? pair.a : radius_of(type_of(parms[kSlotType]), pair),
                                     0.0};
    if (v.base.constants(base_block.get(), &on_sphere, base_parms) != v.base_doubles) return -1;
  }

  const int count = v.base_doubles + (authalic ? kAuthalicCount : 0);
  double *d = constants_block(c, count);
  if (!d) return -1;
  const double *base_doubles = qv_constants_dvals(base_block.get());
  for (int i = 0; i < v.base_doubles; ++i) d[i] = base_doubles[i];
  if (authalic)
    for (int i = 0; i < kAuthalicCount; ++i) d[v.base_doubles + i] = authalic_coefficients[i];
  return count;
}

int type_of(double value) {
  const double t = value + 0.001;
  // NaN fails both tests; so does anything an int cannot hold.
  if (!(t > static_cast<double>(INT_MIN) - 1.0 && t < static_cast<double>(INT_MAX) + 1.0)) return 0;
  const int type = static_cast<int>(t);
  return type >= 1 && type <= 3 ? type : 0;
}

double radius_of(int type, const qv_spheroid_pair &pair) {
  switch (type) {
    case 1:
      return pair.a * std::sqrt(1.0 - pair.e2);
    case 2:
    case 3:
      return qv_auth_r(pair.a, pair.e2);
    default:
      return pair.a;
  }
}

int run(const variant &v, bool forward, const qv_spheroid_pair *pair, double *parms, int n,
        double (*xy)[2], const int *ivals, const double *dvals) {
  const qv_prj_point_fn base = forward ? v.base.fwd : v.base.inv;
  if (is_sphere(*pair)) return base(pair, parms, n, xy, ivals, dvals);
  const int type = type_of(parms[kSlotType]);
  const bool authalic = type == 3;

  // Handed no block, the call makes its own where the variant has one; a
  // container that cannot be made or filled leaves every point untouched.
  constants_ptr own;
  if (!dvals && (authalic || v.base_doubles > 0)) {
    own.reset(qv_constants_new());
    if (!own || build(v, own.get(), *pair, parms) < 0) return 0;
    ivals = qv_constants_ivals(own.get());
    dvals = qv_constants_dvals(own.get());
  }
  const qv_spheroid_pair sphere{radius_of(type, *pair), 0.0};
  if (!authalic) return base(&sphere, parms, n, xy, ivals, dvals);

  // The base reads its latitude parameter itself (aspect, centre), so the
  // caller's slot carries the authalic latitude from here on.
  const double e2 = pair->e2, *coefficients = dvals + v.base_doubles;
  if (v.latitude_slot != kNoLatitude)
    parms[v.latitude_slot] = qv_phi_to_beta_wconst(e2, parms[v.latitude_slot], coefficients);
  if (n < 1) return base(&sphere, parms, n, xy, ivals, dvals);
  if (forward && v.authalic_forward)
    return v.authalic_forward(sphere, parms, n, xy, dvals, e2, coefficients);
  if (forward) {
    to_authalic(e2, coefficients, n, xy);
    const int done = base(&sphere, parms, n, xy, ivals, dvals);
    if (done == 0) to_geodetic(e2, coefficients, n, xy);
    return done;
  }
  const int done = base(&sphere, parms, n, xy, ivals, dvals);
  if (done != 0) to_geodetic(e2, coefficients, n, xy);
  return done;
}

}  // namespace qv::prj::auxs
