// Goode_Homolosine (code 43059): the sinusoidal between the switch
// latitudes and an equal-area Mollweide, shifted towards the equator so
// that the two meet without a step, poleward of them; whole (Option 0) or
// interrupted into lobes by one of two lobe tables (Option 1 or 2). Always
// on the sphere of radius a.
//
// The sinusoidal and Mollweide pieces are written here for the lobes' own
// central meridians and the shift; they are not the plain projections'.
#include <algorithm>
#include <cmath>
#include <span>

#include "qv/src/engine/projections/auxiliary_angle.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_option.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

using namespace qv;
using prj::kHalfPi;
using prj::kPi;

// The double block.
constexpr int kMollweideY = 0;   // a sqrt 2
constexpr int kMollweideX = 1;   // 2 sqrt 2 a / pi
constexpr int kDegree = 2;       // pi / 180
constexpr int kSwitch = 3;       // phi1
constexpr int kOffset = 4;       // a sqrt 2 sin theta1 - a phi1
constexpr int kSwitchY = 5;      // the y of the switch latitude
constexpr int kBoundsRad = 6;    // west, east of each lobe, radians
constexpr int kBoundsM = 18;     // the same as equatorial x, metres
constexpr int kWholeCount = 6;
constexpr int kLobedCount = 30;

// 40 deg 44' 11.983883105076"
constexpr double kSwitchDegrees = 44.0 / 60.0 + 40.0 + 11.983883105076 / (60.0 * 60.0);

// A lobe: its hemisphere, its interval of longitude from the central
// meridian and its own central meridian, degrees. Within a hemisphere the
// lobes run west to east; a west bound is inclusive, an east bound
// exclusive but the last lobe's 180.
struct lobe {
  bool north;
  double west, east, lambda0;
};
constexpr lobe kLobes1[] = {{true, -180, -40, -100}, {true, -40, 180, 30},
                            {false, -180, -100, -160}, {false, -100, -20, -60},
                            {false, -20, 80, 20},     {false, 80, 180, 140}};
constexpr lobe kLobes2[] = {{true, -180, -100, -140}, {true, -100, 60, -10},
                            {true, 60, 180, 130},     {false, -180, -60, -110},
                            {false, -60, 100, 20},    {false, 100, 180, 140}};
constexpr int kLobeCount = 6;

std::span<const lobe, kLobeCount> lobes_of(int option) {
  return option == 1 ? std::span<const lobe, kLobeCount>(kLobes1)
                     : std::span<const lobe, kLobeCount>(kLobes2);
}

int qv_prj_goode_homolosine_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                      const double *parms) {
  const int option = prj::option_in(parms, 2);
  const int count = option == 0 ? kWholeCount : kLobedCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a;
  d[kMollweideY] = a * std::sqrt(2.0);
  d[kMollweideX] = d[kMollweideY] / kHalfPi;
  d[kDegree] = kPi / 180.0;
  d[kSwitch] = kSwitchDegrees * d[kDegree];
  const double sin_theta1 = prj::mollweide_angle(d[kSwitch]).sin_theta;
  d[kOffset] = d[kMollweideY] * sin_theta1 - a * d[kSwitch];
  d[kSwitchY] = d[kMollweideY] * sin_theta1 - d[kOffset];
  if (option != 0) {
    const auto table = lobes_of(option);
    for (int i = 0; i < kLobeCount; ++i) {
      d[kBoundsRad + 2 * i] = table[i].west * d[kDegree];
      d[kBoundsRad + 2 * i + 1] = table[i].east * d[kDegree];
    }
    for (int i = 0; i < 2 * kLobeCount; ++i) d[kBoundsM + i] = a * d[kBoundsRad + i];
  }
  return count;
}

struct goode_values {
  double a;
  double lambda_c;
  int option;
  const double *d;
};

goode_values values_of(const qv_spheroid_pair *pair, const double *parms, const double *d) {
  return {pair->a, parms[prj::kSlotCentralMeridian], prj::option_in(parms, 2), d};
}

// The central meridian (radians, from lambda_c) of the lobe of the
// hemisphere whose bounds (at d[bounds]) hold v: the last lobe whose west
// bound is at or below v, the hemisphere's first for anything further west.
// A hemisphere's lobes follow one another west to east in the table, so
// the lobe is its first plus the count of later west bounds at or below v
// (comparisons that random points would mispredict as branches).
double lobe_meridian(const goode_values &g, bool north, double v, int bounds) {
  if (g.option == 0) return 0.0;
  const auto table = lobes_of(g.option);
  const int north_count = table[1].north ? (table[2].north ? 3 : 2) : 1;
  const int first = north ? 0 : north_count, last = north ? north_count : kLobeCount;
  int chosen = first;
  for (int i = first + 1; i < last; ++i) chosen += v >= g.d[bounds + 2 * i];
  return table[chosen].lambda0 * g.d[kDegree];
}

void goode_fwd(const goode_values &g, double *p) {
  const double *d = g.d;
  const double dlam = prj::delta(p[0] - g.lambda_c);
  double phi = p[1];
  const bool north = phi >= 0.0;
  const bool sinusoidal = std::fabs(phi) <= d[kSwitch];
  if (std::fabs(phi) > kHalfPi) phi = std::copysign(kHalfPi, phi);
  const double lambda0 = lobe_meridian(g, north, dlam, kBoundsRad);
  if (sinusoidal) {
    p[0] = g.a * lambda0 + g.a * (dlam - lambda0) * std::cos(phi);
    p[1] = g.a * phi;
    return;
  }
  const prj::auxiliary_angle t = prj::mollweide_angle(phi);
  p[0] = g.a * lambda0 + d[kMollweideX] * t.cos_theta * (dlam - lambda0);
  p[1] = d[kMollweideY] * t.sin_theta + (north ? -d[kOffset] : d[kOffset]);
}

// False when v lies beyond +-limit by more than the library tolerance;
// within it, v is set to the limit.
bool within(double &v, double limit) {
  if (std::fabs(v) <= limit) return true;
  if (!prj::lib_eq(std::fabs(v), limit)) return false;
  v = std::copysign(limit, v);
  return true;
}

bool goode_inv(const goode_values &g, double *p) {
  const double *d = g.d;
  double x = p[0], y = p[1];
  const bool north = y >= 0.0;
  const bool sinusoidal = std::fabs(y) <= d[kSwitchY];
  if (!within(x, g.a * kPi) || !within(y, d[kMollweideY])) {
    p[0] = p[1] = qv_double_nan();
    return false;
  }
  const double lambda0 = lobe_meridian(g, north, x, kBoundsM);
  double phi, lambda;
  if (sinusoidal) {
    phi = y / g.a;
    lambda = (x - g.a * lambda0) / (g.a * prj::reduced_sin_cos(phi).cos) + lambda0;
  } else {
    const double s = std::clamp((north ? y + d[kOffset] : y - d[kOffset]) / d[kMollweideY], -1.0,
                                1.0);
    // cos theta from sin theta (theta lies in [-pi/2, pi/2]), and sin 2 theta
    // from both.
    const double theta = std::asin(s), c = std::sqrt((1.0 - s) * (1.0 + s));
    phi = std::asin(std::clamp((2.0 * theta + 2.0 * s * c) / kPi, -1.0, 1.0));
    lambda = prj::lib_eq(std::fabs(theta), kHalfPi)
                 ? lambda0
                 : (x - g.a * lambda0) * kHalfPi / (d[kMollweideY] * c) + lambda0;
  }
  p[0] = prj::delta(lambda + g.lambda_c);
  p[1] = phi;
  return true;
}

int qv_prj_goode_homolosine_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                double (*xy)[2], const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_goode_homolosine_constants, pair, parms);
  if (!k) return 0;
  const goode_values g = values_of(pair, parms, k.dvals());
  for (int i = 0; i < n; ++i) goode_fwd(g, xy[i]);
  return prj::all_of(n);
}

int qv_prj_goode_homolosine_inv(const qv_spheroid_pair *pair, double *parms, int n,
                                double (*xy)[2], const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_goode_homolosine_constants, pair, parms);
  if (!k) return 0;
  const goode_values g = values_of(pair, parms, k.dvals());
  int counted = 0;
  for (int i = 0; i < n; ++i) counted += goode_inv(g, xy[i]) ? 1 : 0;
  return counted;
}

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       warn(parm::kOption), require(parm::kCentralMeridian)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_goode_homolosine_vector = {
    .code = 43059,
    .reserved = 0,
    QV_MAKER_IDENTITY("Goode_Homolosine"),
    .fwd = qv_prj_goode_homolosine_fwd,
    .inv = qv_prj_goode_homolosine_inv,
    .constants = qv_prj_goode_homolosine_constants,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
