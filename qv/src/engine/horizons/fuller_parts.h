// What the Fuller horizons share: the Option decoding and the fixed
// icosahedron on the globe (its vertices, the edge midpoint and face centre
// that end cuts, the points where face edges cross the 180-degree meridian
// and the poles).
#ifndef QV_HORIZONS_FULLER_PARTS_H
#define QV_HORIZONS_FULLER_PARTS_H

#include "qv_horizon.h"
#include "qv_vectors.h"

namespace qv::hzn::fuller {

inline constexpr int kSlotOption = 15;
inline constexpr int kVertices = 22;

// (longitude, latitude) in radians, V0 ... V21.
extern const double kVertex[kVertices][2];

// Faces 1 ... 20, the halves 106 and 206 of face 6 and the pieces 117 and
// 217 of face 17; every other Option value is the whole net, 0.
int decode(double option);

// The replicate code from the signs of a part's longitudes: both signs,
// only positive, or none positive (0 counts as neither).
int sign_replicate(const qv_horizon_part &p);

qv_horizon *horizon_gcs_raster(const qv_spheroid_pair *pair, double *parms);
// The geographic pieces through the forward restricted to each piece's face
// (Option = the face code), which keeps the points of that face on it.
qv_horizon *horizon_pcs_raster(const qv_spheroid_pair *pair, double *parms);

}  // namespace qv::hzn::fuller

#endif
