// Gnomonic (code 43047): the sphere of radius a seen from its centre, onto
// the plane tangent at (lambdac, phi1); e2 is not read. Great circles are
// straight lines. The far hemisphere and the horizon itself (cos c at most
// 2^-48) cannot be shown: their points get NaN and are not counted.
#include <cmath>

#include "qv/src/engine/projections/perspective_formulas.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"

namespace {

using namespace qv;
namespace pv = prj::perspective;

constexpr auto qv_prj_gnomonic_constants = pv::centre_constants;

struct values {
  double lambdac, phi1, cos1, sin1, a;
};

values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  return {parms[pv::kSlotLongitudeOfCenter], parms[pv::kSlotLatitudeOfCenter], d[pv::kCosPhi1],
          d[pv::kSinPhi1], pair.a};
}

bool forward(const values &v, const double *in, double *out) {
  const pv::sight s = pv::sight_of(v.lambdac, v.cos1, v.sin1, in);
  if (!(s.cos_c > 0x1p-48)) return false;
  const double k = v.a / s.cos_c;
  out[0] = k * s.east;
  out[1] = k * s.north;
  return true;
}

bool inverse(const values &v, const double *in, double *out) {
  const double x = in[0], y = in[1], rho = std::sqrt(x * x + y * y);
  double lambda = 0.0, phi = v.phi1;
  if (!pv::at_centre(rho)) {
    // Only an infinite or NaN distance has no point (atan of infinity is
    // pi/2, whose cosine rounds above 0).
    if (!std::isfinite(rho)) return false;
    const double c = std::atan(rho / v.a);
    pv::point_at(v.cos1, v.sin1, x, y, rho, std::sin(c), std::cos(c), &lambda, &phi);
  }
  out[0] = prj::delta(lambda + v.lambdac);
  out[1] = phi;
  return true;
}

template <bool Forward>
int gnomonic(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
             const double *dvals) {
  return prj::transform_counted(
      dvals, qv_prj_gnomonic_constants, pair, parms, n, xy,
      [&](const double *d) { return values_of(*pair, parms, d); },
      [](const values &v, const double *in, double *out) {
        return Forward ? forward(v, in, out) : inverse(v, in, out);
      });
}

constexpr auto qv_prj_gnomonic_fwd = gnomonic<true>;
constexpr auto qv_prj_gnomonic_inv = gnomonic<false>;

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_gnomonic_vector = {.code = 43047,
                                                         .reserved = 0,
                                                         QV_MAKER_IDENTITY("Gnomonic"),
                                                         .fwd = qv_prj_gnomonic_fwd,
                                                         .inv = qv_prj_gnomonic_inv,
                                                         .constants = qv_prj_gnomonic_constants,
                                                         .valid = qv::prj::valid<kChecks>,
                                                         .comp = nullptr,
                                                         .parm = nullptr};
