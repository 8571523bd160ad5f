// Default false origins, units and cluster tolerances of a coordinate
// system: XY that cover the system's valid extent at a fine resolution, and
// Z and M that cover the system-unit range from -100000.
//
// A projected system without an information record, or with one that has
// no extent, gives -142, never a made-up extent.
#include "client/base/support/coordref_defaults.hpp"

#include <cstddef>
#include <cstring>

#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_factory.h"
#include "qv_geodesic.h"
#include "qv_geogcs.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "zuv_status.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTenthMillimetre = 0.0001;  // XY resolution of a projected system, metres
constexpr double kMillimetre = 0.001;        // XY cluster tolerance, metres
constexpr double kNanoDegree = 1e-9;         // XY resolution of a geographic system, degrees
constexpr double kDegreesBelowZero = 400.0;  // geographic false origin, below any longitude
constexpr double kFalseZM = -100000.0;
constexpr double kZMResolutionHigh = 0.0001, kZMResolutionBasic = 0.001;
constexpr double kZMClusterTol = 0.001;
constexpr double kRange53 = 9007199254740992.0;  // 2^53
constexpr double kRange31 = 2147483647.0;        // 2^31 - 1
constexpr int kNoCoordsys = -1;

// The view of the record that the defaults' steps take.
static_assert(offsetof(qv_pcsinfo, xmin) == offsetof(zuv::PcsInfoView, xmin) &&
              offsetof(qv_pcsinfo, ymin) == offsetof(zuv::PcsInfoView, ymin) &&
              offsetof(qv_pcsinfo, flags1) == offsetof(zuv::PcsInfoView, flags1) &&
              offsetof(qv_pcsinfo, flags2) == offsetof(zuv::PcsInfoView, flags2) &&
              QV_PCSINFO_EXTENT_VALID == zuv::kPcsInfoExtentValid);

struct OwnedInfo {
  qv_pcsinfo *p = nullptr;
  ~OwnedInfo() { qv_pcsinfo_del(p); }
};

struct OwnedCoordsys {
  qv_coordsys *cs = nullptr;
  ~OwnedCoordsys() { qv_coordsys_del(cs); }
};

void geographic_xy_defaults(const qv_geogcs *gcs, ZuvLayerCoordRef &ref) {
  const double u = qv_unit_factor(qv_geogcs_unit(gcs));  // radians per unit
  ref.falseX = ref.falseY = -((kPi / (u * 180.0)) * kDegreesBelowZero);
  ref.xyUnits = 1.0 / (((kPi / 180.0) * kNanoDegree) * (1.0 / u));
  // A millimetre due east along the equator, as an angle in the system's
  // unit: the larger of the two reached coordinates.
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(gcs));
  const double a = qv_spheroid_axis(spheroid), f = qv_spheroid_flattening(spheroid);
  double lon = 0.0, lat = 0.0;
  qv_geodesic_coordinate(a, f * (2.0 - f), 0.0, 0.0, kMillimetre, kPi / 2.0, &lon, &lat);
  lon *= 1.0 / u;
  lat *= 1.0 / u;
  ref.xyClusterTol = lon > lat ? lon : lat;
}

// The Z or M units: the system range m spread over resolution r from the
// false origin.
double zm_units(double m, double r) { return m / ((kFalseZM + m * r / 1.0) - kFalseZM); }

}  // namespace

namespace zuv {

void projected_xy_defaults(const qv_projcs *pcs, const PcsInfoView &info, ZuvLayerCoordRef &ref) {
  const double u = qv_unit_factor(qv_projcs_unit(pcs));  // metres per unit
  ref.falseX = info.xmin;
  ref.falseY = info.ymin;
  ref.xyUnits = 1.0 / (kTenthMillimetre * (1.0 / u));
  ref.xyClusterTol = kMillimetre / u;
}

}  // namespace zuv

extern "C" {

HX_EXPORT int ZUV_coordref_get_default_offsets_units_using_cs(qv_coordsys *cs, int options,
                                                              ZuvLayerCoordRef *coordref) {
  if (!coordref) return ZUV_E_NULL_ARGUMENT;
  ZuvLayerCoordRef ref = *coordref;
  OwnedInfo info;
  if (qv_projcs_p(cs)) {
    const auto *pcs = reinterpret_cast<const qv_projcs *>(cs);
    info.p = qv_pcsinfo_generate(pcs);
    if (!info.p) return ZUV_E_INVALID_CS_ID;
    zuv::PcsInfoView view{};
    std::memcpy(&view, info.p, offsetof(zuv::PcsInfoView, flags2) + 1);  // not the padding
    // A record without an extent has no minimum to put the origin at.
    if (!(view.flags1 & zuv::kPcsInfoExtentValid)) return ZUV_E_INVALID_CS_ID;
    zuv::projected_xy_defaults(pcs, view, ref);
  } else if (qv_geogcs_p(cs)) {
    geographic_xy_defaults(reinterpret_cast<const qv_geogcs *>(cs), ref);
  }
  const double m = (ref.precisionFlags & (ZUV_PRECISION_64BIT | ZUV_PRECISION_NOT_SET)) ? kRange53 : kRange31;
  const double r = (options & ZUV_OPTION_HIGH_PRECISION) ? kZMResolutionHigh : kZMResolutionBasic;
  if (options & ZUV_OPTION_Z) {
    ref.falseZ = kFalseZM;
    ref.zUnits = zm_units(m, r);
    ref.zClusterTol = kZMClusterTol;
  }
  if (options & ZUV_OPTION_M) {
    ref.falseM = kFalseZM;
    ref.mUnits = zm_units(m, r);
    ref.mClusterTol = kZMClusterTol;
  }
  *coordref = ref;
  return ZUV_OK;
}

HX_EXPORT int ZUV_coordref_get_default_offsets_units(int cs_code, int options, ZuvLayerCoordRef *coordref) {
  if (!coordref) return ZUV_E_NULL_ARGUMENT;
  if (cs_code == kNoCoordsys) return ZUV_E_INVALID_CS_ID;
  OwnedCoordsys owned{qv_factory_coordsys(cs_code)};
  if (!owned.cs) return ZUV_E_INVALID_CS_ID;
  return ZUV_coordref_get_default_offsets_units_using_cs(owned.cs, options, coordref);
}

}  // extern "C"
