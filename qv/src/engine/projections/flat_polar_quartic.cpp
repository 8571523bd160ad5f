// Flat_Polar_Quartic (code 43045): the equal-area world map with a flat
// pole line and quartic meridians, on the sphere of radius a whatever the
// spheroid; its auxiliary angle solves sin(theta/2) + sin theta =
// (1 + sqrt 2 / 2) sin phi by Newton steps from theta = phi.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

// a / sqrt(6 + 3 sqrt 2) and a 2 sqrt 3 / sqrt(2 + sqrt 2).
constexpr int kX = 0;
constexpr int kY = 1;
constexpr int kCount = 2;
constexpr double kOnePlusHalfSqrt2 = 1.7071067811865475;

// Within +-pi/2 four corrections do; the cap ends a latitude beyond the
// poles that never settles, keeping the last value.
constexpr int kMaxCorrections = 50;
constexpr double kStop = 1e-13;

int qv_prj_flat_polar_quartic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                        const double *) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  d[kX] = pair->a / 3.2004125807650623;
  d[kY] = pair->a * 1.874758284622695;
  return kCount;
}

double auxiliary_angle(double phi) {
  const double s = kOnePlusHalfSqrt2 * std::sin(phi);
  double theta = phi;
  for (int i = 0; i < kMaxCorrections; ++i) {
    const double t = (s - std::sin(theta / 2.0) - std::sin(theta)) /
                     (-0.5 * std::cos(theta / 2.0) - std::cos(theta));
    if (!(std::fabs(t) > kStop)) break;  // NaN ends the steps too
    theta -= t;
  }
  return theta;
}

struct flat_polar_quartic {
  static constexpr qv_prj_constants_fn constants = qv_prj_flat_polar_quartic_constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double theta = auxiliary_angle(phi);
    xy[0] = v.d[kX] * dlambda * (2.0 * std::cos(theta) / std::cos(theta / 2.0) + 1.0);
    xy[1] = v.d[kY] * std::sin(theta / 2.0);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // Beyond the pole line the arcsines' NaN marks the point.
    const double u = y / v.d[kY], p = std::asin(u), theta = 2.0 * p;
    lambda_phi[0] = x / (v.d[kX] * (2.0 * std::cos(theta) / std::cos(p) + 1.0));
    lambda_phi[1] = std::asin((u + std::sin(theta)) / kOnePlusHalfSqrt2);
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_flat_polar_quartic_vector = {
    .code = 43045,
    .reserved = 0,
    QV_MAKER_IDENTITY("Flat_Polar_Quartic"),
    .fwd = prj::world_fwd<flat_polar_quartic>,
    .inv = prj::world_inv<flat_polar_quartic>,
    .constants = qv_prj_flat_polar_quartic_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
