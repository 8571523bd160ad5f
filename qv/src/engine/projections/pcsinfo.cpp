// The information record of a projected CS: the projection's horizon fills
// the central meridian, the poles and its characteristic flags; the
// generator adds the projected extent, widened and rounded to a tidy grid
// of the CS's linear unit unless it is asked for as given.
#include <cmath>
#include <cstring>
#include <memory>

#include "qv/src/engine/projections/pcsinfo_generator.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_memory.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_registry.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "qv_util.h"

// The default extent comes with the projected horizons; until they are
// linked in, a projection without its own min/max routine has no extent.
extern "C" __attribute__((weak)) int qv_horizon_default_pcsminmax(const qv_projcs *pcs,
                                                                   double min[2], double max[2]);

namespace {

constexpr int kExtentChoice = 3;  // the two low bits of the flags
constexpr int kInfoSuccess = 0;
constexpr int kExtentGiven = 1;
constexpr int kNoExtentHere = 0;  // the min/max routine defers to the default
constexpr double kMargin = 100.0;  // metres added on every side before rounding
constexpr int kDigits = 16;
constexpr size_t kNumberText = 32;

struct record_deleter {
  void operator()(qv_pcsinfo *info) const { qv_deallocate_rtn(info); }
};
using record_ptr = std::unique_ptr<qv_pcsinfo, record_deleter>;

// The extent from the projection's routine or, when it has none or defers,
// the default one; false when neither gives one.
bool find_extent(const qv_projcs *pcs, qv_hzn_pcsminmax_fn minmax, qv_hzn_pcsminmax_fn fallback,
                 double min[2], double max[2]) {
  if (minmax) {
    const int r = minmax(pcs, min, max);
    if (r != kNoExtentHere) return r == kExtentGiven;
  }
  return fallback && fallback(pcs, min, max) == kExtentGiven;
}

// The value as the shortest decimal of its 16 significant digits, so that
// a rounded bound holds no residue of the step's binary form.
double shortest_decimal(double value) {
  char text[kNumberText];
  return qv_atod(qv_dtoa(value, text, kDigits));
}

// Widens the extent by 100 metres and rounds it outwards to a step of
// 10^(2 - r) units, r the unit's order of magnitude in metres (0 for units
// below a metre): 100 m, 0.1 km, 100 ft.
void widen_and_round(double f, double min[2], double max[2]) {
  const double magnitude = std::log10(f);
  const double r = magnitude >= 0.0 ? std::floor(magnitude + 0.5) : 0.0;
  const double t = std::pow(10.0, 2.0 - r);
  for (int k = 0; k < 2; ++k) {
    min[k] = shortest_decimal(std::floor(((min[k] * f - kMargin) / f) / t) * t);
    max[k] = shortest_decimal(std::ceil(((max[k] * f + kMargin) / f) / t) * t);
  }
}

}  // namespace

namespace qv::prj {

qv_pcsinfo *pcsinfo_generate(const void *cs, int flags, qv_hzn_info_fn info,
                             qv_hzn_pcsminmax_fn minmax, qv_hzn_pcsminmax_fn fallback) {
  if (!qv_projcs_p(cs)) return nullptr;
  const auto *pcs = static_cast<const qv_projcs *>(cs);
  const qv_geogcs *gcs = qv_projcs_geogcs(pcs);
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(gcs));
  const double f = qv_spheroid_flattening(spheroid);
  qv_spheroid_pair pair{qv_spheroid_axis(spheroid), f * (2.0 - f)};
  const double angular = qv_angunit_factor(qv_geogcs_unit(gcs));
  qv_parm_array parms;
  qv_projcs_parm_array(pcs, parms);
  if (!info) return nullptr;

  record_ptr record(static_cast<qv_pcsinfo *>(qv_allocate_rtn(sizeof(qv_pcsinfo))));
  if (!record) return nullptr;
  std::memset(record.get(), 0, sizeof(qv_pcsinfo));
  if (info(record.get(), pcs, &pair, angular, parms) != kInfoSuccess) return nullptr;

  const int choice = flags & kExtentChoice;
  if (choice == QV_PCSINFO_NO_EXTENT) return record.release();
  double min[2] = {0.0, 0.0}, max[2] = {0.0, 0.0};
  if (!find_extent(pcs, minmax, fallback, min, max)) return record.release();
  if (choice != QV_PCSINFO_EXACT_EXTENT) widen_and_round(qv_linunit_factor(qv_projcs_unit(pcs)), min, max);
  record->xmin = min[0];
  record->ymin = min[1];
  record->xmax = max[0];
  record->ymax = max[1];
  record->flags1 |= QV_PCSINFO_EXTENT_VALID;
  return record.release();
}

}  // namespace qv::prj

extern "C" {

qv_pcsinfo *qv_pcsinfo_generate_extended(const void *pcs, int flags) {
  if (!qv_projcs_p(pcs)) return nullptr;
  const qv_projection *projection = qv_projcs_projection(static_cast<const qv_projcs *>(pcs));
  return qv::prj::pcsinfo_generate(pcs, flags, qv_projlist_get_infofunc(projection),
                                   qv_horzlist_get_pcsminmaxfunc(projection),
                                   qv_horizon_default_pcsminmax);
}

qv_pcsinfo *qv_pcsinfo_generate(const void *pcs) {
  return qv_pcsinfo_generate_extended(pcs, QV_PCSINFO_ROUNDED_EXTENT);
}

void qv_pcsinfo_del(qv_pcsinfo *info) {
  if (info) qv_deallocate_rtn(info);
}

}  // extern "C"
