// What the Hotine oblique Mercator projections share: the 29-double block
// that the azimuth and two-point constants fill alike, and the variants'
// forward and inverse around the core's skew coordinates (v across the
// central line, u along it). A variant turns (u, v) into (x, y) by an angle
// and measures u from the natural origin or from the centre:
//
//   .fwd = hotine::variant_fwd<constants, core_fwd, hotine::by_azimuth, hotine::origin::centre>,
//   .inv = hotine::variant_inv<constants, core_inv, hotine::by_azimuth, hotine::origin::centre>,
#ifndef QV_PROJECTIONS_HOTINE_OBLIQUE_MERCATOR_H
#define QV_PROJECTIONS_HOTINE_OBLIQUE_MERCATOR_H

#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv_hotine.h"

namespace qv::prj::hotine {

// The double block.
inline constexpr int kB = 0;
inline constexpr int kLnE = 1;
inline constexpr int kLambda0 = 2;  // read by the horizon information routine
inline constexpr int kSinGamma0 = 3;
inline constexpr int kCosGamma0 = 4;
inline constexpr int kSinAlpha = 5;
inline constexpr int kCosAlpha = 6;
inline constexpr int kUc = 7;
inline constexpr int kHalfGamma0 = 8;
inline constexpr int kAkOverB = 9;
inline constexpr int kBOverAk = 10;
inline constexpr int kConformal = 11;
inline constexpr int kCount = kConformal + 18;

inline constexpr int kSlotRotation = 14;  // XY_Plane_Rotation

// cos of an angle, exactly 0 at +-pi/2 itself.
inline double cos_exact(double angle) {
  return std::fabs(angle) == kHalfPi ? 0.0 : std::cos(angle);
}

struct rotation {
  double sin, cos;
};

// The Hotine forms turn by the folded azimuth of the central line.
struct by_azimuth {
  static rotation of(const double *, const double *d) { return {d[kSinAlpha], d[kCosAlpha]}; }
};

// The rectified forms turn by XY_Plane_Rotation itself, or by gamma0 when
// it holds the marker +-4 pi (+-720 degrees).
struct by_plane_rotation {
  static rotation of(const double *parms, const double *d) {
    const double theta = parms[kSlotRotation];
    if (lib_eq(std::fabs(theta), kPi * 4)) return {d[kSinGamma0], d[kCosGamma0]};
    return {std::sin(theta), cos_exact(theta)};
  }
};

enum class origin { natural, centre };

template <qv_prj_constants_fn Constants, qv_prj_point_fn Core, class Angle, origin Origin>
int variant_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                const int *ivals, const double *dvals) {
  const call_constants k(dvals, Constants, pair, parms);
  if (!k) return 0;
  const double *d = k.dvals();
  const int r = Core(pair, parms, n, xy, ivals, d);
  const rotation t = Angle::of(parms, d);
  const double uc = Origin == origin::centre ? d[kUc] : 0.0;
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const double v = p[0], u = p[1] - uc;
    p[0] = v * t.cos + u * t.sin;
    p[1] = u * t.cos - v * t.sin;
  }
  return r;
}

template <qv_prj_constants_fn Constants, qv_prj_point_fn Core, class Angle, origin Origin>
int variant_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                const int *ivals, const double *dvals) {
  const call_constants k(dvals, Constants, pair, parms);
  if (!k) return 0;
  const double *d = k.dvals();
  const rotation t = Angle::of(parms, d);
  const double uc = Origin == origin::centre ? d[kUc] : 0.0;
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const double x = p[0], y = p[1];
    p[0] = x * t.cos - y * t.sin;
    p[1] = y * t.cos + x * t.sin + uc;
  }
  return Core(pair, parms, n, xy, ivals, d);
}

}  // namespace qv::prj::hotine

#endif
