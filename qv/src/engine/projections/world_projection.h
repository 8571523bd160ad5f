// What the world projections share (the pseudocylindricals, Winkel,
// Aitoff, Van der Grinten and Bonne): each forward starts from the longitude
// difference dlambda = delta(lambda - lambda0), each inverse ends with
// delta(lambda_rel + lambda0), and nothing else reduces a longitude. Each
// member gives its constants routine (or nullptr), and its formulas in
// terms of dlambda and lambda_rel; the routines here do the rest:
//
//   struct eckert_v {
//     static constexpr qv_prj_constants_fn constants = nullptr;
//     static void forward(const world_values &v, double dlambda, double phi, double *xy);
//     static void inverse(const world_values &v, double x, double y, double *lambda_phi);
//   };
//   .fwd = qv::prj::world_fwd<eckert_v>, .inv = qv::prj::world_inv<eckert_v>,
//
// A member whose inverse can fail a point declares it bool: the point then
// gets NaN in both coordinates and is not counted. A member whose constants
// make no block on some figures says which (static bool
// needs_block(const qv_spheroid_pair &)): handed none there, its routines
// make none either.
#ifndef QV_PROJECTIONS_WORLD_PROJECTION_H
#define QV_PROJECTIONS_WORLD_PROJECTION_H

#include <cmath>
#include <concepts>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/transform_counted.h"

namespace qv::prj {

// What every point of a call reads: the figure, the parameters and the
// call's double block (NULL for a member without constants, or on a figure
// whose constants need no block).
struct world_values {
  double a, e2;
  bool sphere;
  const double *parms;
  const double *d;
  double lambda0;
};

// A longitude difference that came out beyond +-pi by no more than the
// library tolerance is +-pi; one further beyond is left for the final
// reduction to wrap.
inline double snap_to_pi(double lambda) {
  if (std::fabs(lambda) > kPi && lib_eq(std::fabs(lambda), kPi)) return lambda < 0.0 ? -kPi : kPi;
  return lambda;
}

// On a map centred on the Greenwich meridian (lambda0 exactly 0), a
// longitude beyond +-pi by less than limit is the edge itself; elsewhere it
// is left for the final reduction to wrap.
inline double snap_to_greenwich_edge(double lambda, double lambda0, double limit) {
  const double beyond = std::fabs(lambda) - kPi;
  if (lambda0 == 0.0 && beyond > 0.0 && beyond < limit) return lambda < 0.0 ? -kPi : kPi;
  return lambda;
}

// v itself in [-1, 1], else the end on its side (NaN stays NaN).
inline double clamp_unit(double v) { return math::clamp_unit(v); }

template <class Member>
concept world_failing = requires(const world_values &v, double *p) {
  { Member::inverse(v, 0.0, 0.0, p) } -> std::same_as<bool>;
};

template <class Member>
concept world_block_optional = requires(const qv_spheroid_pair &pair) {
  { Member::needs_block(pair) } -> std::convertible_to<bool>;
};

template <class Member>
bool world_without_block(const qv_spheroid_pair &pair) {
  if constexpr (Member::constants == nullptr) {
    return true;
  } else if constexpr (world_block_optional<Member>) {
    return !Member::needs_block(pair);
  } else {
    return false;
  }
}

template <class Member, class Step>
int world_each(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
               const double *dvals, Step step) {
  auto values = [pair, parms](const double *d) {
    return world_values{pair->a, pair->e2, is_sphere(*pair), parms, d, parms[kSlotCentralMeridian]};
  };
  if (!dvals && world_without_block<Member>(*pair)) {
    const world_values v = values(nullptr);
    for (int i = 0; i < n; ++i) step(v, xy[i]);
    return all_of(n);
  }
  return transform_each(dvals, Member::constants, pair, parms, n, xy, values, step);
}

template <class Member>
int world_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
              const double *dvals) {
  return world_each<Member>(pair, parms, n, xy, dvals, [](const world_values &v, double *p) {
    Member::forward(v, delta(p[0] - v.lambda0), p[1], p);
  });
}

template <class Member>
int world_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
              const double *dvals) {
  if constexpr (world_failing<Member>) {
    auto values = [pair, parms](const double *d) {
      return world_values{pair->a, pair->e2, is_sphere(*pair),
                          parms,   d,        parms[kSlotCentralMeridian]};
    };
    return transform_counted(dvals, Member::constants, pair, parms, n, xy, values,
                             [](const world_values &v, const double *in, double *out) {
                               if (!Member::inverse(v, in[0], in[1], out)) return false;
                               out[0] = delta(out[0] + v.lambda0);
                               return true;
                             });
  } else {
    return world_each<Member>(pair, parms, n, xy, dvals, [](const world_values &v, double *p) {
      Member::inverse(v, p[0], p[1], p);
      p[0] = delta(p[0] + v.lambda0);
    });
  }
}

}  // namespace qv::prj

#endif
