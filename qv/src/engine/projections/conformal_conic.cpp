// The cone shared by the conformal conic and Ney's modified conic, and
// their polar setting handed to Stereographic.
#include "qv/src/engine/projections/conformal_conic.h"

#include <cmath>

#include "qv_vectors.h"

namespace qv::prj::conic {

// The order of the tests matters. Equal parallels off the poles fall through the first test, and a
// pair at 0 and 0 then counts as symmetric, so the cone never gets n = 0, by which cone_constants
// divides. Parallels at opposite poles also stop at the symmetric test, before the degenerate one.
// For example, 30 and -30 degrees give mercator, 90 and 30 give degenerate.
setting setting_of(const double *parms) {
  const double phi1 = parms[kSlotStandardParallel1], phi2 = parms[kSlotStandardParallel2];
  if (lib_eq(phi1, phi2) && at_pole(phi1)) return setting::stereographic;
  if (lib_eq(phi1, -phi2)) return setting::mercator;
  if (at_pole(phi1) || at_pole(phi2)) return setting::degenerate;
  return setting::cone;
}

int cone_constants(qv_constants *constants, const qv_spheroid_pair *pair, const double *parms) {
  const bool sphere = is_sphere(*pair);
  const int count = sphere ? kConformal : kConformal + 18;
  double *d = constants_block(constants, count);
  if (!d) return -1;
  const double e2 = pair->e2;
  // The series has to be in the block before t is first called, since t reads it from there.
  if (!sphere) qv_chi_conformal_constants(e2, d + kConformal, 0);
  auto t = [&](double phi) {
    const double chi = sphere ? phi : qv_phi_to_chi_wconst(e2, phi, d + kConformal);
    return std::tan(kQuarterPi - chi / 2.0);
  };
  auto m = [&](double phi) { return sphere ? std::cos(phi) : std::cos(phi) / qv_w(e2, phi); };
  const double phi1 = parms[kSlotStandardParallel1], phi2 = parms[kSlotStandardParallel2];
  // At a north-pole origin the tangent is 0 up to rounding; a tiny negative one would make pow
  // return NaN for a fractional n, hence the absolute value.
  const double t0 = std::fabs(t(parms[kSlotOrigin])), t1 = t(phi1), m1 = m(phi1);
  // One standard parallel is the tangent cone.
  const double n = lib_eq(phi1, phi2)
                       ? std::sin(phi1)
                       : (std::log(m1) - std::log(m(phi2))) / (std::log(t1) - std::log(t(phi2)));
  d[kN] = n;
  // Chosen so that n rho = a m1 on the first parallel, which makes it true to scale before k0. On
  // the sphere with both parallels at 30 degrees, n = 0.5, t1 = 0.577 and a F = 2.28 a, so rho
  // there is 1.73 a. A negative n makes a F, and with it each radius, negative.
  d[kAF] = pair->a * m1 / (n * std::pow(t1, n));
  d[kRho0] = d[kAF] * std::pow(t0, n);
  return count;
}

// The result keeps a pointer into d, so the block must outlive it. On the sphere that pointer is
// just past the three doubles and must not be read.
cone_values cone_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  const double lambda0 = parms[kSlotCentralMeridian];
  return {d[kN],           1.0 / d[kN],    d[kAF],       d[kRho0],
          parms[kSlotScale], lambda0,      pair.e2,      is_sphere(pair),
          lambda0 == 0.0,  d + kConformal};
}

namespace {

// Stereographic reads the central meridian, the scale factor and the
// latitude of origin, which here is the pole of the two parallels; the
// false origin goes along as the conic's own.
struct stereographic_parms {
  double values[QV_PARM_SLOTS] = {};
  double phi0;
  bool shifted;
  explicit stereographic_parms(const double *parms) : phi0(parms[kSlotOrigin]) {
    values[0] = parms[0];
    values[1] = parms[1];
    values[kSlotCentralMeridian] = parms[kSlotCentralMeridian];
    values[kSlotScale] = parms[kSlotScale];
    values[kSlotOrigin] = parms[kSlotStandardParallel1];
    // With the origin at the pole itself there is no northing to take off, and the extra point is
    // not projected.
    shifted = !lib_eq(phi0, values[kSlotOrigin]);
  }
  // The northing of (lambda0, phi0) in the pole's own formulas.
  double origin_northing(const qv_spheroid_pair *pair, const int *ivals, const double *dvals) {
    double origin[1][2] = {{values[kSlotCentralMeridian], phi0}};
    qv_prj_stereographic_vector.fwd(pair, values, 1, origin, ivals, dvals);
    return origin[0][1];
  }
};

void add_northing(int n, double (*xy)[2], double dy) {
  for (int i = 0; i < n; ++i) xy[i][1] += dy;
}

}  // namespace

int stereographic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                            const double *parms) {
  stereographic_parms own(parms);
  own.values[0] = own.values[1] = 0.0;
  return qv_prj_stereographic_vector.constants(constants, pair, own.values);
}

int stereographic_forward(const qv_spheroid_pair *pair, const double *parms, int n,
                          double (*xy)[2], const int *ivals, const double *dvals) {
  stereographic_parms own(parms);
  const double y0 = own.shifted ? own.origin_northing(pair, ivals, dvals) : 0.0;
  const int r = qv_prj_stereographic_vector.fwd(pair, own.values, n, xy, ivals, dvals);
  // The shift covers all n points, not r of them, and is skipped when the projection reports none.
  if (own.shifted && r > 0) add_northing(n, xy, -y0);
  return r;
}

int stereographic_inverse(const qv_spheroid_pair *pair, const double *parms, int n,
                          double (*xy)[2], const int *ivals, const double *dvals) {
  stereographic_parms own(parms);
  if (n <= 0) return 0;
  // Undoes the forward's shift before the inverse, whose formulas count northings from the pole:
  // with y0 = -300, forward adds 300 and this adds -300.
  if (own.shifted) add_northing(n, xy, own.origin_northing(pair, ivals, dvals));
  return qv_prj_stereographic_vector.inv(pair, own.values, n, xy, ivals, dvals);
}

}  // namespace qv::prj::conic
