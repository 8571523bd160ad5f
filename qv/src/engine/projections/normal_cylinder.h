// What the normal cylindrical projections share: x is the longitude
// difference times a scale, y a function of the latitude alone. Each member
// says how it builds its constants (if it has any), the scale of its x, its
// y of the latitude and the latitude of its y; the routines here do the
// rest, the same for all:
//
//   struct gall {
//     static constexpr qv_prj_constants_fn constants = gall_constants;  // or nullptr
//     static double x_scale(const cylinder_values &v);
//     static double y(const cylinder_values &v, double phi);
//     static double phi(const cylinder_values &v, double y);
//   };
//   .fwd = qv::prj::cylinder_fwd<gall>, .inv = qv::prj::cylinder_inv<gall>,
//
// A member may also refuse a parameter array outright (static bool
// refuses(const double *parms)): its routines then return 0 and touch no
// point.
#ifndef QV_PROJECTIONS_NORMAL_CYLINDER_H
#define QV_PROJECTIONS_NORMAL_CYLINDER_H

#include <concepts>

#include "qv/src/engine/projections/projection_contract.h"

namespace qv::prj {

// What every point of a call reads: the figure, the parameters and the
// call's double block (NULL for a member without constants).
struct cylinder_values {
  double a, e2;
  bool sphere;
  const double *parms;
  const double *d;
  double lambda0;
  double x;  // metres per radian of longitude difference
};

template <class Member>
concept cylinder_refusing = requires(const double *parms) {
  { Member::refuses(parms) } -> std::convertible_to<bool>;
};

template <class Member, class Step>
int cylinder_each(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
                  const double *dvals, Step step) {
  if constexpr (cylinder_refusing<Member>) {
    if (Member::refuses(parms)) return 0;
  }
  auto values = [pair, parms](const double *d) {
    cylinder_values v{pair->a, pair->e2, is_sphere(*pair), parms, d,
                      parms[kSlotCentralMeridian], 0.0};
    v.x = Member::x_scale(v);
    return v;
  };
  if constexpr (Member::constants == nullptr) {
    const cylinder_values v = values(nullptr);
    for (int i = 0; i < n; ++i) step(v, xy[i]);
    return all_of(n);
  } else {
    return transform_each(dvals, Member::constants, pair, parms, n, xy, values, step);
  }
}

template <class Member>
int cylinder_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
                 const double *dvals) {
  return cylinder_each<Member>(pair, parms, n, xy, dvals,
                               [](const cylinder_values &v, double *p) {
                                 p[0] = v.x * delta(p[0] - v.lambda0);
                                 p[1] = Member::y(v, p[1]);
                               });
}

template <class Member>
int cylinder_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
                 const double *dvals) {
  return cylinder_each<Member>(pair, parms, n, xy, dvals,
                               [](const cylinder_values &v, double *p) {
                                 p[1] = Member::phi(v, p[1]);
                                 p[0] = delta(p[0] / v.x + v.lambda0);
                               });
}

}  // namespace qv::prj

#endif
