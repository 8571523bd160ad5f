// The Albers equal-area conic (EPSG:5070's CONUS set on GRS 80), the
// equidistant conic (the same parallels) and Krovak (EPSG:5514's east-north
// S-JTSK on Bessel 1841) through the drivers against PROJ's aea, eqdc and
// krovak, 1e6 points of each one's area.
#include "../tests/reference/projections_albers_conic_peer.h"
#include "projection_bench.h"

namespace {

using hxref::peer_aea;
using hxref::peer_eqdc;
using hxref::peer_krovak;

const hxref::figure kGrs80{"GRS 80", "GRS_1980", 6378137.0, 298.257222101};
const hxref::figure kBessel{"Bessel 1841", "Bessel_1841", 6377397.155, 299.1528128};
const hxref::parameter_list kConus = {{"Central_Meridian", -96.0},
                                      {"Standard_Parallel_1", 29.5},
                                      {"Standard_Parallel_2", 45.5},
                                      {"Latitude_Of_Origin", 23.0}};

const hxbench::projection_bench kAlbers{"albers_conus_5070",
                                        hxref::projcs_text("Albers", kGrs80, kConus), peer_aea,
                                        {-30.0, 30.0, 20.0, 55.0}};
const hxbench::projection_bench kEqdc{"equidistant_conic_conus",
                                      hxref::projcs_text("Equidistant_Conic", kGrs80, kConus),
                                      peer_eqdc,
                                      {-30.0, 30.0, 20.0, 55.0}};
// Krovak's central meridian is not slot 2 (which is 0): plain longitudes.
const hxbench::projection_bench kKrovak{
    "krovak_east_north_5514",
    hxref::projcs_text("Krovak", kBessel,
                       {{"Pseudo_Standard_Parallel_1", 78.5}, {"Scale_Factor", 0.9999},
                        {"Azimuth", 30.28813975277778}, {"Longitude_Of_Center", 24.83333333333333},
                        {"Latitude_Of_Center", 49.5}, {"X_Scale", -1.0}, {"Y_Scale", 1.0},
                        {"XY_Plane_Rotation", 90.0}}),
    peer_krovak,
    {12.0, 23.0, 47.5, 51.5}};

}  // namespace

HXBENCH_PROJECTION(kAlbers);
HXBENCH_PROJECTION(kEqdc);
HXBENCH_PROJECTION(kKrovak);
