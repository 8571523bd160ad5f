// Times (code 43048): the compromise world map whose parallels are spaced
// by the tangent of half the latitude, on the sphere of radius a, or of the
// mean of the two semi-axes on a spheroid. Its inverse refuses points
// beyond its pole lines or its outline.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

// R, the equator's and the pole line's x scales over R / pi, and the
// height of the pole line R (1 + sqrt 2 / 2).
constexpr int kRadius = 0;
constexpr int kEquator = 1;
constexpr int kShrink = 2;
constexpr int kPoleLine = 3;
constexpr int kCount = 4;

int qv_prj_times_constants(qv_constants *constants, const qv_spheroid_pair *pair, const double *) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  const double a = pair->a;
  const double r = prj::is_sphere(*pair) ? a : (a + a * std::sqrt(1.0 - pair->e2)) / 2.0;
  d[kRadius] = r;
  d[kEquator] = (r / prj::kPi) * 2.33246;
  d[kShrink] = (r / prj::kPi) * 1.086778;
  d[kPoleLine] = r * 1.7071067811865475;
  return kCount;
}

struct times {
  static constexpr qv_prj_constants_fn constants = qv_prj_times_constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double t = std::tan(phi / 2.0), s = std::sin(prj::kQuarterPi * t);
    xy[0] = dlambda * (v.d[kEquator] - v.d[kShrink] * s * s);
    xy[1] = v.d[kPoleLine] * t;
  }
  static bool inverse(const world_values &v, double x, double y, double *lambda_phi) {
    double t = y / v.d[kPoleLine];
    if (std::fabs(t) > 1.0) {
      if (!prj::lib_eq(std::fabs(t), 1.0)) return false;
      t = t < 0.0 ? -1.0 : 1.0;
    }
    const double s = std::sin(t * prj::kQuarterPi);
    const double lambda = x / (v.d[kEquator] - v.d[kShrink] * s * s);
    if (std::fabs(lambda) > prj::kPi && !prj::lib_eq(std::fabs(lambda), prj::kPi)) return false;
    lambda_phi[0] = prj::snap_to_pi(lambda);
    lambda_phi[1] = 2.0 * std::atan(t);
    return true;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_times_vector = {
    .code = 43048,
    .reserved = 0,
    QV_MAKER_IDENTITY("Times"),
    .fwd = prj::world_fwd<times>,
    .inv = prj::world_inv<times>,
    .constants = qv_prj_times_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
