// The exact ellipsoidal transverse Mercator, point by point: the routines of
// Transverse_Mercator_Complex, which Gauss_Kruger also runs for the points
// too far from its central meridian for Krueger's series.
#ifndef QV_PROJECTIONS_TRANSVERSE_MERCATOR_EXACT_H
#define QV_PROJECTIONS_TRANSVERSE_MERCATOR_EXACT_H

#include "qv/src/engine/math/complex_internal.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace qv::prj::tm_exact {

// The double block the routines read: a k0, 1 - e2, e, the unit roundoff
// u, 2u, sqrt(u), M0 (the northing of the latitude of origin) and the
// conformal-latitude series.
inline constexpr int kScaledRadius = 0;
inline constexpr int kOneMinusE2 = 1;
inline constexpr int kE = 2;
inline constexpr int kRoundoff = 3;
inline constexpr int kTwoRoundoff = 4;
inline constexpr int kRootRoundoff = 5;
inline constexpr int kOriginNorthing = 6;
inline constexpr int kConformal = 7;  // 18 reserved
inline constexpr int kBlockCount = 25;

// Fills the block's kBlockCount doubles for the figure, scale k0 and M0.
void fill_block(double *d, const qv_spheroid_pair &pair, double k0, double m0);

// The Maclaurin coefficients of sn, cn, dn and E (the integral of dn^2) of
// parameter m in d^2, from d^1 (sn, E) or d^0 (cn, dn) up: to d^7 they
// hold to the working precision for |d| < 1e-3.
struct small_argument {
  double sn[4], cn[4], dn[4], e[3];
};

// What every point of a call reads, with the Jacobi tables of e2 (Landen
// sequences and zeta series) built once per call rather than in every
// Newton step.
struct values {
  double lambda0, e2, e, radius, one_minus_e2, two_u, root_u, m0;
  const double *conformal;
  math::ComplexLanden jacobi;
  small_argument small;
  // K(e2), K(1 - e2), E(e2), E(1 - e2), from the zeta series.
  double quarter, quarter_c, complete_e, complete_e_c;
};

values values_of(const qv_spheroid_pair &pair, double lambda0, const double *block);

// One point, (lambda, phi) in radians to (x, y) in metres from the natural
// origin and back; false for a point that has no image or no preimage.
bool forward(const values &v, const double in[2], double out[2]);
bool inverse(const values &v, const double in[2], double out[2]);

}  // namespace qv::prj::tm_exact

#endif
