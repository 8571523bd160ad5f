// What every projection's routines share beyond their vector: the numeric
// conventions (sphere test, library tolerance, pole guard, longitude
// reduction), the constants block that every constants routine fills, and
// the block a forward or inverse call builds for itself when it is handed
// none.
//
// A projection with constants writes:
//
//   int <name>_constants(qv_constants *c, const qv_spheroid_pair *pair, const double *parms) {
//     const int count = ...;
//     double *d = qv::prj::constants_block(c, count);
//     if (!d) return -1;
//     ... fill d[0 .. count - 1] ...
//     return count;
//   }
//
//   int <name>_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
//                  const int *, const double *dvals) {
//     const qv::prj::call_constants k(dvals, <name>_constants, pair, parms);
//     if (!k) return 0;  // points untouched
//     ... k.dvals() ...
//   }
//
// or, when every point is transformed alike, transform_each below.
//
// A routine that returns 0 or less leaves every point as it got it: the
// drivers give the caller its own values back by undoing their unit and
// false-origin steps, which is right only for points the projection did
// not change.
#ifndef QV_PROJECTIONS_PROJECTION_CONTRACT_H
#define QV_PROJECTIONS_PROJECTION_CONTRACT_H

#include <algorithm>
#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace qv::prj {

using math::kHalfPi;
using math::kPi;
inline constexpr double kQuarterPi = 0.7853981633974483;

// The parameter array's slots that more than one projection reads.
inline constexpr int kSlotCentralMeridian = 2;
inline constexpr int kSlotStandardParallel1 = 3;

// A figure whose e2 is below 2^-48 is a sphere of radius a.
inline bool is_sphere(const qv_spheroid_pair &pair) { return math::is_sphere(pair.e2); }

// The library tolerance: u = t, or |u - t| <= ((|u| + |t|)/2 + 1) 2^-48.
inline bool lib_eq(double u, double t) { return math::lib_eq(u, t); }

// A latitude at a pole by the library tolerance.
inline bool at_pole(double phi) { return math::at_pole(phi); }

// (1 - 2^-48) pi/2: a latitude at a pole is moved this far inside it where
// a projection's formulas are infinite at the pole itself.
inline constexpr double kPoleGuard = (1.0 - 0x1p-48) * kHalfPi;
inline double pole_guard(double phi) {
  if (!at_pole(phi)) return phi;
  return phi >= 0.0 ? kPoleGuard : -kPoleGuard;
}

// qv_delta, with a longitude already in [-pi, pi] (the usual case, which
// fmod would return unchanged) taken as it is.
inline double delta(double lambda) { return std::fabs(lambda) <= kPi ? lambda : qv_delta(lambda); }

// Whether a definition has a projection at all, whatever the projection:
// every latitude parameter (the standard parallels and the latitudes of the
// control points in slots 3 and 4, of origin or central parallel in slot
// 6, of centre in slot 11) finite and within the poles by the library
// tolerance, and a figure that is a spheroid: a positive finite axis and
// (b/a)^2 = 1 - e2 of at least 2^-26, the flattest figure whose auxiliary
// latitudes (through 1 - e sin phi) keep half their digits. The drivers
// refuse the others before any constants are built.
bool has_projection(const qv_spheroid_pair &pair, const double *parms);

// The constants block: an integer block {ints, count} (ints = 2 but for a
// projection that keeps a grid behind the counts) and count doubles, both
// zero-filled, from the library's allocator and handed to the container,
// which frees any block it held. Returns the double block, or NULL when an
// allocation failed; then nothing was handed over and nothing is kept.
double *constants_block(qv_constants *constants, int count, int ints = 2);

// The double block of one forward or inverse call: the caller's, or, when
// the caller has none, one that the projection's own constants routine
// builds for this call and that goes with it. False when no block was given
// and none could be built; the call then returns 0 and touches no point.
// A routine that needs no block in some figure (result 0) is not a failure:
// dvals() is then NULL.
class call_constants {
 public:
  call_constants(const double *given, qv_prj_constants_fn build, const qv_spheroid_pair *pair,
                 const double *parms);
  ~call_constants();
  call_constants(const call_constants &) = delete;
  call_constants &operator=(const call_constants &) = delete;

  explicit operator bool() const { return ready_; }
  const double *dvals() const { return dvals_; }

 private:
  qv_constants *own_ = nullptr;
  const double *dvals_ = nullptr;
  bool ready_ = false;
};

// The count a routine returns for n points it all transformed.
inline int all_of(int n) { return n > 0 ? n : 0; }

// The shape of a routine that transforms every point: the call's block,
// the values each point reads, made once from it by values(dvals), then
// step(values, point) over the n points; n is answered.
template <class Values, class Step>
int transform_each(const double *given, qv_prj_constants_fn build, const qv_spheroid_pair *pair,
                   const double *parms, int n, double (*xy)[2], Values values, Step step) {
  const call_constants k(given, build, pair, parms);
  if (!k) return 0;
  const auto v = values(k.dvals());
  for (int i = 0; i < n; ++i) step(v, xy[i]);
  return all_of(n);
}

// The points in blocks, for a routine that takes each block through
// stages of independent calls so that the calls of a block overlap:
// fn(count, block) for every block of up to kPointBlock points.
inline constexpr int kPointBlock = 64;
template <class Fn>
void each_block(int n, double (*xy)[2], Fn fn) {
  for (int start = 0; start < n; start += kPointBlock)
    fn(std::min(kPointBlock, n - start), xy + start);
}

}  // namespace qv::prj

#endif
