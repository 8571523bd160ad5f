// Cube (code 43055): the globe unfolded onto a cube's net. Between 45
// degrees south and north a plate carree band of four square faces; each
// polar cap folded onto one square centred on its pole and attached above
// or below the band face the Option chooses (16 layouts), or (901, 902) the
// whole globe on one square centred on a pole. Linear in angle: the
// forward uses no trigonometry. On the sphere of radius a; plane values
// below are in units of a.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_option.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

using namespace qv;
using prj::kHalfPi;
using prj::kPi;
using prj::kQuarterPi;

constexpr int kNorthGlobe = 901;
constexpr int kSouthGlobe = 902;

// The centres of the band faces 0 to 3, which are also the centres of the
// longitude sectors 4, 3, 1, 2 (by index: west to east).
constexpr double kCentre[4] = {-2.356194490192345, -0.7853981633974483, 0.7853981633974483,
                               2.356194490192345};

// The cosine and sine of a number of quarter turns.
constexpr double kQuarterCos[4] = {1, 0, -1, 0};
constexpr double kQuarterSin[4] = {0, 1, 0, -1};

// The layout: 0 to 15 (north face on band face k div 4, south face on
// k mod 4), 901 or 902.
int layout_of(const double *parms) {
  const double v = std::trunc(parms[prj::kSlotOption] + 0.001);
  if (v == kNorthGlobe || v == kSouthGlobe) return static_cast<int>(v);
  if (!(v > 0)) return 0;  // NaN too
  return v > 15 ? 15 : static_cast<int>(v);
}

// The sector of a longitude from the central meridian, as an index into
// kCentre: 0 <= dlam <= pi/2 is the sector centred on pi/4, and so on.
int sector_of(double dlam) {
  if (dlam >= 0.0) return dlam <= kHalfPi ? 2 : 3;
  return dlam >= -kHalfPi ? 1 : 0;
}

struct cube_values {
  double a, lambda_c;
  int layout;
  bool globe() const { return layout == kNorthGlobe || layout == kSouthGlobe; }
  // The band face of the polar face on side t.
  int face(int t) const {
    if (layout == kNorthGlobe) return 0;
    if (layout == kSouthGlobe) return 1;
    return t > 0 ? layout / 4 : layout % 4;
  }
};

cube_values values_of(const qv_spheroid_pair *pair, const double *parms) {
  return {pair->a, parms[prj::kSlotCentralMeridian], layout_of(parms)};
}

// The polar faces' and the band's images are both made and one is kept:
// points fall on either at random, where a branch would be mispredicted.
template <bool Globe>
void cube_fwd(const cube_values &v, double *p) {
  const double dlam = prj::delta(p[0] - v.lambda_c), phi = p[1];
  const int t = Globe ? (v.layout == kNorthGlobe ? 1 : -1) : (phi >= 0.0 ? 1 : -1);
  const int j = v.face(t);
  // sector_of(dlam), by comparisons alone.
  const int sector = (dlam >= -kHalfPi) + (dlam >= 0.0) + (dlam > kHalfPi);
  const double c = kCentre[sector];
  const double d = Globe ? phi - t * kHalfPi : (std::fabs(phi) - kHalfPi) * t;
  const double m = Globe ? std::fabs(t * kHalfPi - phi) : kHalfPi - std::fabs(phi);
  const double l = (dlam - c) * m / kQuarterPi;
  // Turned by (c - cj) on a north face, by -(c - cj) on a south one.
  const int quarter = (t * (sector - j)) & 3;
  const double cs = kQuarterCos[quarter], sn = kQuarterSin[quarter];
  const double x = kCentre[j] + (l * cs - d * sn), y = t * kHalfPi + (l * sn + d * cs);
  const bool band = !Globe && std::fabs(phi) <= kQuarterPi;
  p[0] = v.a * (band ? dlam : x);
  p[1] = v.a * (band ? phi : y);
}

// lo <= v <= hi, either bound also within the library tolerance.
bool within_span(double v, double lo, double hi) {
  return (v >= lo || prj::lib_eq(v, lo)) && (v <= hi || prj::lib_eq(v, hi));
}

bool cube_inv(const cube_values &v, double *p) {
  const double x0 = p[0] / v.a, y0 = p[1] / v.a;
  double phi, dlam;
  if (!v.globe() && (std::fabs(y0) <= kQuarterPi || prj::lib_eq(std::fabs(y0), kQuarterPi))) {
    phi = y0;
    dlam = std::fabs(x0) > kPi && prj::lib_eq(std::fabs(x0), kPi) ? std::copysign(kPi, x0) : x0;
  } else {
    const int t = v.layout == kNorthGlobe ? 1 : v.layout == kSouthGlobe ? -1 : y0 >= 0.0 ? 1 : -1;
    const int j = v.globe() ? v.face(t) : v.face(p[1] > 0.0 ? 1 : -1);
    const double cj = kCentre[j];
    const bool inside = v.globe() ? within_span(x0, cj - kPi + 2e-7, cj + kPi - 2e-7)
                                  : within_span(x0, -kPi + j * kHalfPi, -kHalfPi + j * kHalfPi);
    if (!inside) {
      p[0] = p[1] = qv_double_nan();
      return false;
    }
    const double dx = x0 - cj, dy = y0 - t * kHalfPi;
    const double r = std::sqrt(dx * dx + dy * dy), theta = std::atan2(dy, dx);
    const double direction = qv_delta(t * theta - kQuarterPi + j * kHalfPi);
    const double c = kCentre[sector_of(direction)];
    double alpha = std::fabs(std::fmod(theta, kHalfPi));
    if (alpha > kQuarterPi) alpha -= kHalfPi;
    phi = t * (kHalfPi - r * std::cos(alpha));
    dlam = c + (direction >= c ? 1.0 : -1.0) * std::fabs(std::tan(alpha)) * kQuarterPi;
    if (prj::at_pole(phi)) dlam = kPi - v.lambda_c;  // a pole: longitude pi
  }
  p[0] = qv_delta(dlam + v.lambda_c);
  p[1] = phi;
  return true;
}

int qv_prj_cube_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                    const int *, const double *) {
  const cube_values v = values_of(pair, parms);
  if (v.globe()) {
    for (int i = 0; i < n; ++i) cube_fwd<true>(v, xy[i]);
  } else {
    for (int i = 0; i < n; ++i) cube_fwd<false>(v, xy[i]);
  }
  return prj::all_of(n);
}

int qv_prj_cube_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                    const int *, const double *) {
  const cube_values v = values_of(pair, parms);
  int counted = 0;
  for (int i = 0; i < n; ++i) counted += cube_inv(v, xy[i]) ? 1 : 0;
  return counted;
}

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       warn(parm::kOption), require(parm::kCentralMeridian)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_cube_vector = {.code = 43055,
                                                     .reserved = 0,
                                                     QV_MAKER_IDENTITY("Cube"),
                                                     .fwd = qv_prj_cube_fwd,
                                                     .inv = qv_prj_cube_inv,
                                                     .constants = nullptr,
                                                     .valid = qv::prj::valid<kChecks>,
                                                     .comp = nullptr,
                                                     .parm = nullptr};
