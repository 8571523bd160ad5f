// The reversed outline shared by the oblique Mercator and two-point horizons,
// and the band cut of the projections through a conformal sphere.
#include "qv/src/engine/horizons/oblique_parts.h"

#include <memory>

namespace qv::hzn {

qv_horizon *reversed_outline(const qv_horizon_part &g) {
  using math::at_pole;
  using math::lib_eq;
  point_buffer out;
  // At most npts - 1 points and the closing one are pushed, so this single reservation covers
  // every push below and their results need no check.
  if (!out.reserve(static_cast<int64_t>(g.npts) + 1)) return nullptr;
  // Stopping at index 1 leaves out point 0, which a closed ring repeats as its last point: A B C A
  // is walked as A, C, B, and the push after the loop closes it with A.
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

// For b = 1.25 this is pi - 0.8 pi = 0.2 pi, or 36 degrees; at b = 1 the band has no width.
double shared_band_half_width(double b) { return kPi - kPi / b; }

qv_horizon *with_band_cut(qv_horizon *h, double lon_centre, double half_width) {
  // Ownership is taken before any check, so every early return releases h.
  horizon_ptr owned(h);
  if (!owned || owned->nparts <= 0) return nullptr;
  const int64_t n = owned->nparts;
  const qv_horizon_part *parts = owned.get();
  struct shapes_deleter {
    void operator()(part_shape *p) const { qv_deallocate_rtn(p); }
  };
  const std::unique_ptr<part_shape, shapes_deleter> shapes(
      static_cast<part_shape *>(qv_allocate_rtn(static_cast<size_t>(n + 1) * sizeof(part_shape))));
  if (!shapes) return nullptr;
  for (int64_t j = 0; j < n; ++j)
    shapes.get()[j] = {parts[j].kind, parts[j].inclusive, parts[j].replicate, parts[j].npts};
  // The extra part is an envelope, whose two points are opposite corners: lower left, then upper
  // right.
  shapes.get()[n] = {QV_HORIZON_ENVELOPE, 0, QV_HORIZON_REPLICATE_BOTH, 2};
  horizon_ptr out = new_horizon(std::span<const part_shape>(shapes.get(), static_cast<size_t>(n + 1)));
  if (!out) return nullptr;
  for (int64_t j = 0; j < n; ++j)
    std::memcpy(out.get()[j].points, parts[j].points, static_cast<size_t>(parts[j].npts) * sizeof(double[2]));
  qv_horizon_part &band = out.get()[n];
  // The edges are not wrapped: a centre of 180 degrees with a half width of 36 gives 144 to 216.
  band.points[0][0] = lon_centre - half_width;
  band.points[0][1] = -kHalfPi;
  band.points[1][0] = lon_centre + half_width;
  band.points[1][1] = kHalfPi;
  return out.release();
}

qv_horizon *projected_with(const qv_prj_vector &prj, const qv_spheroid_pair *pair,
                           double *parms, qv_horizon *h) {
  // The forward overwrites the points, so after a failure the horizon is released rather than
  // handed back half projected.
  horizon_ptr owned(h);
  if (!owned) return nullptr;
  // Nothing projected leaves the points unprojected: no outline either.
  if (prj.fwd(pair, parms, owned->npts, owned->points, nullptr, nullptr) < 1) return nullptr;
  return all_finite(owned->points, owned->npts) ? owned.release() : nullptr;
}

bool pole_byte_of_horizon(const qv_projcs *pcs, double factor, uint8_t *pole) {
  const horizon_ptr h(qv_horizon_gcs_generate(pcs));
  // On failure *pole is left unwritten.
  if (!h) return false;
  bool north = false, south = false;
  for (int32_t i = 0; i < h->npts && !(north && south); ++i) {
    const double lat = h->points[i][1] * factor;
    north |= math::lib_eq(lat, kHalfPi);
    south |= math::lib_eq(lat, -kHalfPi);
  }
  // An inclusive part touching only the north pole gives 0x90; a part cut away that touches
  // neither gives 0x99, since both poles stay in the valid area.
  const bool incl = h->inclusive != 0;
  *pole = static_cast<uint8_t>((north == incl ? 0x90 : 0) | (south == incl ? 0x09 : 0));
  return true;
}

}  // namespace qv::hzn
