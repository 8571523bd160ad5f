// Auxiliary-latitude entries for callers that already hold sin and cos of
// the latitude.
#ifndef QV_MATH_AUX_LATITUDES_INTERNAL_H
#define QV_MATH_AUX_LATITUDES_INTERNAL_H

namespace qv::math {

// qv_phi_to_mu_wconst with sin phi and cos phi handed in, so that the
// series takes sin 2phi and cos 2phi from them instead of new calls.
double phi_to_mu_wconst(double e2, double phi, double sin_phi, double cos_phi,
                        const double constants[17]);

}  // namespace qv::math

#endif
