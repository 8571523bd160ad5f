// Orthographic (code 43041): the sphere of radius a seen from infinitely far
// above (lambdac, phi1); e2 is not read. The far hemisphere cannot be shown:
// its points get NaN and are not counted, while the horizon circle itself
// (cos c = 0) is projected onto the circle of radius a.
#include <cmath>

#include "qv/src/engine/projections/perspective_formulas.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"

namespace {

using namespace qv;
namespace pv = prj::perspective;

constexpr auto qv_prj_orthographic_constants = pv::centre_constants;

struct values {
  double lambdac, phi1, cos1, sin1, a;
  double pole;  // +1 or -1 when the centre is at a pole, else 0
};

values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  const double phi1 = parms[pv::kSlotLatitudeOfCenter];
  const bool polar = prj::lib_eq(std::fabs(phi1), prj::kHalfPi);
  return {parms[pv::kSlotLongitudeOfCenter],      phi1, d[pv::kCosPhi1], d[pv::kSinPhi1], pair.a,
          polar ? (phi1 > 0.0 ? 1.0 : -1.0) : 0.0};
}

bool forward(const values &v, const double *in, double *out) {
  const pv::sight s = pv::sight_of(v.lambdac, v.cos1, v.sin1, in);
  if (!(s.cos_c >= 0.0)) return false;
  out[0] = v.a * s.east;
  out[1] = v.a * s.north;
  return true;
}

bool inverse(const values &v, const double *in, double *out) {
  const double x = in[0], y = in[1], rho = std::sqrt(x * x + y * y);
  double lambda = 0.0, phi = v.phi1;
  if (!pv::at_centre(rho)) {
    if (!(rho <= v.a)) return false;
    const double sin_c = rho / v.a, cos_c = std::sqrt(1.0 - sin_c * sin_c);
    pv::point_at(v.cos1, v.sin1, x, y, rho, sin_c, cos_c, &lambda, &phi);
    if (v.pole != 0.0) lambda = std::atan2(x, -v.pole * y);
  }
  out[0] = prj::delta(lambda + v.lambdac);
  out[1] = phi;
  return true;
}

template <bool Forward>
int orthographic(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
                 const double *dvals) {
  return prj::transform_counted(
      dvals, qv_prj_orthographic_constants, pair, parms, n, xy,
      [&](const double *d) { return values_of(*pair, parms, d); },
      [](const values &v, const double *in, double *out) {
        return Forward ? forward(v, in, out) : inverse(v, in, out);
      });
}

constexpr auto qv_prj_orthographic_fwd = orthographic<true>;
constexpr auto qv_prj_orthographic_inv = orthographic<false>;

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_orthographic_vector = {
    .code = 43041,
    .reserved = 0,
    QV_MAKER_IDENTITY("Orthographic"),
    .fwd = qv_prj_orthographic_fwd,
    .inv = qv_prj_orthographic_inv,
    .constants = qv_prj_orthographic_constants,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
