// Mercator forward and inverse through the drivers against PROJ's merc, on
// WGS 84 with a standard parallel (EPSG:3388's figure of the Caspian Sea
// grid, on WGS 84), 1e6 points with |latitude| <= 85 degrees.
#include "projection_bench.h"

namespace {

std::string peer_merc(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=merc +lat_ts=" + hxref::peer_angle(parms[3]) +
         " +lon_0=" + hxref::peer_angle(parms[2]) + hxref::peer_figure(pair);
}

const hxbench::projection_bench kMercator{"mercator",
                                          hxref::projcs_text("Mercator", hxref::kWgs84,
                                                             {{"False_Easting", 0.0},
                                                              {"False_Northing", 0.0},
                                                              {"Central_Meridian", 51.0},
                                                              {"Standard_Parallel_1", 42.0}}),
                                          peer_merc,
                                          {-180.0, 180.0, -85.0, 85.0}};

}  // namespace

HXBENCH_PROJECTION(kMercator);
