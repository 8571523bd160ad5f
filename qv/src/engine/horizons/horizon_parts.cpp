// The shared pieces of the horizon families.
#include "qv/src/engine/horizons/horizon_parts.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "qv_geogcs.h"
#include "qv_memory.h"
#include "qv_parameter.h"
#include "qv_point_drivers.h"
#include "qv_projcs.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_units.h"

namespace qv::hzn {

// Adding 0.5 before truncating rounds to the nearest count: 360 / 0.25 gives 1440, while 0.4 gives
// 0, which callers must handle themselves. The limit of a quarter of kMaxPoints leaves room for
// rings that need several times the count, such as the 3n + 10 points around a pole.
int64_t step_count(double q) {
  if (!std::isfinite(q) || q < 0.0 || q >= static_cast<double>(kMaxPoints) / 4.0) return -1;
  return static_cast<int64_t>(q + 0.5);
}

bool all_finite(const double (*points)[2], int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (!std::isfinite(points[i][0]) || !std::isfinite(points[i][1])) return false;
  return true;
}

// Takes ownership of h: after a NULL return the pointer passed in is already freed.
qv_horizon *finite_or_null(qv_horizon *h) {
  if (!h) return nullptr;
  for (int i = 0; i < h->nparts; ++i)
    if (!all_finite(h[i].points, h[i].npts)) {
      qv_horizon_del(h);
      return nullptr;
    }
  return h;
}

void horizon_deleter::operator()(qv_horizon *h) const { qv_horizon_del(h); }

horizon_ptr new_horizon(std::initializer_list<part_shape> parts) {
  return new_horizon(std::span<const part_shape>(parts.begin(), parts.size()));
}

horizon_ptr new_horizon(std::span<const part_shape> parts) {
  const size_t count = parts.size();
  // Checked before anything is allocated, so the narrowing of npts to 32 bits below cannot lose
  // digits.
  for (const part_shape &s : parts)
    if (s.npts <= 0 || s.npts > kMaxPoints) return nullptr;
  auto *array = static_cast<qv_horizon *>(qv_allocate_rtn(count * sizeof(qv_horizon_part)));
  if (!array) return nullptr;
  // Parts without their points yet, so that the owner can release any state.
  size_t i = 0;
  for (const part_shape &s : parts) {
    array[i++] = qv_horizon_part{static_cast<int32_t>(count), s.kind, s.inclusive, s.replicate,
                                 static_cast<int32_t>(s.npts), nullptr};
  }
  // From here an early return frees everything through qv_horizon_del, which relies on the nparts
  // and NULL points written above.
  horizon_ptr h(array);
  i = 0;
  for (const part_shape &s : parts) {
    const size_t bytes = static_cast<size_t>(s.npts) * sizeof(double[2]);
    void *points = qv_allocate_rtn(bytes);
    if (!points) return nullptr;
    std::memset(points, 0, bytes);
    array[i++].points = static_cast<double(*)[2]>(points);
  }
  return h;
}

qv_horizon *envelope(int replicate, double xmin, double ymin, double xmax, double ymax) {
  // Corners that are not numbers (from parameters that are not) bound nothing.
  if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax))
    return nullptr;
  horizon_ptr h = new_part(QV_HORIZON_ENVELOPE, 1, replicate, 2);
  if (!h) return nullptr;
  // An envelope is two points, the lower-left corner and then the upper-right one.
  h->points[0][0] = xmin;
  h->points[0][1] = ymin;
  h->points[1][0] = xmax;
  h->points[1][1] = ymax;
  return h.release();
}

world_range world_longitudes(double central_meridian) {
  return world_longitudes(central_meridian, kAntimeridianInset);
}

// The range spans a full turn less two insets and may pass 180 degrees on one side. Ignoring the
// inset, a central meridian of 90 degrees has its antimeridian at -90 and gives -90 to 270; one of
// -90 gives -270 to 90.
world_range world_longitudes(double central_meridian, double inset) {
  const double d = qv_delta(central_meridian);
  const double anti = d > 0.0 ? d - kPi : d + kPi;
  // An antimeridian at 0 (central meridian 180): the range starts just east
  // of 0 and only its western copy is needed to reach -180.
  if (std::fabs(anti) <= inset)
    return {anti + inset, (anti + kTwoPi) - inset, QV_HORIZON_REPLICATE_WEST};
  if (anti < 0.0) return {anti + inset, (anti + kTwoPi) - inset, QV_HORIZON_REPLICATE_BOTH};
  return {(anti - kTwoPi) + inset, anti - inset, QV_HORIZON_REPLICATE_BOTH};
}

// The 0.001 lets a value just short of an integer count as it, so 1.9995 reads as 2.
int slot_int(double value) {
  const double v = value + 0.001;
  // Written as a negated range test so that NaN, which fails both comparisons, also returns -1.
  // The bounds are one wider than int because truncation brings 2147483647.5 back into range.
  if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0))
    return -1;
  return static_cast<int>(v);
}

// A row whose parameter cannot be made leaves NULL in its slot and is not counted, so a result
// below the number of rows shows a failure. Slots without a row are left as they were.
int make_defaults(qv_parameter *parameters[QV_PARM_SLOTS],
                  std::initializer_list<default_parameter> rows) {
  int made = 0;
  for (const default_parameter &row : rows) {
    parameters[row.slot] = qv_parmlist_parameter_from_code(row.code, nullptr);
    if (parameters[row.slot]) ++made;
  }
  return made;
}

void projcs_deleter::operator()(qv_projcs *pcs) const { qv_projcs_del(pcs); }

projcs_ptr clone_at_meridian_zero(const qv_projcs *pcs) {
  constexpr int kCentralMeridianSlot = 2;
  return clone_with_zero_slots(pcs, {kCentralMeridianSlot});
}

// Works on a clone so that the caller's CS keeps its own values; the owner deletes the clone on
// the early returns too.
projcs_ptr clone_with_zero_slots(const qv_projcs *pcs, std::initializer_list<int> zeroed) {
  projcs_ptr clone(qv_projcs_clone(pcs));
  if (!clone) return nullptr;
  qv_parameter **slots = qv_projcs_parameters_ptr(clone.get());
  if (!slots) return nullptr;
  for (const int k : zeroed) {
    if (slots[k]) {
      qv_parameter_value_set(slots[k], 0.0);
    } else {
      slots[k] = qv_parameter_new("", 0.0);
      if (!slots[k]) return nullptr;
    }
  }
  return clone;
}

// Dividing radians by this gives the CS's unit: a quarter turn becomes 90 when the unit is the
// degree.
double angular_factor(const qv_projcs *pcs) {
  return qv_angunit_factor(qv_geogcs_unit(qv_projcs_geogcs(pcs)));
}

// The points are projected in place, so the caller's array no longer holds longitudes and
// latitudes afterwards. On failure min and max are not written.
bool projected_extent(const qv_projcs *pcs, double (*points)[2], int n, double min[2],
                      double max[2]) {
  if (qv_geog_to_proj(pcs, n, points) < 1) return false;
  qv_xyminmax_from_coordarray(points, n, min, max);
  return true;
}

}  // namespace qv::hzn
