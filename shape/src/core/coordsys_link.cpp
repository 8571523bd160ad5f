#include "coordsys_link.hpp"

#include <cmath>

#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_vertcs.h"

namespace {

constexpr double kMillimetre = 0.001;  // metres

// A projected system counts in a linear unit; a geographic one in an angle,
// which becomes a length on the semi-major axis of its spheroid.
double millimetreInUnits(const qv_coordsys *cs) {
  double metresPerUnit = 0.0;
  if (qv_projcs_p(cs)) {
    metresPerUnit = qv_linunit_factor(qv_projcs_unit(reinterpret_cast<const qv_projcs *>(cs)));
  } else if (qv_geogcs_p(cs)) {
    const auto *geogcs = reinterpret_cast<const qv_geogcs *>(cs);
    const double radiansPerUnit = qv_angunit_factor(qv_geogcs_unit(geogcs));
    metresPerUnit = radiansPerUnit * qv_spheroid_axis(qv_datum_spheroid(qv_geogcs_datum(geogcs)));
  }
  if (!(metresPerUnit > 0.0) || !std::isfinite(metresPerUnit)) return 0.0;
  return kMillimetre / metresPerUnit;
}

}  // namespace

namespace hxs {

const CoordSysLink kCoordSysLink = {qv_coordsys_del,  qv_coordsys_clone, qv_coordsys_eq,
                                    qv_vertcs_del,    qv_vertcs_clone,   qv_vertcs_eq,
                                    millimetreInUnits};

void dropCoordSystems(HxCoordRef *ref) {
  kCoordSysLink.coordsysDel(ref->coordsys);
  kCoordSysLink.vertcsDel(ref->vertcs);
  ref->coordsys = nullptr;
  ref->vertcs = nullptr;
}

}  // namespace hxs
