// Horizons: Transverse Mercator, complex form. Computed exactly on the
// ellipsoid, the projection holds far wider than Gauss-Kruger's series:
// its valid area is the band of 80 degrees to either side of the central
// meridian between latitudes 89 degrees south and north, its map that
// band's outline projected. On a sphere it is Gauss-Kruger's closed form,
// and so are its horizons.
#include <cmath>
#include <cstdint>
#include <utility>

#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/transverse_parts.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::transverse;

constexpr double kHalfWidth = 80.0;  // degrees
constexpr double kLimit = 89.0;      // degrees
// The outline's step and its two meridian and two parallel edges, degrees.
constexpr double kOutlineStep = 0.1;
constexpr double kStepsPerDegree = 10.0;  // 1 / kOutlineStep
constexpr double kMeridianEdge = 2 * kLimit, kParallelEdge = 2 * kHalfWidth;

constexpr uint8_t kSpherePoles = 0x99;  // both poles inside, as points
constexpr uint8_t kEllipsoidPoles = 0;  // neither pole is part of the horizon

qv_horizon *qv_hzn_tm_complex_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  if (sphere(*pair)) return qv_hzn_gauss_kruger_vector.horizon_gcs(pair, parms);
  return band(parms[kSlotCentralMeridian], kHalfWidth * kDegree, kLimit * kDegree);
}

// The outline about meridian 0, clockwise from the north-eastern corner:
// down the eastern edge, west along the southern, up the western and east
// along the northern, in steps of 0.1 degrees, the corners exact.
class outline {
 public:
  outline()
      : meridian_(step_count(kMeridianEdge / kOutlineStep)),
        parallel_(step_count(kParallelEdge / kOutlineStep)),
        n_(step_count((2 * kMeridianEdge + 2 * kParallelEdge) / kOutlineStep) + 1) {}

  int64_t size() const { return n_; }

  // Point k in radians.
  void point(int64_t k, double out[2]) const {
    const double x = kHalfWidth * kDegree, y = kLimit * kDegree;
    // from_deg + dir j 0.1 degrees, as the nearest double to that decimal
    // (tenths over 10), so that the outline is symmetric to the bit.
    auto along = [](double from_deg, int64_t j, double dir) {
      const double tenths = std::round(from_deg * kStepsPerDegree) + dir * static_cast<double>(j);
      return tenths / kStepsPerDegree * kDegree;
    };
    const int64_t south = meridian_, west = south + parallel_, north = west + meridian_;
    if (k == 0 || k == n_ - 1) {
      out[0] = x, out[1] = y;
    } else if (k < south) {
      out[0] = x, out[1] = along(kLimit, k, -1.0);
    } else if (k == south) {
      out[0] = x, out[1] = -y;
    } else if (k < west) {
      out[0] = along(kHalfWidth, k - south, -1.0), out[1] = -y;
    } else if (k == west) {
      out[0] = -x, out[1] = -y;
    } else if (k < north) {
      out[0] = -x, out[1] = along(-kLimit, k - west, 1.0);
    } else if (k == north) {
      out[0] = -x, out[1] = y;
    } else {
      out[0] = along(-kHalfWidth, k - north, 1.0), out[1] = y;
    }
  }

  // The index of the point (lon, lat) on the eastern, southern or northern
  // edge, or -1 when it is not one of them to the bit.
  int64_t index_of(double lon, double lat) const {
    int64_t k = -1;
    if (lon == kHalfWidth * kDegree)
      k = std::llround((kLimit - lat / kDegree) / kOutlineStep);
    else if (lat == -kLimit * kDegree)
      k = meridian_ + std::llround((kHalfWidth - lon / kDegree) / kOutlineStep);
    else if (lat == kLimit * kDegree)
      k = 2 * meridian_ + parallel_ + std::llround((lon / kDegree + kHalfWidth) / kOutlineStep);
    if (k < 0 || k >= n_) return -1;
    double p[2];
    point(k, p);
    return p[0] == lon && p[1] == lat ? k : -1;
  }

  // The points the forward projects: the eastern edge down to the equator
  // (when the map is not mirrored in the equator, on along the southern
  // edge to meridian 0) and the northern edge from meridian 0.
  int64_t eastern_end(bool both) const {
    return both ? meridian_ / 2 : meridian_ + parallel_ / 2;
  }
  int64_t northern_begin() const { return 2 * meridian_ + parallel_ + parallel_ / 2; }

 private:
  int64_t meridian_, parallel_, n_;
};

// The forward of the outline. The map is symmetric about the central
// meridian, and about the equator when the latitude of origin is 0 (the
// forward computes each point from its mirror image in the first quadrant,
// so the symmetry holds to the bit): only the points of one half or
// quadrant are projected, every other one is the mirror image of its
// counterpart, or projected itself where the two are not mirror images to
// the bit. The points are the same as projecting all of them.
bool project_outline(qv_horizon &h, const outline &o, const qv_spheroid_pair &pair,
                     double *parms) {
  const qv_prj_point_fn fwd = qv_prj_transverse_mercator_complex_vector.fwd;
  parms[kSlotCentralMeridian] = 0.0;
  const bool both = parms[kSlotOrigin] == 0.0;
  const int64_t east = o.eastern_end(both) + 1, north = o.northern_begin();
  double(*p)[2] = h.points;
  if (fwd(&pair, parms, static_cast<int>(east), p, nullptr, nullptr) != east ||
      fwd(&pair, parms, static_cast<int>(h.npts - north), p + north, nullptr, nullptr) !=
          h.npts - north)
    return false;
  for (int64_t k = east; k < north; ++k) {
    const double lon = p[k][0], lat = p[k][1];
    const double mirror_lat = both ? std::fabs(lat) : lat;
    const int64_t from = o.index_of(std::fabs(lon), mirror_lat);
    if (from >= 0 && (from < east || from >= north)) {
      p[k][0] = std::copysign(p[from][0], lon);
      p[k][1] = both ? std::copysign(p[from][1], lat) : p[from][1];
    } else if (fwd(&pair, parms, 1, p + k, nullptr, nullptr) != 1) {
      return false;
    }
  }
  return all_finite(p, h.npts);
}

qv_horizon *qv_hzn_tm_complex_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  // Gauss-Kruger's spherical outline through Gauss-Kruger's own forward.
  if (sphere(*pair)) return qv_hzn_gauss_kruger_vector.horizon_pcs(pair, parms);
  const outline o;
  horizon_ptr h(polygon(1, QV_HORIZON_REPLICATE_NONE, o.size(), [&](ring_writer &r) {
    for (int64_t k = 0; k < o.size(); ++k) {
      double q[2];
      o.point(k, q);
      r.put(q[0], q[1]);
    }
  }));
  if (!h || !project_outline(*h, o, *pair, parms)) return nullptr;
  return h.release();
}

int qv_hzn_tm_complex_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                           double angular_factor, double *parms) {
  return fill_info(info, *pair, angular_factor, parms, {kSpherePoles, 0x68, kEllipsoidPoles, 0x08});
}

int qv_hzn_tm_complex_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return defaults(parameters);
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// The extent is the default one, of the projected horizon.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_transverse_mercator_complex_vector = {43056, 0, qv_hzn_tm_complex_horizon_gcs, qv_hzn_tm_complex_horizon_pcs, nullptr, nullptr, qv_hzn_tm_complex_info, qv_hzn_tm_complex_dflts, nullptr};  // Transverse_Mercator_Complex
}
// clang-format on
