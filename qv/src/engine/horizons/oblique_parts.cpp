// The reversed outline shared by the oblique Mercator and two-point horizons.
#include "qv/src/engine/horizons/oblique_parts.h"

namespace qv::hzn {

qv_horizon *reversed_outline(const qv_horizon_part &g) {
  using math::at_pole;
  using math::lib_eq;
  point_buffer out;
  if (!out.reserve(static_cast<int64_t>(g.npts) + 1)) return nullptr;
  for (int64_t i = g.npts - 1; i >= 1; --i) {
    const double *p = g.points[i];
    out.push(p[0], p[1]);
    if (at_pole(p[1]) && lib_eq(g.points[i - 1][1], p[1])) {
      out.pop();
      --i;  // the partner at the same pole goes too
    }
  }
  if (out.size() == 0) return nullptr;
  out.push(out[0][0], out[0][1]);
  return ring_horizon(1, QV_HORIZON_REPLICATE_NONE, out);
}

qv_horizon *projected_with(const qv_prj_vector &prj, const qv_spheroid_pair *pair,
                           double *parms, qv_horizon *h) {
  horizon_ptr owned(h);
  if (!owned) return nullptr;
  // Nothing projected leaves the points unprojected: no outline either.
  if (prj.fwd(pair, parms, owned->npts, owned->points, nullptr, nullptr) < 1) return nullptr;
  return all_finite(owned->points, owned->npts) ? owned.release() : nullptr;
}

bool pole_byte_of_horizon(const qv_projcs *pcs, double factor, uint8_t *pole) {
  const horizon_ptr h(qv_horizon_gcs_generate(pcs));
  if (!h) return false;
  bool north = false, south = false;
  for (int32_t i = 0; i < h->npts && !(north && south); ++i) {
    const double lat = h->points[i][1] * factor;
    north |= math::lib_eq(lat, kHalfPi);
    south |= math::lib_eq(lat, -kHalfPi);
  }
  const bool incl = h->inclusive != 0;
  *pole = static_cast<uint8_t>((north == incl ? 0x90 : 0) | (south == incl ? 0x09 : 0));
  return true;
}

}  // namespace qv::hzn
