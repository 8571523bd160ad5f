// PROJ's laea, aeqd, ortho, gnom, nsper, tpeqd and col_urban written from
// our parameter array and pair, for the reference test and the benchmark of
// the azimuthal family. The perspective projections run on the sphere of
// radius a whatever the pair (PROJ's ortho is ellipsoidal otherwise).
#ifndef HX_TESTS_REFERENCE_PROJECTIONS_AZIMUTHAL_PEER_H
#define HX_TESTS_REFERENCE_PROJECTIONS_AZIMUTHAL_PEER_H

#include <string>

#include "projection_peer.h"

namespace hxref {

inline std::string peer_origin(const char *name, const double p[QV_PARM_SLOTS],
                               const qv_spheroid_pair &pair) {
  return std::string("+proj=") + name + " +lat_0=" + peer_angle(p[6]) +
         " +lon_0=" + peer_angle(p[2]) + peer_figure(pair);
}
inline std::string peer_laea(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_origin("laea", p, pair);
}
inline std::string peer_aeqd(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_origin("aeqd", p, pair);
}
inline std::string peer_centred(const char *name, const double p[QV_PARM_SLOTS],
                                const qv_spheroid_pair &pair) {
  return std::string("+proj=") + name + " +lat_0=" + peer_angle(p[11]) +
         " +lon_0=" + peer_angle(p[10]) + " +R=" + peer_number(pair.a);
}
inline std::string peer_ortho(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_centred("ortho", p, pair);
}
inline std::string peer_gnom(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_centred("gnom", p, pair);
}
inline std::string peer_nsper(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_centred("nsper", p, pair) + " +h=" + peer_number(p[15]);
}
inline std::string peer_tpeqd(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=tpeqd +lon_1=" + peer_angle(p[8]) + " +lat_1=" + peer_angle(p[3]) +
         " +lon_2=" + peer_angle(p[9]) + " +lat_2=" + peer_angle(p[4]) +
         " +R=" + peer_number(pair.a);
}
inline std::string peer_col_urban(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=col_urban +lat_0=" + peer_angle(p[11]) + " +lon_0=" + peer_angle(p[10]) +
         " +h_0=" + peer_number(p[15]) + peer_figure(pair);
}
// col_urban, then the scale factor (slot 5) PROJ's method lacks.
inline std::string peer_col_urban_scaled(const double p[QV_PARM_SLOTS],
                                         const qv_spheroid_pair &pair) {
  return "+proj=pipeline +step " + peer_col_urban(p, pair) +
         " +step +proj=affine +s11=" + peer_number(p[5]) + " +s22=" + peer_number(p[5]);
}

}  // namespace hxref

#endif
