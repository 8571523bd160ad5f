// PROJ's aea, eqdc and krovak written from our parameter array and pair,
// for the reference test and the benchmark of the Albers, equidistant conic
// and Krovak.
#ifndef HX_TESTS_REFERENCE_PROJECTIONS_ALBERS_CONIC_PEER_H
#define HX_TESTS_REFERENCE_PROJECTIONS_ALBERS_CONIC_PEER_H

#include <string>

#include "projection_peer.h"

namespace hxref {

inline std::string peer_cone(const char *name, const double p[QV_PARM_SLOTS],
                             const qv_spheroid_pair &pair) {
  return std::string("+proj=") + name + " +lat_1=" + peer_angle(p[3]) +
         " +lat_2=" + peer_angle(p[4]) + " +lat_0=" + peer_angle(p[6]) +
         " +lon_0=" + peer_angle(p[2]) + peer_figure(pair);
}
inline std::string peer_aea(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_cone("aea", p, pair);
}
inline std::string peer_eqdc(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return peer_cone("eqdc", p, pair);
}
// PROJ's krovak with our centre, scale and figure; its alpha and pseudo
// parallel are the standard ones, and it writes the east-north form.
inline std::string peer_krovak(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=krovak +lat_0=" + peer_angle(p[11]) + " +lon_0=" + peer_angle(p[10]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}

}  // namespace hxref

#endif
