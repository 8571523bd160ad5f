// The auxiliary-sphere variants: a spherical base projection run on a
// sphere derived from the datum's spheroid. Slot 12 (Auxiliary_Sphere_Type)
// picks the sphere: 0 the semi-major axis, 1 the semi-minor axis, 2 the
// authalic radius, 3 the authalic radius with every latitude (points and the
// base's latitude parameter) replaced by its authalic latitude. Any other
// value is 0. On a spheroid that is itself a sphere a variant is its base.
//
// A variant computes no map formula: it calls its base's vector with the
// pair {R, 0} and a double block laid out as the base's sphere block (the
// base's own constants routine writes it, on that sphere), followed for
// type 3 by the 18 authalic-latitude coefficients. Each variant's file
// holds one row:
//
//   constexpr qv::prj::auxs::variant kVariant{qv_prj_mercator_vector, 2, 3};
//   .fwd = qv::prj::auxs::fwd<kVariant>, .inv = qv::prj::auxs::inv<kVariant>,
//   .constants = qv::prj::auxs::constants<kVariant>,
#ifndef QV_PROJECTIONS_AUXILIARY_SPHERE_H
#define QV_PROJECTIONS_AUXILIARY_SPHERE_H

#include "qv_vectors.h"

namespace qv::prj::auxs {

inline constexpr int kSlotType = 12;
inline constexpr int kNoLatitude = -1;

struct variant {
  const qv_prj_vector &base;
  // Doubles of the base's sphere block that open the variant's block: 0
  // for a base without constants, else 2 or 3.
  int base_doubles;
  // The parameter slot type 3 replaces by its authalic latitude, or
  // kNoLatitude.
  int latitude_slot;
  // The base's type-3 forward on the sphere given, taking each point's
  // geodetic latitude and converting it itself (authalic_of in
  // auxiliary_sphere_latitude.h), or nullptr: the variant then converts
  // the points and runs the base's forward.
  int (*authalic_forward)(const qv_spheroid_pair &sphere, const double *parms, int n,
                          double (*xy)[2], const double *dvals, double e2,
                          const double *coefficients) = nullptr;
};

// The bases' type-3 forwards; like the base's forward, a result of 0
// leaves every point as it came.
int lambert_azimuthal_authalic_forward(const qv_spheroid_pair &sphere, const double *parms, int n,
                                       double (*xy)[2], const double *dvals, double e2,
                                       const double *coefficients);
int stereographic_authalic_forward(const qv_spheroid_pair &sphere, const double *parms, int n,
                                   double (*xy)[2], const double *dvals, double e2,
                                   const double *coefficients);

// The type slot 12 holds: value + 0.001 truncated, 0 unless 1, 2 or 3.
int type_of(double value);
// The radius of the auxiliary sphere of a type on the ellipsoid {a, e2}.
double radius_of(int type, const qv_spheroid_pair &pair);

int build(const variant &v, qv_constants *constants, const qv_spheroid_pair &pair,
          const double *parms);
int run(const variant &v, bool forward, const qv_spheroid_pair *pair, double *parms, int n,
        double (*xy)[2], const int *ivals, const double *dvals);

template <const variant &V>
int constants(qv_constants *c, const qv_spheroid_pair *pair, const double *parms) {
  return build(V, c, *pair, parms);
}
template <const variant &V>
int fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *ivals,
        const double *dvals) {
  return run(V, true, pair, parms, n, xy, ivals, dvals);
}
template <const variant &V>
int inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *ivals,
        const double *dvals) {
  return run(V, false, pair, parms, n, xy, ivals, dvals);
}

}  // namespace qv::prj::auxs

#endif
